#pragma once
// Trigger areas, bodies and the physics system that turns their overlaps into
// trigger contacts. Box2D works inside the system; none of it shows here.
//
//   eng::PhysicsSystem physics(world);      // or default-made: it learns the world at its first step
//   world.addSystem(&physics);
//   world.setService<eng::PhysicsSystem>(&physics);
//
//   auto* area = clock->addComponent<eng::CircleTrigger>();
//   area->radius = 10;                        // local units: a 1-unit bubble at scale 0.05
//   auto* body = point->addComponent<eng::PhysicsBody>();
//   body->type = eng::PhysicsBody::Type::Dynamic;
//   body->velocity = {9, 0};                  // swept every step: nothing is passed unseen
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace eng {

class PhysicsSystem;

// What trigger areas and bodies have in common: the world lists them, in
// hierarchy order, while they are enabled on active objects, and the system
// reads that list instead of walking the scene.
class PhysicsPart : public Component {
public:
    bool wantsFrames() const override { return false; }
    bool followedBySystems() const final { return true; }
    bool isBody() const { return isBody_; }

protected:
    explicit PhysicsPart(bool body) : isBody_(body) {}

private:
    bool isBody_;
};

// A trigger area on a scene object, given in the object's local units. Every
// physics step it follows the object's world position, rotation and lossy scale
// (a change of scale resizes the shape where it stands). A disabled one, or one on
// an inactive object, touches nothing; disabling it ends its contacts, so
// enabling it again where it overlaps something begins them again.
class TriggerArea : public PhysicsPart {
public:
    Vec2 offset{};  // centre of the shape from the object's origin, local units

    // Types that override this must call it: it is how the system sees a
    // disable and enable that both happen between two physics steps.
    void onDisable() override;

    enum class Shape { Circle, Box, Polygon };
    Shape shape() const { return shape_; }

protected:
    explicit TriggerArea(Shape shape);

private:
    friend class PhysicsSystem;
    Shape shape_;
    std::uint64_t serial_ = 0;  // given by the system when it first sees the trigger
    std::uint32_t disables_ = 0;
    bool warned_ = false;
};

// A circle; under a non-uniform scale its radius follows the larger of |sx| and |sy|.
class CircleTrigger : public TriggerArea {
public:
    CircleTrigger() : TriggerArea(Shape::Circle) {}
    float radius = 0.5f;
};

// A rectangle of the given size, turned by `angle` degrees about its centre
// (counter-clockwise, before the object's own rotation and scale).
class BoxTrigger : public TriggerArea {
public:
    BoxTrigger() : TriggerArea(Shape::Box) {}
    Vec2 size{1, 1};
    float angle = 0;
};

// A convex polygon of 3 to 8 corners, in order (either way round). Bad corner
// lists are reported once in the log and touch nothing.
class PolygonTrigger : public TriggerArea {
public:
    PolygonTrigger() : TriggerArea(Shape::Polygon) {}
    static constexpr int kMaxPoints = 8;
    std::vector<Vec2> points;
};

// How physics moves a scene object. Without one, an object's triggers are
// static: they stay wherever game code puts the object.
//  - Static: never moved by physics.
//  - Kinematic: moved by its velocity and turned by its angular velocity every
//    physics step; not swept.
//  - Dynamic: the same, and swept: a contact with every trigger its triggers
//    cross on the way is found, however fast it goes. The sweep follows the
//    straight line of the step with the triggers turned as at its end. Contacts
//    only happen between two objects when at least one of them is dynamic.
// Triggers on child objects of a body are areas of their own (static unless
// they have a body too): they go with the parent, but are not swept.
// Setting the object's position from game code is a teleport: the next step
// starts from there without sweeping the jump. moveTo() moves it with a sweep.
class PhysicsBody : public PhysicsPart {
public:
    PhysicsBody() : PhysicsPart(true) {}
    enum class Type { Static, Kinematic, Dynamic };
    Type type = Type::Dynamic;
    Vec2 velocity{};            // world units per second
    float angularVelocity = 0;  // degrees per second, counter-clockwise

    // Places the object at a world position now, and has the next physics step
    // sweep from where physics last left it to there (and on by its velocity),
    // so that whatever lies between is touched. The last call before the step
    // counts. For movers that follow their own path instead of a velocity.
    void moveTo(Vec2 worldPosition);

private:
    friend class PhysicsSystem;
    bool sweepMove_ = false;
};

// The first trigger a cast circle touches.
struct CastHit {
    SceneObject* object = nullptr;  // nullptr when nothing is touched
    float fraction = 1;             // of the way from `from` to `to`; 0 when touching at the start
    explicit operator bool() const { return object != nullptr; }
};

// Keeps a Box2D world in step with the scene's trigger areas and bodies, moves
// kinematic and dynamic bodies each physics step and calls world.triggerContact
// (a, b) once for every pair of objects whose contact began in that step: `a`
// is the dynamic one (the mover). A contact lasts while the two overlap and ends
// when they separate, or either trigger is disabled, deactivated or destroyed;
// it can begin again later.
//
// When a mover crosses several triggers in one step, their contacts are
// reported in the order it reaches them along its path; a report whose objects
// an earlier report deactivated or disabled is dropped, so a mover that stops at
// its first contact hears of nothing behind it.
//
// Game code and tools may ask overlapCircle / castCircle at any time: they see
// the scene as it is at the moment of asking. The system works for one world
// only, and must not be stepped or asked once that world is gone.
class PhysicsSystem : public System {
public:
    // Without a world, the system takes the one that first steps it; queries
    // before that find nothing.
    PhysicsSystem();
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void physicsStep(World& world, float dt) override;
    void objectDestroyed(SceneObject& object) override;

    // Objects whose active trigger areas overlap the circle (world units), in
    // hierarchy order, each once; `ignore` is left out.
    std::vector<SceneObject*> overlapCircle(Vec2 centre, float radius, const SceneObject* ignore = nullptr);

    // Sweeps a circle from `from` to `to` (world units) and returns the first
    // object whose active trigger area it touches; `ignore` is left out (say, the
    // clock the shot leaves from).
    CastHit castCircle(Vec2 from, Vec2 to, float radius, const SceneObject* ignore = nullptr);

    // Objects and trigger areas that take part in physics right now (as of the
    // last step or query): what tests and tools can check.
    std::size_t bodyCount() const;
    std::size_t triggerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
