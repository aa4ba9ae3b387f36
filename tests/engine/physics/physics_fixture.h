#pragma once
// A world with the physics system in its frame, and helpers that make the
// objects the tests play with: targets (triggers without a body) and movers
// (a circle trigger on a dynamic body).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

// Writes down every object its object's trigger contacts name.
struct Heard : eng::Component {
    std::vector<eng::SceneObject*> others;
    void onTrigger(eng::SceneObject& other) override { others.push_back(&other); }
};

class PhysicsWorld : public ::testing::Test {
protected:
    eng::World world;
    eng::PhysicsSystem physics{world};

    PhysicsWorld() { world.addSystem(&physics); }
    ~PhysicsWorld() override { world.removeSystem(&physics); }

    float stepTime() const { return world.time().fixedDeltaTime; }
    // One frame as long as a physics step: exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(stepTime());
    }

    eng::SceneObject* object(const std::string& name, eng::Vec2 at, eng::SceneObject* parent = nullptr) {
        eng::SceneObject* o = world.createObject(name, parent);
        o->setPosition({at, 0});
        o->addComponent<Heard>();
        return o;
    }
    eng::SceneObject* circleTarget(const std::string& name, eng::Vec2 at, float radius) {
        eng::SceneObject* o = object(name, at);
        o->addComponent<eng::CircleTrigger>()->radius = radius;
        return o;
    }
    eng::SceneObject* mover(const std::string& name, eng::Vec2 at, float radius, eng::Vec2 velocity = {}) {
        eng::SceneObject* o = object(name, at);
        o->addComponent<eng::CircleTrigger>()->radius = radius;
        auto* body = o->addComponent<eng::PhysicsBody>();
        body->type = eng::PhysicsBody::Type::Dynamic;
        body->velocity = velocity;
        return o;
    }
    static Heard& heard(eng::SceneObject* o) { return *o->getComponent<Heard>(); }
    static eng::PhysicsBody& body(eng::SceneObject* o) { return *o->getComponent<eng::PhysicsBody>(); }
    using Others = std::vector<eng::SceneObject*>;
};

}  // namespace physics_test
