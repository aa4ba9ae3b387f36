#pragma once
// Inside the physics system: the game's trigger areas turned into Box2D shapes,
// and Box2D's shapes placed in the world for the sweeps. Box2D works at ten of
// its units to one world unit.
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/sweep.h"

namespace eng::physics_detail {

// Box2D is tuned for shapes of about 0.1 to 10 of its units; the game's shapes
// are 0.05 to 2 world units across, so Box2D works at ten units per world unit.
// Its polygons carry a skin of 0.01 of its units: 0.001 world units.
inline constexpr float kScale = 10.0f;
// A dynamic object found further than this from where physics left it was
// moved by game code (a teleport); closer than this is rounding.
inline constexpr float kTeleportTolerance = 1e-4f;
// Circles smaller than this (Box2D units) are taken as scaled away to nothing.
inline constexpr float kMinRadius = 1e-5f;
// Box2D's broad phase holds a circle a little larger than the trigger, so that
// a clock that pulses does not move its proxy in Box2D's tree every step: the
// held circle is made this much larger than the trigger when it has to change,
// and changes only when the trigger outgrows it or shrinks below 1/kLooseEnvelope
// of it. Whether two triggers touch is always asked of their own shapes.
inline constexpr float kEnvelope = 1.15f;
inline constexpr float kLooseEnvelope = 1.5f;

inline b2Vec2 toB2(Vec2 v) { return {v.x * kScale, v.y * kScale}; }
inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(Vec2 v) { return finite(v.x) && finite(v.y); }

// A number as a problem report writes it.
std::string number(float v);

// A trigger's shape in its body's frame, in Box2D units: the centre of a
// circle, or the corners of a polygon.
struct Geometry {
    enum class Kind { None, Circle, Polygon };
    Kind kind = Kind::None;
    std::array<b2Vec2, b2_maxPolygonVertices> points{};
    int count = 0;
    float radius = 0;

    bool operator==(const Geometry& o) const {
        if (kind != o.kind || count != o.count || radius != o.radius) return false;
        for (int i = 0; i < count; ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
        return true;
    }
};

// All that a trigger's shape is worked out from: its own values and the scale of its object.
struct ShapeInputs {
    bool poseOk = false;
    Vec2 scale{};
    Vec2 offset{};
    float radius = 0;          // a circle's
    Vec2 size{};               // a box's
    float angle = 0;           // a box's
    std::vector<Vec2> points;  // a polygon's

    // Whether these are the inputs now; when they are not, takes them.
    bool holdOrTake(const TriggerArea& area, Vec2 objectScale, bool objectPoseOk);
};

// The shape of a trigger on an object of the given lossy scale. A fault in the
// trigger's own values goes to `problem`; a shape that the scale squashes to
// nothing is just no shape.
Geometry shapeOf(const TriggerArea& area, Vec2 scale, std::string& problem);

// A fixture's shape placed in the world: its points and radius, for the sweeps.
struct Placed {
    std::array<sweep::Point, b2_maxPolygonVertices> points{};
    int count = 0;
    double radius = 0;
    std::span<const sweep::Point> span() const { return {points.data(), std::size_t(count)}; }
    void shift(sweep::Point d) {
        for (int i = 0; i < count; ++i) points[i] = {points[i].x + d.x, points[i].y + d.y};
    }
};
Placed place(const b2Shape& shape, const b2Transform& xf);

// Whether a circle's fixture, holding `held`, still serves for the trigger's `own` circle.
bool envelopeHolds(const b2CircleShape& held, const b2CircleShape& own);
// Makes `held` the larger circle a fixture holds for the trigger's `own` circle.
void makeEnvelope(b2CircleShape& held, const b2CircleShape& own);

b2BodyType box2dType(PhysicsBody::Type t);

// Gathers the fixtures a Box2D query meets.
struct Collect : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

}  // namespace eng::physics_detail
