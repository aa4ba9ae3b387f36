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

    // What a level does with its field and its hazards (fieldFaults).
    // An obstacle or a propeller belongs to the level when some shot between
    // two clocks passes its outline (a propeller: its disc) this close, while
    // still keeping shotClearance: a tap a little off lands in it.
    float hazardNear = 1.0f;
    // The least share of the safe area the clocks' bounding box covers rises
    // in a line from the first level to the last.
    float fieldShareFirst = 0.08f, fieldShareLast = 0.5f;
    // From this level on the clocks do not all stand in one half of the field
    // (left, right, top or bottom); a clock within halfMargin of the middle
    // line counts for either side.
    int bothHalvesFrom = 11;
    float halfMargin = 0.3f;
    // Fading and pulsing clocks stand at least this far inside the safe area,
    // among the others rather than at the edge.
    float modifierInset = 0.8f;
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

// A level whose idea keeps its clocks on one side of a hazard that splits the
// field (every shot must stay clear, so the far side cannot be used) carries
// a design note saying so; it may keep to one half and is held to half the
// floor. Empty for every other level.
std::string oneSideNote(int level);

// The share of the safe area covered by the bounding box of the bubbles
// (centre plus radius), from 0 to 1.
float fieldShare(const std::vector<Clock>& clocks, const Rules& rules = {});
// The least share a level's clocks must cover.
float fieldShareFloor(int level, const Rules& rules = {});

// How a layout uses its field and its hazards, for the checker's table.
struct FieldMeasures {
    float share = 0, floor = 0;
    std::string oneHalf;     // "left", "right", "top" or "bottom" when every clock stands there
    float nearestPass = -1;  // the hazard passed least closely by its closest shot; -1 without hazards
};
FieldMeasures measureField(int level, const std::vector<Clock>& clocks, const std::vector<hazards::HazardFootprint>& hz,
                           const Rules& rules = {});

// Every way the layout fails to use its field or its hazards, one line each:
// an obstacle or propeller that no shot passes near, too little of the field
// used, every clock in one half, a fading or pulsing clock at the edge.
std::vector<std::string> fieldFaults(int level, const std::vector<Clock>& clocks,
                                     const std::vector<hazards::HazardFootprint>& hz, const Rules& rules = {});

}  // namespace levelcheck
