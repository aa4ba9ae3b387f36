#pragma once
// The level bot's question, asked by scenario scripts and the level checker:
// where would a shot fired now go?
class Game;

enum class Aim { NotReady, Clock, Away, Unsure };
Aim aimNow(Game& game);
