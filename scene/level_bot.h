#pragma once
// The level bot's questions, asked by scenario scripts and the level checker:
// where would a shot fired now go, and would the perfect player fire now?
class Game;

enum class Aim { NotReady, Clock, Away, Unsure };
Aim aimNow(Game& game);

// The perfect player's question: does a tap now reach a clock that is still
// solid and large enough when the shot gets there?
bool perfectWouldFire(Game& game);
