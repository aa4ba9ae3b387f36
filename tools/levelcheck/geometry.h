#pragma once
// What a layout must be to ship: clocks inside the safe area, within the
// campaign's sizes and never drawn too small to read, clear of one another and
// of the level's hazards, no order of play stranding the point behind a still
// hazard, and on levels with a turning propeller or a blinking beam, no win
// without a shot that must be timed past it.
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
    float shotClearance = 0.4f;  // a shot's path passes a hazard by at least this much, or is timed
    // A shot past a turning propeller is timed between its blades only when it
    // passes the hub at least this share of the blades' reach out: it clips
    // the outer ring of the sweep. A path nearer the hub runs along the blades
    // for too long (the three blades leave gaps of about 60 degrees), so it
    // counts as closed. The first propeller level teaches with shots that only
    // graze the tips (hubRoomFirst).
    float hubRoom = 0.92f, hubRoomFirst = 0.97f;
    // A shot that passes the blade tips by this much or more is clear of them.
    float tipRoom = 0.1f;
    // No clock is ever drawn smaller than this many pixels across on a
    // landscape phone's 1080-pixel short side (1/18 of it), pulses included:
    // the camera's orthographic size 5 gives 108 pixels a unit.
    float leastPixels = 60.0f, pixelsPerUnit = 108.0f;

    // What a level does with its field and its hazards (fieldFaults).
    // An obstacle or a propeller belongs to the level when some shot between
    // two clocks passes its outline (a propeller: its disc) this close, while
    // still keeping shotClearance: a tap a little off lands in it.
    float hazardNear = 1.0f;
    // The least share of the safe area the convex hull of the bubbles covers
    // rises in a line from the first level to the last.
    float fieldShareFirst = 0.05f, fieldShareLast = 0.35f;
    // From this level on the clocks stand in at least three of the field's
    // four quarters (a clock within halfMargin of a middle line counts for both).
    int threeQuartersFrom = 61;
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
float segmentToHazard(eng::Vec2 a, eng::Vec2 b, const clockhop::hazards::HazardFootprint& h);
// Distance from a point to a hazard's outline (0 inside).
float pointToHazard(eng::Vec2 p, const clockhop::hazards::HazardFootprint& h);

// True when a shot from a to b keeps clear of every hazard.
bool pathClear(eng::Vec2 a, eng::Vec2 b, const std::vector<clockhop::hazards::HazardFootprint>& hz,
               const Rules& rules = {});

// What stands on a shot's path: nothing; only moving hazards that a shot can
// be timed past (a turning propeller's blades, a blinking beam); or something
// that never moves out of the way (a bar, a propeller's hub, a beam's emitter).
enum class PathKind { Clear, Timed, Blocked };
PathKind pathKind(eng::Vec2 a, eng::Vec2 b, const std::vector<clockhop::hazards::HazardFootprint>& hz,
                  const Rules& rules = {});
// The rules as they hold for a level: the first propeller level keeps its
// timed shots out at the blade tips.
Rules rulesFor(int level, const Rules& rules = {});
// Whether a hazard moves out of the way now and then.
bool moves(const clockhop::hazards::HazardFootprint& h);
// Whether the level places a hazard that moves.
bool hasMovingHazard(int level);

// The paths between every pair of clocks, and what the play can make of them.
struct ClockGraph {
    int n = 0;
    std::vector<PathKind> kind;  // kind[i * n + j]
    std::size_t index(int i, int j) const { return std::size_t(i) * std::size_t(n) + std::size_t(j); }
    PathKind at(int i, int j) const { return kind[index(i, j)]; }
    // Some order of play leaves the point on a clock from which every clock
    // still waiting lies behind a still hazard; *trail gets one such order.
    bool canStrand(std::vector<int>* trail = nullptr) const;
    // The fewest timed shots a win can take (the start clock free), or -1 when
    // no order of play reaches every clock.
    int fewestTimedShots() const;
};
ClockGraph clockGraph(const std::vector<Clock>& clocks, const std::vector<clockhop::hazards::HazardFootprint>& hz,
                      const Rules& rules = {});

// The smallest a clock of the level is ever drawn: its layout scale, or for a
// pulsing level the least of its pulse (half its full size, less one step).
float leastDrawnScale(int level, const std::vector<Clock>& clocks);

// The faults of where the clocks stand, clock by clock and pair by pair:
// inside the safe area, within the campaign's sizes, clear of one another and
// off the hazards. Part of layoutFaults.
std::vector<std::string> placementFaults(int level, const std::vector<Clock>& clocks,
                                         const std::vector<clockhop::hazards::HazardFootprint>& hz,
                                         const Rules& rules = {});

// Every fault of a layout, one line each; empty when it may ship.
std::vector<std::string> layoutFaults(int level, const std::vector<Clock>& clocks,
                                      const std::vector<clockhop::hazards::HazardFootprint>& hz,
                                      const Rules& rules = {});

// A level whose idea keeps its clocks on one side of a hazard that splits the
// field (every shot must stay clear, so the far side cannot be used) carries
// a design note saying so; it may keep to one half and is held to half the
// floor. Empty for every other level.
std::string oneSideNote(int level);

// The share of the safe area covered by the convex hull of the bubbles
// (their outlines, clipped to the safe area), from 0 to 1.
float fieldShare(const std::vector<Clock>& clocks, const Rules& rules = {});
// How many of the field's four quarters hold a clock.
int quartersUsed(const std::vector<Clock>& clocks, const Rules& rules = {});
// The least share a level's clocks must cover.
float fieldShareFloor(int level, const Rules& rules = {});

// How a layout uses its field and its hazards, for the checker's table.
struct FieldMeasures {
    float share = 0, floor = 0;
    std::string oneHalf;  // "left", "right", "top" or "bottom" when every clock stands there
    int quarters = 0;
    float nearestPass = -1;  // the still hazard passed least closely by its closest shot; -1 without one
    float leastPixels = 0;   // the smallest clock, drawn at a 1080-pixel short side
    int timedPaths = 0;      // clock pairs whose shot must be timed past a moving hazard
    int fewestTimed = 0;     // the fewest timed shots any win takes
};
FieldMeasures measureField(int level, const std::vector<Clock>& clocks,
                           const std::vector<clockhop::hazards::HazardFootprint>& hz, const Rules& rules = {});

// Every way the layout fails to use its field or its hazards, one line each:
// an obstacle or propeller that no shot passes near, too little of the field
// used, every clock in one half, a fading or pulsing clock at the edge.
std::vector<std::string> fieldFaults(int level, const std::vector<Clock>& clocks,
                                     const std::vector<clockhop::hazards::HazardFootprint>& hz,
                                     const Rules& rules = {});

}  // namespace levelcheck
