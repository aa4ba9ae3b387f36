#pragma once
// Inside the physics system: what it keeps for each scene object and trigger
// area that Box2D holds, and the system's own state. physics_sync.cpp brings
// Box2D in line with the scene, physics_step.cpp moves the bodies and finds the
// contacts, physics.cpp answers the queries.
#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box2d_shapes.h"
#include "engine/physics/physics.h"

namespace eng {

namespace physics_detail {

struct BodyRec;

// One trigger area as Box2D holds it. A disable, or the trigger going, ends the
// record; a new one gets a new id, so contacts keyed by id begin again.
struct FixtureRec {
    std::uint64_t id = 0;
    std::uint64_t serial = 0;     // the trigger's
    std::uint32_t disables = 0;   // the trigger's disable count when this record began
    TriggerArea* area = nullptr;  // looked at only while the trigger is seen in the scene
    BodyRec* owner = nullptr;
    Geometry geometry;
    b2Fixture* fixture = nullptr;  // none while the shape is squashed to nothing
    // The trigger's own shape, which contacts and sweeps are tested with; a
    // circle's fixture holds a larger one (kEnvelope).
    b2CircleShape circle;
    b2PolygonShape polygon;
    // What the shape was last worked out from; the same again gives the same shape.
    ShapeInputs shapedFrom;
    bool shaped = false;
    const b2Shape& shape() const {
        if (geometry.kind == Geometry::Kind::Circle) return circle;
        return polygon;
    }
    void setShape(const Geometry& g) {
        if (g.kind == Geometry::Kind::Circle) {
            circle.m_p = g.points[0];
            circle.m_radius = g.radius;
        } else if (g.kind == Geometry::Kind::Polygon) {
            polygon.Set(g.points.data(), g.count);
        }
    }
};

// One scene object that has active trigger areas or an active body.
struct BodyRec {
    std::uint64_t id = 0;
    SceneObject* object = nullptr;
    ObjectRef ref;
    b2Body* body = nullptr;
    PhysicsBody::Type type = PhysicsBody::Type::Static;
    PhysicsBody* mover = nullptr;  // this pass's active body component, if any
    std::vector<std::unique_ptr<FixtureRec>> fixtures;
    std::size_t order = 0;  // place in hierarchy order
    bool seen = false;
    bool poseOk = true;
    bool warnedPose = false;
    // Where physics last left a dynamic object.
    bool placed = false;
    Vec2 lastWorld{};
    Vec3 lastLocal{};
    b2Vec2 delta{0, 0};  // this step's movement, Box2D units
    // Where contacts and sweeps place the body: its position and a rotation of
    // the game's own sine and cosine. Box2D's own (its sinf and cosf, which
    // differ between maths libraries) only finds candidates in its broad phase.
    b2Transform pose{b2Vec2(0, 0), b2Rot(0)};
    // The object's world position, rotation and lossy scale as the last pass read them,
    // kept while its placement stamp holds.
    bool placementRead = false;
    SceneObject::PlacementStamp seenStamp;
    Vec2 seenPosition{};
    float seenDegrees = 0;
    Vec2 seenScale{};
    // The angle, in degrees, whose sine and cosine pose.q holds (bit for bit); none yet.
    std::uint32_t poseDegreesBits = 0;
    bool poseTurned = false;
};

struct Candidate {
    double t = 0;
    FixtureRec* mover = nullptr;
    FixtureRec* other = nullptr;
};

struct Report {
    ObjectRef a, b;
    TriggerArea* areaA = nullptr;
    TriggerArea* areaB = nullptr;
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
inline PairKey keyOf(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

}  // namespace physics_detail

struct PhysicsSystem::Impl {
    using BodyRec = physics_detail::BodyRec;
    using FixtureRec = physics_detail::FixtureRec;
    using Candidate = physics_detail::Candidate;
    using PairKey = physics_detail::PairKey;
    using Geometry = physics_detail::Geometry;
    using Collect = physics_detail::Collect;

    World* world = nullptr;
    bool warnedOtherWorld = false;
    bool warnedNoWorld = false;
    b2World box2d{b2Vec2(0, 0)};
    std::unordered_map<const SceneObject*, std::unique_ptr<BodyRec>> bodies;
    std::vector<BodyRec*> order;  // hierarchy order, as of the last pass
    // Fixture pairs touching at the end of the last step -> their object pair.
    std::map<PairKey, PairKey> touching;
    std::unordered_set<std::uint64_t> dead;  // fixture ids gone since the last prune
    std::uint64_t nextId = 1;
    std::uint64_t nextSerial = 1;
    std::size_t fixtureCount = 0;
    std::vector<TriggerArea*> scratchAreas;
    std::vector<BodyRec*> scratchOrder;

    Impl() {
        box2d.SetAllowSleeping(false);
        box2d.SetContinuousPhysics(false);
    }

    void warn(const std::string& line) {
        if (world) world->log().warn(line);
    }

    bool haveWorld() {
        if (world) return true;
        if (!warnedNoWorld) {
            warnedNoWorld = true;
            std::fprintf(stderr,
                         "warning: physics was asked before it knew its world; give the world to the "
                         "PhysicsSystem constructor\n");
        }
        return false;
    }

    static FixtureRec* recordOf(b2Fixture* f) {
        if (!f) return nullptr;
        // Box2D keeps a fixture's user data as an integer wide enough for a pointer.
        return reinterpret_cast<FixtureRec*>(f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
    }

    std::vector<b2Fixture*> near(const b2AABB& box) {
        Collect found;
        box2d.QueryAABB(&found, box);
        return std::move(found.found);
    }

    // Keeping Box2D in line with the scene (physics_sync.cpp).
    void setPose(BodyRec& r, Vec2 position, float degrees);
    void dropFixture(BodyRec& r, FixtureRec& f);
    void clearBody(BodyRec& r);
    void dropBody(const SceneObject* key);
    void prune();
    BodyRec& recordFor(SceneObject& o);
    // Gives the fixture the trigger's shape as it is now. A shape of the same
    // kind is changed where it stands (a pulsing clock only changes its size);
    // returns true then, and the body's fixtures must be placed again.
    bool reshape(BodyRec& r, FixtureRec& f, TriggerArea& area, Vec2 scale);
    // A new Box2D fixture for the record, in place of the one it had.
    void makeFixture(BodyRec& r, FixtureRec& f, const Geometry& g);
    // Pairs the body's fixture records with its trigger areas of this pass (a
    // new record for a new trigger, or one disabled since) and brings their
    // shapes up to date. Returns true when a shape changed where it stands.
    bool matchFixtures(BodyRec& r, Vec2 scale);
    // One object with enabled trigger areas or a body: its parts, as the
    // world lists them.
    void visit(SceneObject& o, std::span<Component* const> parts, std::vector<BodyRec*>& next);
    static bool goingAway(const SceneObject& o);
    // Brings Box2D in line with the scene as it is now: bodies and fixtures for
    // every active trigger and body, none for the rest, poses and shapes as the
    // objects have them.
    void sync();

    // One physics step (physics_step.cpp).
    // Moves kinematic and dynamic bodies by their velocities; a dynamic one from
    // where physics left it, unless game code moved it since.
    bool move(float dt);
    // Every trigger a dynamic body's triggers cross on the way this step.
    void sweepMovers(std::vector<Candidate>& hits);
    // Box2D's contacts found and updated at the poses set, as its step with no time would.
    void updateContacts();
    void step(float dt);
};

}  // namespace eng
