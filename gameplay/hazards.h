#pragma once
// The per-level hazard table: which levels place obstacles (and where) and
// which make their clocks fade or pulse. The scene builds the three hazard
// templates from the measures given here; the level checker reads where each
// level's hazards stand through hazardFootprints(); gameplay/hazard_setup.h
// puts a row on the field.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace clockhop {

namespace hazards {

// What each template stores as its own placement and how big its parts are,
// in world units at scale 1.
struct Bar {  // "obstacle1": a solid bar
    static constexpr float kLength = 4.0f;
    static constexpr float kThickness = 0.5f;
    static constexpr float kHitLength = 3.9f;  // the deadly box inside the rounded ends
    static constexpr float kHitThickness = 0.4f;
    static constexpr eng::Vec2 kStoredPosition{0, 0};
    static constexpr float kStoredRotation = 0;
    static constexpr eng::Vec2 kStoredScale{1, 1};
};
struct Gate {                                       // "obstacle2": a laser beam between two emitters
    static constexpr float kSpan = 10.0f;           // between the emitter centres
    static constexpr float kEmitterRadius = 0.25f;  // deadly all the time
    static constexpr float kBeamThickness = 0.25f;  // drawn
    static constexpr float kHitThickness = 0.14f;   // deadly while the beam is on
    // The emitters are widened against the gate's own narrow x scale so that
    // they stay round at the stored scale.
    static constexpr float kEmitterStretch = 1.0f / 0.6f;
    static constexpr eng::Vec2 kStoredPosition{0, 1.5f};
    static constexpr float kStoredRotation = 0;
    static constexpr eng::Vec2 kStoredScale{0.6f, 1};
};
struct Propeller {                           // "propeller": three blades round a hub, turning
    static constexpr float kRadius = 1.86f;  // blade tips
    static constexpr float kHubRadius = 0.42f;
    static constexpr float kSpeed = -70.0f;  // degrees per second (clockwise)
    static constexpr eng::Vec2 kStoredPosition{0, 0};
    static constexpr float kStoredRotation = 0;
    static constexpr eng::Vec2 kStoredScale{1, 1};
};

// One step of a level's row.
struct Step {
    enum class Kind { Place, InvisibleBubbles, BubbleScaler, Level56 };
    Kind kind = Kind::Place;
    const char* asset = "";  // for Place: "obstacle1", "obstacle2" or "propeller"
    std::optional<eng::Vec2> position;
    std::optional<eng::Vec2> scale;
    std::optional<float> rotation;  // degrees about z; replaces the template's own
    bool named = false;             // renamed "obstacle"

    constexpr Step at(float x, float y) const {
        Step s = *this;
        s.position = eng::Vec2{x, y};
        return s;
    }
    constexpr Step scaled(float x, float y) const {
        Step s = *this;
        s.scale = eng::Vec2{x, y};
        return s;
    }
    constexpr Step turned(float deg) const {
        Step s = *this;
        s.rotation = deg;
        return s;
    }
    constexpr Step renamed() const {
        Step s = *this;
        s.named = true;
        return s;
    }
};

// The steps of a level's row in order; empty for a level without one.
const std::vector<Step>& rowFor(int level);
// Every level number that has a row, in increasing order.
std::vector<int> levelsWithHazards();

// Where one placed hazard stands, in world units: its centre, its rotation,
// its half size along its own axes (a propeller: its tip radius both ways),
// and the radius of the circle round the centre that it can ever reach
// (a turning propeller sweeps all of it).
struct HazardFootprint {
    std::string asset;
    eng::Vec2 centre{};
    float rotation = 0;
    eng::Vec2 halfSize{};
    float reach = 0;
};
std::vector<HazardFootprint> hazardFootprints(int level);

// What a restart of the level takes off before its clocks restart, and puts
// on again afterwards, in order. Obstacles are not touched by a restart.
enum class Detach { InvisibleBubbles, BubbleScaler };
struct RestartColumns {
    std::vector<Detach> detach;
    std::vector<Step::Kind> attach;
};
RestartColumns restartColumns(int level);

}  // namespace hazards

}  // namespace clockhop
