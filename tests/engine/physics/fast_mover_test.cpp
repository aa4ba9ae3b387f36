// A small fast circle must never fly through a small trigger that stands
// between two of its step positions, where a plain overlap test at the step
// positions sees nothing; and must not touch one it passes just beside.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

using namespace eng;
using namespace physics_test;

namespace {

enum class Target { Circle, Bar, Sliver };

struct TargetShape {
    float along;    // half its depth along the path
    float lateral;  // half its width across the path
};

TargetShape shapeOf(Target t) {
    switch (t) {
        case Target::Circle:
            return {0.1f, 0.1f};
        case Target::Bar:
            return {0.025f, 0.5f};
        case Target::Sliver:
            break;
    }
    return {0.025f, 0.3f};
}

const char* nameOf(Target t) {
    switch (t) {
        case Target::Circle:
            return "Circle";
        case Target::Bar:
            return "Bar";
        case Target::Sliver:
            break;
    }
    return "Sliver";
}

const Vec2 kTargetAt{0.3f, -0.2f};

// A target standing across a path at `degrees`: a circle of radius 0.1, a bar
// 0.05 thick and 1 long (turned partly by its object, partly by its own angle),
// or a thin diamond 0.05 deep and 0.6 wide.
SceneObject* makeTarget(World& world, Target t, float degrees) {
    SceneObject* o = world.createObject("target");
    o->setPosition({kTargetAt, 0});
    o->addComponent<Heard>();
    switch (t) {
        case Target::Circle:
            o->addComponent<CircleTrigger>()->radius = 0.1f;
            break;
        case Target::Bar: {
            o->setRotation(degrees - 30);
            auto* b = o->addComponent<BoxTrigger>();
            b->size = {0.05f, 1};
            b->angle = 30;
            break;
        }
        case Target::Sliver:
            o->setRotation(degrees);
            o->addComponent<PolygonTrigger>()->points = {{0.025f, 0}, {0, 0.3f}, {-0.025f, 0}, {0, -0.3f}};
            break;
    }
    return o;
}

// speed (units/s), path angle (degrees), mover radius, target, side gap (units
// beyond touching distance; negative: the paths overlap by that much).
using Case = std::tuple<float, float, float, Target, float>;

std::string caseName(const Case& c) {
    const auto [speed, degrees, radius, target, gap] = c;
    return std::string(nameOf(target)) + "_" + std::to_string(int(speed)) + "ups_" + std::to_string(int(degrees)) +
           "deg_r" + std::to_string(int(std::lround(radius * 100))) + (gap < 0 ? "_Grazing" : "_Beside");
}

class FastMover : public PhysicsWorld, public ::testing::WithParamInterface<Case> {};

TEST_P(FastMover, ContactBeginsInTheStepThatCrossesTheTarget) {
    const auto [speed, degrees, radius, target, gap] = GetParam();
    const bool touches = gap < 0;
    const TargetShape shape = shapeOf(target);
    const Vec2 along = directionFromDegrees(degrees);
    const Vec2 across{-along.y, along.x};
    const float stride = speed * stepTime();

    SceneObject* goal = makeTarget(world, target, degrees);
    // Three steps bring the mover to half a stride short of the target; the
    // fourth takes it to half a stride beyond.
    const Vec2 start = kTargetAt - along * (3.5f * stride) + across * (shape.lateral + radius + gap);
    SceneObject* shot = mover("shot", start, radius, along * speed);

    std::vector<Vec2> positions{start};
    for (int i = 0; i < 3; ++i) {
        step();
        positions.push_back(shot->position().xy());
    }
    EXPECT_TRUE(heard(shot).others.empty()) << "touched before reaching the target";
    step();
    positions.push_back(shot->position().xy());
    EXPECT_EQ(heard(shot).others, touches ? Others{goal} : Others{});
    EXPECT_EQ(heard(goal).others, touches ? Others{shot} : Others{});
    for (int i = 0; i < 4; ++i) {
        step();
        positions.push_back(shot->position().xy());
    }
    EXPECT_EQ(heard(shot).others.size(), touches ? 1u : 0u) << "one pass is one contact";

    // Every step lands at least half a stride from the target along the path,
    // farther than the two can reach: an overlap test at the step positions alone
    // never sees the target.
    ASSERT_GT(stride / 2, radius + shape.along);
    for (Vec2 p : positions) EXPECT_TRUE(physics.overlapCircle(p, radius, shot).empty());
    EXPECT_NEAR((positions.back() - start).length(), 8 * stride, 1e-3f) << "the mover goes on regardless";
}

INSTANTIATE_TEST_SUITE_P(SpeedAngleRadius, FastMover,
                         ::testing::Combine(::testing::Values(20.0f, 100.0f, 250.0f, 500.0f),
                                            ::testing::Values(0.0f, 30.0f, 90.0f, 135.0f, 200.0f, 290.0f),
                                            ::testing::Values(0.02f, 0.05f),
                                            ::testing::Values(Target::Circle, Target::Bar, Target::Sliver),
                                            ::testing::Values(-0.01f, 0.01f)),
                         [](const auto& row) { return caseName(row.param); });

using FastShot = PhysicsWorld;

// The case spelled out: a 0.05 circle at 500 units/s, ten units a step, and a
// 0.05-wide bar halfway between two step positions.
TEST_F(FastShot, PerStepOverlapMissesWhatTheSweepFinds) {
    SceneObject* bar = makeTarget(world, Target::Bar, 0);
    SceneObject* shot = mover("shot", kTargetAt - Vec2{5, 0}, 0.05f, {500, 0});

    EXPECT_TRUE(physics.overlapCircle(shot->position().xy(), 0.05f, shot).empty());
    step();
    EXPECT_NEAR(shot->position().x, kTargetAt.x + 5, 1e-4f);
    EXPECT_TRUE(physics.overlapCircle(shot->position().xy(), 0.05f, shot).empty());
    EXPECT_EQ(heard(shot).others, Others{bar});
}

// The game's own set-up: the shot's trigger is radius 0.5 at scale 0.28, a
// clock's is radius 10 at scale 0.035; frames come faster than physics steps.
TEST_F(FastShot, GameSizedShotReachesASmallClockAtAnyFrameRate) {
    for (float frame : {1.0f / 30, 1.0f / 60, 1.0f / 144, 1.0f / 300}) {
        World w;
        PhysicsSystem p(w);
        w.addSystem(&p);
        SceneObject* clock = w.createObject("clock");
        clock->setLocalScale({0.035f, 0.035f, 1});
        clock->addComponent<CircleTrigger>()->radius = 10;
        SceneObject* shot = w.createObject("shot");
        shot->setLocalScale({0.28f, 0.28f, 1});
        shot->addComponent<CircleTrigger>()->radius = 0.5f;
        auto* heardByShot = shot->addComponent<Heard>();
        auto* b = shot->addComponent<PhysicsBody>();
        b->velocity = {300, 0};  // six units a step
        shot->setPosition({-3 * 6 - 3, 0, 0});
        for (int i = 0; i < 2000 && shot->position().x < 20; ++i) w.step(frame);
        ASSERT_GE(shot->position().x, 20) << "the shot stopped";
        EXPECT_EQ(heardByShot->others, Others{clock}) << "frame time " << frame;
        w.removeSystem(&p);
    }
}

}  // namespace
