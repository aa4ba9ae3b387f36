#pragma once
// What a layout must be to ship: clocks inside the safe area, within the
// campaign's sizes, clear of one another and of the level's hazards, and every
// clock reachable from every other one whatever order the player takes.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "gameplay/hazards.h"

namespace levelcheck {

// The rules every campaign layout keeps.
struct Rules {
    float safeX = 6.5f, safeY = 4.2f;  // a clock's centre stands within these
    float minScale = 0.035f, maxScale = 0.08f;
    float clockGap = 0.5f;       // free space between two bubbles (room for the size upgrade)
    float hazardGap = 0.45f;     // free space between a bubble and a hazard's reach
    float shotClearance = 0.4f;  // a shot's path passes a hazard by at least this much
};

// One clock as the game places it (the loader's decoding, no upgrade).
struct Clock {
    eng::Vec2 centre{};
    float scale = 0;
    float radius() const { return 10.0f * scale; }
};

// Decodes a layout text as the game would; false with *error when it would not load.
bool readLayout(int level, const std::string& text, std::vector<Clock>& out, std::string* error);

// Distance from a segment to a hazard's outline (0 when they meet). A turning
// propeller counts with the whole disc it sweeps.
float segmentToHazard(eng::Vec2 a, eng::Vec2 b, const hazards::HazardFootprint& h);
// Distance from a point to a hazard's outline (0 inside).
float pointToHazard(eng::Vec2 p, const hazards::HazardFootprint& h);

// True when a shot from a to b keeps clear of every hazard.
bool pathClear(eng::Vec2 a, eng::Vec2 b, const std::vector<hazards::HazardFootprint>& hz, const Rules& rules = {});

// Every fault of a layout, one line each; empty when it may ship.
std::vector<std::string> layoutFaults(int level, const std::vector<Clock>& clocks,
                                      const std::vector<hazards::HazardFootprint>& hz, const Rules& rules = {});

}  // namespace levelcheck
