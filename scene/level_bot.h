#pragma once
// The level bot's questions, asked by scenario scripts and the level checker:
// where would a shot fired now (or a moment from now) go, and does it get past
// the hazards as they will stand while it flies?
#include "engine/core/math.h"

namespace eng {
class SceneObject;
}

namespace clockhop {

class Game;

enum class Aim { NotReady, Clock, Away, Unsure };

// A shot as the bot thinks of it: fired `lead` seconds from now, with the hand
// turned on by then; a clock counts as met when the path passes within
// `aimShare` of the reach of its bubble.
struct ShotPlan {
    float lead = 0;
    float aimShare = 0.9f;
};

Aim aimNow(Game& game);
Aim aimAt(Game& game, const ShotPlan& plan);

// The perfect player's question: does a tap `lead` seconds from now reach a
// clock that is still solid and large enough when the shot gets there, past
// every propeller blade and beam where they will be by then?
bool perfectWouldFire(Game& game, float lead = 0);

// The waiting clock the turning hand will point at soonest, and in how many
// seconds it points at its centre; nullptr while the point is not waiting.
eng::SceneObject* nextInLine(Game& game, float* seconds);

// Whether a shot from `from` towards `to`, fired `delay` seconds from now,
// passes every hazard of the level on its way (propellers turned on, beams
// switched as they will be). Clocks in the way are not looked at.
bool pathPasses(Game& game, eng::Vec2 from, eng::Vec2 to, float delay);

}  // namespace clockhop
