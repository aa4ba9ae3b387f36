/*
 * Checks how triggers and bodies meet in the physics system: which pairs touch, when contacts
 * begin and end, how shapes follow scale and placement, how bodies move, and what overlap and cast
 * queries return. A typical test places objects with the fixture's helpers, runs physics steps and
 * reads from heard() the objects each side was told about. One entry stands for one contact begun,
 * so a list that stops growing shows an overlap that lasts. Many tests run over tables whose rows
 * carry lambdas that build or change the scene. The distances are chosen against a physics step of
 * 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

using namespace eng;
using namespace physics_test;

namespace {

using Contacts = PhysicsWorld;

TEST_F(Contacts, BeginOnceAndEveryComponentOfBothObjectsHearsIt) {
    SceneObject* clock = circleTarget("clock", {0, 0}, 0.3f);
    // A second listener on the same object: both must be told, not just the first one found.
    auto* clockSecond = clock->addComponent<Heard>();
    // At 5 units a second the shot covers 0.1 a step, and the two radii add up to 0.35, so it
    // should arrive in about seven steps. The loop's limit of 40 ends the wait if no contact
    // comes.
    SceneObject* shot = mover("shot", {-1, 0}, 0.05f, {5, 0});
    auto* shotSecond = shot->addComponent<Heard>();

    // Fly in, then stop inside and stay there for a while.
    for (int i = 0; i < 40 && heard(shot).others.empty(); ++i) step();
    ASSERT_EQ(heard(shot).others, Others{clock});
    // Stopped inside the clock, the shot goes on overlapping it for 30 more steps, which must add
    // nothing to any of the four lists.
    body(shot).velocity = {};
    step(30);

    EXPECT_EQ(heard(shot).others, Others{clock});
    EXPECT_EQ(shotSecond->others, Others{clock});
    EXPECT_EQ(heard(clock).others, Others{shot});
    EXPECT_EQ(clockSecond->others, Others{shot});
}

// Box2D only makes contacts where one side is dynamic; the game relies on clocks
// and obstacles never touching each other.
struct PairKind {
    const char* name;
    // When false, the object has a trigger but no PhysicsBody, and the type beside the flag is not
    // read.
    bool firstHasBody;
    PhysicsBody::Type first;
    bool secondHasBody;
    PhysicsBody::Type second;
    bool touches;
};

class BodyKinds : public PhysicsWorld, public ::testing::WithParamInterface<PairKind> {};

TEST_P(BodyKinds, OnlyPairsWithADynamicSideMeet) {
    const PairKind& k = GetParam();
    // The centres are 0.1 apart and the radii add up to 0.4, so the two overlap from the start and
    // nothing but the kinds of body decides whether they meet.
    SceneObject* a = circleTarget("a", {0, 0}, 0.2f);
    SceneObject* b = circleTarget("b", {0.1f, 0}, 0.2f);
    if (k.firstHasBody) a->addComponent<PhysicsBody>()->type = k.first;
    if (k.secondHasBody) b->addComponent<PhysicsBody>()->type = k.second;
    step(5);
    EXPECT_EQ(heard(a).others, k.touches ? Others{b} : Others{});
    EXPECT_EQ(heard(b).others, k.touches ? Others{a} : Others{});
}

using T = PhysicsBody::Type;
// The pairs with one dynamic side appear in both orders, so the result cannot depend on which
// object was made first. The row's name becomes part of the test's name, so GoogleTest needs it
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pairs, BodyKinds,
                         ::testing::Values(PairKind{"TwoWithoutBodies", false, T::Static, false, T::Static, false},
                                           PairKind{"StaticAndStatic", true, T::Static, false, T::Static, false},
                                           PairKind{"KinematicAndStatic", true, T::Kinematic, false, T::Static, false},
                                           PairKind{"KinematicAndKinematic", true, T::Kinematic, true, T::Kinematic,
                                                    false},
                                           PairKind{"DynamicAndStatic", true, T::Dynamic, false, T::Static, true},
                                           PairKind{"StaticAndDynamic", false, T::Static, true, T::Dynamic, true},
                                           PairKind{"DynamicAndKinematic", true, T::Dynamic, true, T::Kinematic, true},
                                           PairKind{"DynamicAndDynamic", true, T::Dynamic, true, T::Dynamic, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Ways of taking one side out of physics, and of putting it back.
struct SwitchOff {
    const char* name;
    // Called with false to take one side out and with true to put it back. Each row uses the one
    // object it needs and leaves the other parameter unnamed.
    std::function<void(SceneObject* target, SceneObject* shot, bool on)> set;
};

class SwitchedOff : public PhysicsWorld, public ::testing::WithParamInterface<SwitchOff> {
protected:
    SceneObject* holder = nullptr;
    SceneObject* target = nullptr;
    SceneObject* shot = nullptr;
    // The target hangs under a holder so that one row can switch it off through its parent. Target
    // and shot are 0.1 apart with radii of 0.3 and 0.05, so they overlap from the start and
    // silence can come only from the switch.
    void SetUp() override {
        holder = world.createObject("holder");
        target = object("target", {0, 0}, holder);
        target->addComponent<CircleTrigger>()->radius = 0.3f;
        shot = mover("shot", {0.1f, 0}, 0.05f);
    }
    std::size_t heardTotal() { return heard(target).others.size() + heard(shot).others.size(); }
};

TEST_P(SwitchedOff, IsNeverTouchedAndBeginsAgainWhenBackOn) {
    const auto& set = GetParam().set;
    set(target, shot, false);
    // The side is off before the first step, so no contact has begun yet and the total over both
    // lists must stay at zero.
    step(10);
    EXPECT_EQ(heardTotal(), 0u);
    EXPECT_EQ(physics.triggerCount(), 1u);  // only the side still on is in the physics world
    // The probe lies where the shot is, 0.1 from the target's centre and so inside the target's
    // radius of 0.3. Whichever side is still on is found, and the count of 1 shows that the other
    // is not.
    EXPECT_EQ(physics.overlapCircle({0.1f, 0}, 0.05f).size(), 1u);

    set(target, shot, true);
    step();
    EXPECT_EQ(heard(target).others, Others{shot});
    EXPECT_EQ(heard(shot).others, Others{target});
    step(5);
    EXPECT_EQ(heard(shot).others.size(), 1u) << "an overlap that lasts is one contact";

    // Off and on again between two steps still ends the contact.
    set(target, shot, false);
    set(target, shot, true);
    // The step sees both sides on, just as the step before it did, so comparing the state from
    // step to step would miss the change. The second entry for the target shows that switching off
    // ended the contact and switching on began another.
    step();
    EXPECT_EQ(heard(shot).others, (Others{target, target}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOff,
    ::testing::Values(
        SwitchOff{"TargetTriggerDisabled", [](SceneObject* target, SceneObject*,
                                              bool on) { target->getComponent<CircleTrigger>()->setEnabled(on); }},
        SwitchOff{"TargetInactive", [](SceneObject* target, SceneObject*, bool on) { target->setActive(on); }},
        SwitchOff{"TargetParentInactive",
                  [](SceneObject* target, SceneObject*, bool on) { target->parent()->setActive(on); }},
        SwitchOff{"ShotTriggerDisabled", [](SceneObject*, SceneObject* shot,
                                            bool on) { shot->getComponent<CircleTrigger>()->setEnabled(on); }},
        SwitchOff{"ShotInactive", [](SceneObject*, SceneObject* shot, bool on) { shot->setActive(on); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Contacts, BeginAgainAfterSeparating) {
    SceneObject* clock = circleTarget("clock", {0, 0}, 0.2f);
    // At 2 units a second the shot covers 0.04 a step, or 2 units in 50 steps. The radii add up to
    // 0.25, so each pass enters the clock and leaves it again, and the way back counts as a new
    // contact.
    SceneObject* shot = mover("shot", {-1, 0}, 0.05f, {2, 0});
    step(50);  // through and out to x = 1
    EXPECT_EQ(heard(shot).others, Others{clock});
    body(shot).velocity = {-2, 0};
    step(50);  // back through
    EXPECT_EQ(heard(shot).others, (Others{clock, clock}));
    EXPECT_EQ(heard(clock).others, (Others{shot, shot}));
}

TEST_F(Contacts, DestroyedOrRemovedTriggersLeaveAndNewOnesBegin) {
    SceneObject* shot = mover("shot", {0, 0}, 0.05f);
    SceneObject* first = circleTarget("first", {0, 0}, 0.2f);
    step();
    ASSERT_EQ(heard(shot).others, Others{first});

    // The object goes at the end of the step below. After it one body is left, the shot's, so the
    // physics must have let go of what it held for the destroyed object.
    world.destroy(first);
    step();
    EXPECT_EQ(physics.bodyCount(), 1u);
    SceneObject* second = circleTarget("second", {0, 0}, 0.2f);
    step();
    EXPECT_EQ(heard(shot).others, (Others{first, second}));

    // Here the object lives on and loses just its trigger. Three steps without one add nothing to
    // the shot's list; the new trigger on the same object then begins a contact of its own, the
    // third entry.
    second->removeComponent(second->getComponent<CircleTrigger>());
    step(3);
    EXPECT_EQ(physics.triggerCount(), 1u);
    EXPECT_EQ(heard(shot).others.size(), 2u);
    second->addComponent<CircleTrigger>()->radius = 0.2f;
    step();
    EXPECT_EQ(heard(shot).others, (Others{first, second, second}));
}

TEST_F(Contacts, ObjectOnItsWayOutIsNotTouched) {
    SceneObject* shot = mover("shot", {0, 0}, 0.05f);
    SceneObject* clock = circleTarget("clock", {0, 0}, 0.2f);
    world.destroy(clock);  // goes at the end of the next frame
    // Asked before any step has run: the object still exists, but destroy has already taken it out
    // of what queries see. The shot is passed as the object to ignore, since it lies on the same
    // spot and would be found itself.
    EXPECT_TRUE(physics.overlapCircle({0, 0}, 0.05f, shot).empty());
    step();
    EXPECT_TRUE(heard(shot).others.empty());
}

TEST_F(Contacts, ChildTriggersGoWithTheirMovingParentInTheSameStep) {
    SceneObject* carrier = world.createObject("carrier");
    carrier->setPosition({-1, 0, 0});
    // The body belongs to the carrier, while the trigger sits on a child that has no body. If the
    // trigger were placed from where the carrier stood before the step, it would still be at -1, a
    // whole unit from the shot, and the contact would come a step late.
    auto* b = carrier->addComponent<PhysicsBody>();
    b->type = PhysicsBody::Type::Kinematic;
    b->velocity = {1 / stepTime(), 0};  // one unit a step
    SceneObject* rider = object("rider", {-1, 0}, carrier);
    rider->addComponent<CircleTrigger>()->radius = 0.1f;
    SceneObject* shot = mover("shot", {0, 0}, 0.05f);
    step();  // the carrier ends on the shot
    EXPECT_EQ(heard(shot).others, Others{rider});
}

// Scale changes every frame (pulsing clocks, survival re-rolls): the shape
// follows, contacts begin and end with it, and a pulse while touching is still
// one contact.
struct ScaledShape {
    const char* name;
    std::function<void(SceneObject*)> add;  // reaches 0.5 local units along +x and -x
};

class ScaleFollows : public PhysicsWorld, public ::testing::WithParamInterface<ScaledShape> {};

TEST_P(ScaleFollows, ContactsFollowTheScale) {
    SceneObject* clock = object("clock", {0, 0});
    GetParam().add(clock);
    // The shot's near side is at 0.35 - 0.05 = 0.3, which is the reach the clock has to pass.
    SceneObject* shot = mover("shot", {0.35f, 0}, 0.05f);  // touched once the reach passes 0.3

    clock->setLocalScale({0.4f, 0.4f, 1});  // reach 0.2
    step(3);
    EXPECT_TRUE(heard(shot).others.empty());

    clock->setLocalScale({1, 1, 1});  // reach 0.5
    step();
    EXPECT_EQ(heard(shot).others, Others{clock});
    // The smallest of these scales gives a reach of 0.4, still past 0.3, so the overlap is never
    // broken and the list must stay at one entry.
    for (float s : {0.9f, 1.1f, 0.8f, 1.0f}) {
        clock->setLocalScale({s, s, 1});
        step();
    }
    EXPECT_EQ(heard(shot).others.size(), 1u);

    // A step has to run while the clock is small, or the physics would not see the two apart. With
    // a reach of 0.2 the contact ends, and growing back begins the second one.
    clock->setLocalScale({0.4f, 0.4f, 1});
    step();
    clock->setLocalScale({1, 1, 1});
    step();
    EXPECT_EQ(heard(shot).others, (Others{clock, clock}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScaleFollows,
    ::testing::Values(
        ScaledShape{"Circle", [](SceneObject* o) { o->addComponent<CircleTrigger>()->radius = 0.5f; }},
        ScaledShape{"Box",
                    [](SceneObject* o) {
                        o->addComponent<BoxTrigger>()->size = {1, 1};
                    }},
        ScaledShape{"Polygon",
                    [](SceneObject* o) {
                        // A diamond with its corners on the axes, so that it reaches 0.5 along x
                        // like the circle and the box, and the same scales suit all three shapes.
                        o->addComponent<PolygonTrigger>()->points = {{0.5f, 0}, {0, 0.5f}, {-0.5f, 0}, {0, -0.5f}};
                    }}),
    [](const auto& row) { return std::string(row.param.name); });

// A pulsing circle changes its size a little every step; the physics keeps a
// larger circle for it in Box2D's broad phase, but a contact, a query and a
// cast all go by the trigger's own size: small changes either side of touching
// begin and end contacts exactly there.
TEST_F(Contacts, SmallPulsesBeginContactsAtTheTriggersOwnSize) {
    SceneObject* clock = circleTarget("clock", {0, 0}, 0.5f);
    SceneObject* shot = mover("shot", {0.35f, 0}, 0.05f);  // touched once the clock's reach passes 0.3
    const float away = 0.57f, touching = 0.63f;            // reach 0.285 and 0.315
    int begun = 0;
    // Reaches run 0.285, 0.29, 0.295, 0.315, 0.31, 0.285, 0.295, 0.315, 0.285 against a limit of
    // 0.3. Contact begins at the fourth and eighth values. At 0.62 the two still touch, so nothing
    // new begins.
    for (float s : {away, 0.58f, 0.59f, touching, 0.62f, away, 0.59f, touching, away}) {
        clock->setLocalScale({s, s, 1});
        step();
        // Comparing floats with == works here because the list holds a copy of the same constant.
        // Both times it follows a scale that does not touch, so each match is a new contact.
        if (s == touching) ++begun;
        EXPECT_EQ(heard(shot).others.size(), std::size_t(begun)) << "at scale " << s;
        // Queries see the clock at the size it has now.
        bool reaches = 0.5f * s > 0.3f;
        // The probe has the shot's own place and size, so the query must agree with the contacts.
        // The cast runs straight down the line x = 0.35 and is nearest to the clock at y = 0,
        // where it faces the same limit.
        EXPECT_EQ(physics.overlapCircle({0.35f, 0}, 0.05f, shot).size(), reaches ? 1u : 0u) << "at scale " << s;
        EXPECT_EQ(bool(physics.castCircle({0.35f, 1}, {0.35f, -1}, 0.05f, shot)), reaches) << "at scale " << s;
    }
    EXPECT_EQ(begun, 2);
}

// Where a trigger ends up in the world from its own values and its object's
// placement: one point that must be inside it and one just outside.
struct Placement {
    const char* name;
    // Builds the object in the test's world and returns the one that owns the trigger, which is
    // the object the query has to report.
    std::function<SceneObject*(World&)> build;
    Vec2 inside;
    Vec2 outside;
};

class Placements : public PhysicsWorld, public ::testing::WithParamInterface<Placement> {};

TEST_P(Placements, FollowPositionRotationScaleAndOffset) {
    SceneObject* o = GetParam().build(world);
    // The probe radius of 0.01 is small against the 0.05 or more by which the points in the rows
    // lie inside or outside the edge, so it does not decide the result.
    EXPECT_EQ(physics.overlapCircle(GetParam().inside, 0.01f), Others{o});
    EXPECT_TRUE(physics.overlapCircle(GetParam().outside, 0.01f).empty());
}

SceneObject* at(World& w, Vec2 p, float degrees = 0, Vec2 scale = {1, 1}) {
    SceneObject* o = w.createObject("placed");
    o->setPosition({p, 0});
    o->setRotation(degrees);
    o->setLocalScale({scale.x, scale.y, 1});
    return o;
}
// Adds a box trigger to an object that is already placed and returns that object, so calls can be
// nested as box(at(...), ...) in the rows below.
SceneObject* box(SceneObject* o, Vec2 size, float angle = 0, Vec2 offset = {}) {
    auto* b = o->addComponent<BoxTrigger>();
    b->size = size;
    b->angle = angle;
    b->offset = offset;
    return o;
}

INSTANTIATE_TEST_SUITE_P(Triggers, Placements,
                         ::testing::Values(
                             // A 1 x 0.2 bar stood upright in three ways.
                             Placement{"BoxTurnedByItsAngle",
                                       [](World& w) {
                                           // Upright at (1, 1), the bar covers x from 0.9 to 1.1
                                           // and y from 0.5 to 1.5. Lying flat it would hold the
                                           // outside point and miss the inside one, so a turn that
                                           // is left out fails both checks.
                                           return box(at(w, {1, 1}), {1, 0.2f}, 90);
                                       },
                                       {1, 1.45f},
                                       {1.45f, 1}},
                             Placement{"BoxTurnedByTheObject",
                                       [](World& w) {
                                           return box(at(w, {1, 1}, 90), {1, 0.2f});
                                       },
                                       {1, 1.45f},
                                       {1.45f, 1}},
                             Placement{"BoxTurnedByBoth",
                                       [](World& w) {
                                           // The two angles add up: 30 from the object and 60 from
                                           // the box make the same 90 degrees.
                                           return box(at(w, {1, 1}, 30), {1, 0.2f}, 60);
                                       },
                                       {1, 1.45f},
                                       {1.45f, 1}},
                             Placement{"OffsetTurnsWithTheObject",
                                       [](World& w) {
                                           // The offset (0.5, 0) turns into (0, 0.5), which puts
                                           // the centre at (1, 1.5). Without the turn it would be
                                           // at (1.5, 1), the outside point.
                                           return box(at(w, {1, 1}, 90), {0.2f, 0.2f}, 0, {0.5f, 0});
                                       },
                                       {1, 1.5f},
                                       {1.5f, 1}},
                             Placement{"OffsetAndSizeScale",
                                       [](World& w) {
                                           // Along x the offset grows to 1 and the width to 0.4,
                                           // so the box covers 1.8 to 2.2. If the offset alone
                                           // were scaled, the edge would be at 2.1 and the inside
                                           // point would be missed.
                                           return box(at(w, {1, 1}, 0, {2, 1}), {0.2f, 0.2f}, 0, {0.5f, 0});
                                       },
                                       {2.15f, 1},
                                       {2.25f, 1}},
                             Placement{"MirroredScaleFlipsTheOffset",
                                       [](World& w) {
                                           // The negative scale sends the offset to the other
                                           // side: the centre is at 1 - 0.5 = 0.5, not at 1.5.
                                           return box(at(w, {1, 1}, 0, {-1, 1}), {0.2f, 0.2f}, 0, {0.5f, 0});
                                       },
                                       {0.5f, 1},
                                       {1.5f, 1}},
                             Placement{"CircleUsesTheLargerScale",
                                       [](World& w) {
                                           // A circle stays round under uneven scale. It takes the
                                           // larger factor, 1, for a radius of 0.5 also along x,
                                           // where the factor of 0.1 would have given 0.05.
                                           SceneObject* o = at(w, {0, 0}, 0, {0.1f, 1});
                                           o->addComponent<CircleTrigger>()->radius = 0.5f;
                                           return o;
                                       },
                                       {0.45f, 0},
                                       {0.55f, 0}},
                             Placement{"ParentPlacesTheChild",
                                       [](World& w) {
                                           // The parent scales by 2 and turns by 90 degrees, so
                                           // lengths along the child's x double and point up. The
                                           // trigger's centre comes out at (1, 3) and its top at
                                           // 3.2, between the two test points.
                                           SceneObject* parent = at(w, {1, 1}, 90, {2, 2});
                                           SceneObject* child = w.createObject("child", parent);
                                           child->setLocalPosition({0.5f, 0, 0});  // world (1, 2)
                                           auto* c = child->addComponent<CircleTrigger>();
                                           c->radius = 0.1f;       // 0.2 in the world
                                           c->offset = {0.5f, 0};  // one more unit up
                                           return child;
                                       },
                                       {1, 3.15f},
                                       {1, 3.25f}},
                             Placement{"PolygonEitherWayRound",
                                       [](World& w) {
                                           // These points run clockwise, while the polygons given
                                           // to the other tests as valid run counterclockwise;
                                           // both must work. In the world the slanted side is the
                                           // line x + y = 3: the inside point adds up to 2.4 and
                                           // the outside one to 3.2.
                                           SceneObject* o = at(w, {1, 1});
                                           o->addComponent<PolygonTrigger>()->points = {{0, 0}, {0, 1}, {1, 0}};
                                           return o;
                                       },
                                       {1.2f, 1.2f},
                                       {1.6f, 1.6f}}),
                         [](const auto& row) { return std::string(row.param.name); });

// Bodies move and turn by their velocities every physics step, whatever the
// frame time, and write the result back to their objects (under any parent).
struct Motion {
    const char* name;
    PhysicsBody::Type type;
    // Puts the object under a parent that is moved, turned and unevenly scaled. The expected world
    // values stay the same, so a body that wrote world values straight into the local ones would
    // fail.
    bool underParent;
    bool moves;
};

// Counts physics steps as they happen, so the test can tell them from frames.
struct StepCounter : Component {
    int steps = 0;
    void onPhysicsStep(float) override { ++steps; }
};

class BodyMotion : public PhysicsWorld, public ::testing::WithParamInterface<Motion> {};

TEST_P(BodyMotion, MovesAndTurnsEveryPhysicsStep) {
    const Motion& m = GetParam();
    SceneObject* parent = nullptr;
    if (m.underParent) {
        parent = world.createObject("parent");
        parent->setPosition({3, -1, 0});
        parent->setRotation(40);
        parent->setLocalScale({2, 0.5f, 1});
    }
    SceneObject* o = world.createObject("moving", parent);
    // A z of 2 is given to show that the body's write-back, which works in x and y, leaves the
    // depth alone.
    o->setPosition({0.5f, 0.25f, 2});
    o->setRotation(10);
    auto* b = o->addComponent<PhysicsBody>();
    b->type = m.type;
    b->velocity = {1.5f, -0.5f};
    b->angularVelocity = 90;
    auto* counter = world.createObject("counter")->addComponent<StepCounter>();

    world.runFrames(60, 1.0f / 60.0f);  // one second of frames, fifty physics steps
    ASSERT_EQ(counter->steps, 50);
    // Time comes from the steps counted, not from the frames: 50 steps of 0.02 s make 1 s. A
    // moving body then ends at (0.5 + 1.5, 0.25 - 0.5) = (2, -0.25), turned to 10 + 90 = 100
    // degrees; a static one ignores its velocities and stays.
    const float t = float(counter->steps) * stepTime();
    Vec3 p = o->position();
    EXPECT_NEAR(p.x, m.moves ? 0.5f + 1.5f * t : 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, m.moves ? 0.25f - 0.5f * t : 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, 2);
    EXPECT_NEAR(o->rotation(), m.moves ? 10 + 90 * t : 10, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyMotion,
                         ::testing::Values(Motion{"Static", T::Static, false, false},
                                           Motion{"Kinematic", T::Kinematic, false, true},
                                           Motion{"KinematicUnderParent", T::Kinematic, true, true},
                                           Motion{"Dynamic", T::Dynamic, false, true},
                                           Motion{"DynamicUnderParent", T::Dynamic, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Contacts, TurningKinematicArmSweepsOverAStillShotOncePerTurn) {
    SceneObject* arm = object("arm", {0, 0});
    // The offset is half the length, so the box starts at the arm's own centre and turns about its
    // end like the hand of a clock.
    box(arm, {1, 0.05f}, 0, {0.5f, 0});  // from the centre out along +x
    auto* b = arm->addComponent<PhysicsBody>();
    b->type = PhysicsBody::Type::Kinematic;
    b->angularVelocity = 90;
    // At a distance of 0.6, the shot's radius and half the arm's thickness add up to 0.075, so the
    // arm touches from about 83 to 97 degrees. The stops at 80 and 100 lie just outside that
    // range.
    SceneObject* shot = mover("shot", {0, 0.6f}, 0.05f);  // a quarter turn away

    // 1.8 degrees a step; a quarter turn takes 50 steps.
    auto turnTo = [&](float degrees) {
        // The step limit ends the loop if the arm stands still. The assertion after it leaves just
        // this lambda and not the test, so later checks still run when it fails.
        for (int i = 0; i < 1000 && arm->rotation() < degrees; ++i) step();
        ASSERT_GE(arm->rotation(), degrees) << "the arm stopped turning";
    };
    turnTo(80);
    EXPECT_TRUE(heard(shot).others.empty());
    turnTo(100);
    EXPECT_EQ(heard(shot).others, Others{arm});
    // A full turn further on, the arm has left the shot and come back. The angle has to go on past
    // 360 rather than wrap, or the loop would not reach 460.
    turnTo(360 + 100);
    EXPECT_EQ(heard(shot).others, (Others{arm, arm}));
}

// Game code that sets a position teleports: the jump is not swept. moveTo()
// is the way to move along a path of one's own and still touch what is between.
struct Jump {
    const char* name;
    bool withMoveTo;
    // Where the shot is put after its first step. It then still flies one unit in the second step,
    // which is why stopping short of the clock can end in a contact.
    Vec2 to;
    bool touches;
};

class Jumps : public PhysicsWorld, public ::testing::WithParamInterface<Jump> {};

TEST_P(Jumps, TeleportIsNotSweptMoveToIs) {
    const Jump& j = GetParam();
    SceneObject* clock = circleTarget("clock", {0, 0}, 0.1f);
    // At 50 units a second the shot flies one unit a step. The radii add up to 0.15, so a path
    // must come that near to x = 0 to touch.
    SceneObject* shot = mover("shot", {-3, 0}, 0.05f, {50, 0});
    step();  // to x = -2
    ASSERT_NEAR(shot->position().x, -2, 1e-4f);

    // A teleport to 2 leaves just the flight from 2 to 3, which misses; one to -1 leaves the
    // flight from -1 to 0, which hits. moveTo(2) adds the way from -2 to 2, across the clock,
    // while moveTo(-1.5) followed by the flight ends at -0.5 and misses.
    if (j.withMoveTo)
        body(shot).moveTo(j.to);
    else
        shot->setPosition({j.to, 0});
    step();
    EXPECT_EQ(heard(shot).others, j.touches ? Others{clock} : Others{});
    // Either way the body goes on from where it was put.
    EXPECT_NEAR(shot->position().x, j.to.x + 50 * stepTime(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Moves, Jumps,
                         ::testing::Values(Jump{"TeleportPastTheClock", false, {2, 0}, false},
                                           Jump{"TeleportShortOfTheClockThenFlyIn", false, {-1, 0}, true},
                                           Jump{"MoveToPastTheClock", true, {2, 0}, true},
                                           Jump{"MoveToShortOfTheClock", true, {-1.5f, 0}, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A shot ends at its first contact: it switches itself, or its trigger, off
// when it hears one.
enum class Stop { No, Deactivate, DisableTrigger };

// Acts from inside onTrigger, while other contacts of the same step may still be waiting to be
// told. Those must then be dropped for both sides.
struct StopsAtFirst : Component {
    Stop how = Stop::Deactivate;
    void onTrigger(SceneObject&) override {
        if (how == Stop::Deactivate) object().setActive(false);
        if (how == Stop::DisableTrigger) object().getComponent<CircleTrigger>()->setEnabled(false);
    }
};

struct Crossing {
    const char* name;
    float direction;  // +1 or -1 along x
    Stop stop;
};

class Crossings : public PhysicsWorld, public ::testing::WithParamInterface<Crossing> {};

TEST_P(Crossings, SeveralInOneStepComeInPathOrder) {
    const Crossing& c = GetParam();
    // Made far end first, so that hierarchy order is not path order.
    SceneObject* far = circleTarget("far", {0.8f * c.direction, 0}, 0.05f);
    SceneObject* mid = circleTarget("mid", {0.5f * c.direction, 0}, 0.05f);
    SceneObject* near = circleTarget("near", {0.2f * c.direction, 0}, 0.05f);
    // The radii add up to 0.1, so the shot reaches near, mid and far after 0.1, 0.4 and 0.7 of its
    // one-unit path. All three contacts fall into a single step and have to be put in order by how
    // far along they lie.
    SceneObject* shot = mover("shot", {0, 0}, 0.05f, {c.direction / stepTime(), 0});  // one unit in one step
    if (c.stop != Stop::No) shot->addComponent<StopsAtFirst>()->how = c.stop;
    step();
    if (c.stop != Stop::No) {
        EXPECT_EQ(heard(shot).others, Others{near});
        // The targets behind the first must not hear of the shot either, although its path for
        // this step crosses them.
        EXPECT_TRUE(heard(mid).others.empty());
        EXPECT_TRUE(heard(far).others.empty());
    } else {
        EXPECT_EQ(heard(shot).others, (Others{near, mid, far}));
        EXPECT_EQ(heard(far).others, Others{shot});
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Crossings,
                         ::testing::Values(Crossing{"Right", 1, Stop::No}, Crossing{"Left", -1, Stop::No},
                                           Crossing{"RightStoppingAtFirst", 1, Stop::Deactivate},
                                           Crossing{"LeftStoppingAtFirst", -1, Stop::Deactivate},
                                           Crossing{"RightSwitchingTriggerOff", 1, Stop::DisableTrigger}),
                         [](const auto& row) { return std::string(row.param.name); });

// Bad trigger values are told once and touch nothing; fixed, they work.
struct BadShape {
    const char* name;
    std::function<void(SceneObject*)> add;
    // Changes the values of the trigger that add made, so the physics must take another look at a
    // shape it had turned down.
    std::function<void(SceneObject*)> fix;
};

class BadShapes : public PhysicsWorld, public ::testing::WithParamInterface<BadShape> {};

TEST_P(BadShapes, AreReportedOnceAndTouchNothingUntilFixed) {
    SceneObject* wall = object("wall", {0, 0});
    GetParam().add(wall);
    // Off the origin, but well inside each of the shapes that the rows end with, the smallest of
    // which reaches 0.5 from the wall's centre.
    SceneObject* shot = mover("shot", {0.1f, 0.1f}, 0.05f);
    step(5);
    EXPECT_TRUE(heard(shot).others.empty());
    EXPECT_EQ(physics.triggerCount(), 1u);  // the shot's own
    int told = 0;
    // Counts the log lines that name the object in quotes. Five steps with the same bad values
    // must leave one line, not five.
    for (const std::string& line : world.log().lines())
        if (line.find("'wall'") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);

    GetParam().fix(wall);
    step();
    EXPECT_EQ(heard(shot).others, Others{wall});
}

void polygon(SceneObject* o, std::vector<Vec2> pts) { o->addComponent<PolygonTrigger>()->points = std::move(pts); }
// Needs the PolygonTrigger that polygon() added, and replaces its points with a valid square of
// side 2 around the object.
void square(SceneObject* o) { o->getComponent<PolygonTrigger>()->points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}; }

INSTANTIATE_TEST_SUITE_P(
    Values, BadShapes,
    ::testing::Values(BadShape{"CircleRadiusZero", [](SceneObject* o) { o->addComponent<CircleTrigger>()->radius = 0; },
                               [](SceneObject* o) { o->getComponent<CircleTrigger>()->radius = 0.5f; }},
                      BadShape{"CircleRadiusNegative",
                               [](SceneObject* o) { o->addComponent<CircleTrigger>()->radius = -1; },
                               [](SceneObject* o) { o->getComponent<CircleTrigger>()->radius = 0.5f; }},
                      BadShape{"BoxWithoutWidth",
                               [](SceneObject* o) {
                                   o->addComponent<BoxTrigger>()->size = {0, 1};
                               },
                               [](SceneObject* o) {
                                   o->getComponent<BoxTrigger>()->size = {1, 1};
                               }},
                      BadShape{"PolygonOfTwoPoints",
                               [](SceneObject* o) {
                                   polygon(o, {{0, 0}, {1, 1}});
                               },
                               square},
                      BadShape{"PolygonOfNinePoints",
                               [](SceneObject* o) {
                                   std::vector<Vec2> pts;
                                   pts.reserve(9);
                                   // Steps of 40 degrees spread nine points evenly over the full
                                   // turn, so the outline is convex and has area. Its count is
                                   // what rules it out, since a Box2D polygon holds at most eight
                                   // points.
                                   for (int i = 0; i < 9; ++i) pts.push_back(directionFromDegrees(40.0f * float(i)));
                                   polygon(o, pts);
                               },
                               square},
                      BadShape{"PolygonNotConvex",
                               [](SceneObject* o) {
                                   // The point (0, 0) dents the right side of an otherwise valid
                                   // square.
                                   polygon(o, {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}});
                               },
                               square},
                      BadShape{"PolygonCrossingItself",
                               [](SceneObject* o) {
                                   // The four corners of a square in the wrong order: the first
                                   // and third sides cross at the origin. Looking at the points
                                   // without their order would accept them.
                                   polygon(o, {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}});
                               },
                               square},
                      BadShape{"PolygonWithoutArea",
                               [](SceneObject* o) {
                                   // Three points on one line: enough in number, but with nothing
                                   // between them.
                                   polygon(o, {{-1, -1}, {0, 0}, {1, 1}});
                               },
                               square},
                      BadShape{"PolygonPointNotANumber",
                               [](SceneObject* o) {
                                   // Comparisons with a NaN are false, so a check that merely asks
                                   // whether a value is too small would let this point through.
                                   polygon(o, {{-1, -1}, {1, -1}, {0, std::nanf("")}});
                               },
                               square}),
    [](const auto& row) { return std::string(row.param.name); });

// A trigger that stands still keeps its shape from step to step without it being worked
// out again; any change to what the shape comes from reaches it in the next step, whether
// the trigger's own values change in place or an object above it moves or grows.
struct StillChange {
    const char* name;
    std::function<void(SceneObject* holder, SceneObject* target)> make;    // out of reach of the shot
    std::function<void(SceneObject* holder, SceneObject* target)> change;  // then into reach
};

class StillTriggers : public PhysicsWorld, public ::testing::WithParamInterface<StillChange> {};

TEST_P(StillTriggers, AChangeToWhatTheShapeComesFromReachesIt) {
    SceneObject* holder = world.createObject("holder");
    SceneObject* target = object("target", {2, 0}, holder);
    GetParam().make(holder, target);
    SceneObject* shot = mover("shot", {0, 0}, 0.05f);
    // Five steps give the physics time to settle on a shape for the resting trigger. The change
    // that follows must then replace that shape within a single step.
    step(5);
    ASSERT_TRUE(heard(shot).others.empty());
    GetParam().change(holder, target);
    step();
    EXPECT_EQ(heard(shot).others, Others{target});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StillTriggers,
    ::testing::Values(
        StillChange{"CircleRadius",
                    [](SceneObject*, SceneObject* target) { target->addComponent<CircleTrigger>()->radius = 1; },
                    [](SceneObject*, SceneObject* target) { target->getComponent<CircleTrigger>()->radius = 2.5f; }},
        StillChange{"CircleOffset",
                    [](SceneObject*, SceneObject* target) { target->addComponent<CircleTrigger>()->radius = 1; },
                    [](SceneObject*, SceneObject* target) {
                        // The offset of -2 cancels the target's x of 2 and brings the circle's
                        // centre onto the shot.
                        target->getComponent<CircleTrigger>()->offset = {-2, 0};
                    }},
        StillChange{"BoxAngle",
                    [](SceneObject*, SceneObject* target) {
                        auto* b = target->addComponent<BoxTrigger>();
                        b->size = {4.5f, 0.5f};
                        // Upright, the bar covers x from 1.75 to 2.25. Lying flat at angle 0 it
                        // covers -0.25 to 4.25 and holds the shot.
                        b->angle = 90;
                    },
                    [](SceneObject*, SceneObject* target) { target->getComponent<BoxTrigger>()->angle = 0; }},
        StillChange{"BoxSize",
                    [](SceneObject*, SceneObject* target) {
                        target->addComponent<BoxTrigger>()->size = {1, 1};
                    },
                    [](SceneObject*, SceneObject* target) {
                        // The left edge goes from 2 - 0.5 = 1.5 to 2 - 2.25 = -0.25, past the
                        // shot.
                        target->getComponent<BoxTrigger>()->size = {4.5f, 1};
                    }},
        StillChange{"PolygonPointInPlace",
                    [](SceneObject*, SceneObject* target) {
                        target->addComponent<PolygonTrigger>()->points = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
                    },
                    [](SceneObject*, SceneObject* target) {
                        // Writes one element inside the vector, so neither its size nor its
                        // storage changes and a new value is the sole sign. In the world this
                        // corner moves from (1, -1) to (-0.5, 0), and the outline stays convex
                        // with the shot inside.
                        target->getComponent<PolygonTrigger>()->points[3] = {-2.5f, 0};
                    }},
        StillChange{"ParentMoved",
                    [](SceneObject*, SceneObject* target) { target->addComponent<CircleTrigger>()->radius = 1; },
                    [](SceneObject* holder, SceneObject*) {
                        holder->setLocalPosition({-2, 0, 0});
                    }},
        StillChange{"ParentTurned",
                    [](SceneObject* holder, SceneObject* target) {
                        target->addComponent<CircleTrigger>()->radius = 1.2f;
                        // With the holder at the origin, half a turn would leave the target as far
                        // from the shot as before. From x = 1 it swings the target from 3 to -1,
                        // where a radius of 1.2 reaches the shot.
                        holder->setLocalPosition({1, 0, 0});  // the target 3 from the shot
                    },
                    [](SceneObject* holder, SceneObject*) { holder->setLocalRotation(180); }},
        StillChange{"ParentScaled",
                    [](SceneObject*, SceneObject* target) { target->addComponent<CircleTrigger>()->radius = 1; },
                    [](SceneObject* holder, SceneObject*) {
                        // The target comes to x = 0.5 and its radius grows to 2. The smaller
                        // factor would give a radius of 0.25, which falls short of the shot.
                        holder->setLocalScale({0.25f, 2, 1});  // nearer, and as large as its larger side
                    }},
        StillChange{"MovedUnderAnotherParent",
                    [](SceneObject*, SceneObject* target) { target->addComponent<CircleTrigger>()->radius = 1; },
                    [](SceneObject*, SceneObject* target) {
                        SceneObject* other = target->world().createObject("other");
                        other->setLocalPosition({-2, 0, 0});
                        // The target's own values stay as they are: its local x of 2 is now
                        // counted from -2, which puts it on the shot.
                        target->setParent(other, false);
                    }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Contacts, ScaledToNothingIsQuietAndComesBack) {
    SceneObject* clock = circleTarget("clock", {0, 0}, 10);
    clock->setLocalScale({0, 0, 1});  // a clock popping in starts at scale 0
    SceneObject* shot = mover("shot", {0.2f, 0}, 0.05f);
    step(3);
    // A scale of zero is not treated like a bad radius: nothing touches, but nothing is logged
    // either. At scale 0.05 the radius is 10 * 0.05 = 0.5, which holds the shot at 0.2.
    EXPECT_TRUE(heard(shot).others.empty());
    EXPECT_TRUE(world.log().lines().empty());
    clock->setLocalScale({0.05f, 0.05f, 1});
    step();
    EXPECT_EQ(heard(shot).others, Others{clock});
}

using Queries = PhysicsWorld;

TEST_F(Queries, OverlapCircleListsEachTouchedObjectOnceInHierarchyOrder) {
    SceneObject* a = circleTarget("a", {0, 0}, 0.3f);
    SceneObject* b = circleTarget("b", {0.4f, 0}, 0.3f);
    box(b, {0.2f, 0.2f});  // two triggers on one object
    SceneObject* off = circleTarget("off", {0.2f, 0}, 0.3f);
    off->getComponent<CircleTrigger>()->setEnabled(false);
    circleTarget("far", {3, 0}, 0.3f);

    // The probe lies 0.2 from the centres of both a and b, within their radius of 0.3. The circle
    // of off is centred on the probe but is disabled, and far is out of reach.
    EXPECT_EQ(physics.overlapCircle({0.2f, 0}, 0.05f), (Others{a, b}));
    EXPECT_EQ(physics.overlapCircle({0.2f, 0}, 0.05f, a), Others{b});
    EXPECT_TRUE(physics.overlapCircle({1.5f, 0}, 0.05f).empty());
}

TEST_F(Queries, SeeTheSceneAsItIsWithoutWaitingForAStep) {
    SceneObject* clock = circleTarget("clock", {0, 0}, 0.2f);
    step();
    // Moved and grown after the last step, so the physics has to take up both changes when asked.
    // The clock now reaches from 4.6 to 5.4; at its old size it would end at 5.2 and the probe at
    // 5.42 would miss it.
    clock->setPosition({5, 0, 0});
    clock->setLocalScale({2, 2, 1});
    EXPECT_TRUE(physics.overlapCircle({0, 0}, 0.05f).empty());
    EXPECT_EQ(physics.overlapCircle({5.42f, 0}, 0.05f), Others{clock});
    SceneObject* fresh = circleTarget("fresh", {-5, 0}, 0.2f);
    // Made after the last step, this object has not been through one at all, yet the cast must
    // find it.
    EXPECT_EQ(physics.castCircle({0, 0}, {-10, 0}, 0.05f).object, fresh);
}

struct Cast {
    const char* name;
    Vec2 from, to;
    float radius;
    // The part of the way from start to end at which the moving circle first touches: 0 if it
    // touches at the start.
    float fraction;  // expected, from the geometry; negative: no hit
};

class Casts : public PhysicsWorld, public ::testing::WithParamInterface<Cast> {};

// Targets: a circle of radius 0.5 at (4, 0), and a 1 x 1 box at (0, 4).
TEST_P(Casts, FirstHitAndFraction) {
    const Cast& c = GetParam();
    SceneObject* circle = circleTarget("circle", {4, 0}, 0.5f);
    SceneObject* square = object("square", {0, 4});
    box(square, {1, 1});
    CastHit hit = physics.castCircle(c.from, c.to, c.radius);
    // A miss still has a fraction of 1, meaning that the whole path is free, so a caller can use
    // it without asking for a hit first.
    if (c.fraction < 0) {
        EXPECT_FALSE(hit);
        EXPECT_EQ(hit.fraction, 1.0f);
        return;
    }
    ASSERT_TRUE(hit);
    // Tells the expected target from the direction of the path: the rows aimed at the circle run
    // along x and those aimed at the box along y. A row in another direction would need another
    // rule.
    EXPECT_EQ(hit.object, c.to.x > c.to.y ? circle : square);
    // Boxes carry a skin of 0.001 units from Box2D.
    const float length = (c.to - c.from).length();
    // The tolerance is 0.0015 units of distance, divided by the length because fractions are
    // compared. On a path of 8 units that is about 0.0002.
    EXPECT_NEAR(hit.fraction, c.fraction, 0.0015f / length);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Casts,
    ::testing::Values(Cast{"CircleHeadOn", {0, 0}, {8, 0}, 0.1f, (4 - 0.6f) / 8},
                      Cast{"CircleGlancing", {0, 0.5f}, {8, 0.5f}, 0.1f, (4 - std::sqrt(0.36f - 0.25f)) / 8},
                      Cast{"CirclePassedBeside", {0, 0.61f}, {8, 0.61f}, 0.1f, -1},
                      Cast{"CircleOutOfReach", {0, 0}, {3, 0}, 0.1f, -1},
                      Cast{"StartsInsideTheCircle", {4.2f, 0}, {8, 0}, 0.1f, 0},
                      Cast{"BoxFace", {0, 0}, {0, 8}, 0.2f, (3.5f - 0.2f) / 8},
                      Cast{"BoxCorner", {0.6f, 0}, {0.6f, 8}, 0.2f, (3.5f - std::sqrt(0.04f - 0.01f)) / 8},
                      Cast{"BoxPassedBeside", {0.71f, 0}, {0.71f, 8}, 0.2f, -1},
                      Cast{"RayWithoutRadius", {0, 0}, {0, 8}, 0, 3.5f / 8}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Queries, CastLeavesOutTheIgnoredObject) {
    SceneObject* from = circleTarget("from", {0, 0}, 0.5f);
    SceneObject* next = circleTarget("next", {3, 0}, 0.5f);
    EXPECT_EQ(physics.castCircle({0, 0}, {10, 0}, 0.1f).object, from);
    // The cast starts at the centre of from, which would otherwise end it at once. With that
    // object left out it runs on to next, where the radii add up to 0.6: (3 - 0.6) / 10 = 0.24.
    CastHit hit = physics.castCircle({0, 0}, {10, 0}, 0.1f, from);
    EXPECT_EQ(hit.object, next);
    EXPECT_NEAR(hit.fraction, (3 - 0.6f) / 10, 1e-5f);
}

TEST(PhysicsWithoutWorld, LearnsItsWorldAtTheFirstStep) {
    World world;
    PhysicsSystem physics;
    world.addSystem(&physics);
    SceneObject* clock = world.createObject("clock");
    clock->addComponent<CircleTrigger>()->radius = 0.5f;
    // Before the first step the system does not know which world to look at, so the query finds
    // nothing even though the clock lies on the spot.
    EXPECT_TRUE(physics.overlapCircle({0, 0}, 0.1f).empty());
    world.step(world.time().fixedDeltaTime);
    EXPECT_EQ(physics.overlapCircle({0, 0}, 0.1f), std::vector<SceneObject*>{clock});
    // The world was handed a plain pointer, and physics, declared after world, is destroyed before
    // it. Taking the system out first keeps the world from holding a pointer to something already
    // gone.
    world.removeSystem(&physics);
}

}  // namespace
