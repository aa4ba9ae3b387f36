/*
 * Checks what a World runs as time passes: routines, delayed calls and physics steps, and besides
 * them trigger hooks, animator triggers, the random source and the camera mapping. The timed tests
 * put a small counting component on an object, let frames pass with step() or runFrames() and read
 * the counters. Routines and physics steps go by game time, so timeScale slows or halts them while
 * unscaled time runs on.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/animator.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

struct Ticker : Component {
    int ticks = 0;
    bool finished = false;
    // Sets finished only after the last wait, which tells a routine that ran to its end from one
    // stopped on the way.
    Routine count(int n) {
        for (int i = 0; i < n; ++i) {
            co_await waitSeconds(1.0);
            ++ticks;
        }
        finished = true;
    }
    // The third tick must not come, so a total of two shows where the routine was cut off.
    Routine stopsItself() {
        co_await nextFrame();
        ++ticks;
        stopAllRoutines();
        ++ticks;  // runs on to the next wait, then never resumes
        co_await nextFrame();
        ++ticks;
    }
};

struct Stepper : Component {
    int physics = 0;
    void onPhysicsStep(float dt) override {
        // A step is handed the fixed time, not the length of the frame it runs in.
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++physics;
    }
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST(Routines, WaitSecondsFollowsScaledGameTime) {
    World w;
    auto* t = w.createObject("t")->addComponent<Ticker>();
    t->startRoutine(t->count(3));
    // 59 frames make 59/60 s, just short of the first wait.
    w.runFrames(59, kFrame);
    EXPECT_EQ(t->ticks, 0);
    w.step(kFrame);
    EXPECT_EQ(t->ticks, 1);  // exactly one second of frames
    w.time().timeScale = 0;
    w.runFrames(600, kFrame);
    EXPECT_EQ(t->ticks, 1);  // paused time does not count
    w.time().timeScale = 1;
    w.runFrames(120, kFrame);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routines, StoppedByStopAllAndByDeactivation) {
    World w;
    auto* o = w.createObject("t");
    auto* t = o->addComponent<Ticker>();
    t->startRoutine(t->count(5));
    w.runFrames(61, kFrame);
    EXPECT_EQ(t->ticks, 1);
    // Going inactive ends the routine for good: coming back does not revive it, so five more
    // seconds of frames add no tick.
    o->setActive(false);
    o->setActive(true);
    w.runFrames(300, kFrame);
    EXPECT_EQ(t->ticks, 1);

    t->startRoutine(t->stopsItself());
    w.runFrames(5, kFrame);
    EXPECT_EQ(t->ticks, 3);  // +2: stopping itself lets it run to its next wait only
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routines, CannotStartOnAnInactiveObject) {
    World w;
    auto* o = w.createObject("t", nullptr, false);
    auto* t = o->addComponent<Ticker>();
    // Leaves no routine in the world, so none is left waiting for the object to become active.
    t->startRoutine(t->count(1));
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(DelayedCalls, ScheduleIsPendingAndCancel) {
    World w;
    auto* t = w.createObject("t")->addComponent<Ticker>();
    int calls = 0;
    t->schedule("go", 0.5, [&] { ++calls; });
    t->schedule("other", 0.5, [&] { calls += 10; });
    EXPECT_TRUE(t->isPending("go"));
    t->cancel("other");
    EXPECT_FALSE(t->isPending("other"));
    // 29 frames make about 0.483 s and two more about 0.517 s, so the check does not hang on
    // rounding at the frame that lands on 0.5 s.
    w.runFrames(29, kFrame);
    EXPECT_EQ(calls, 0);
    w.runFrames(2, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->isPending("go"));
}

TEST(Time, FixedStepsGatherGameTimeAndStopAtScaleZero) {
    World w;
    auto* s = w.createObject("s")->addComponent<Stepper>();
    w.runFrames(60, kFrame);  // one second: 50 steps of 0.02 s
    EXPECT_EQ(s->physics, 50);
    w.time().timeScale = 0;
    w.runFrames(60, kFrame);
    EXPECT_EQ(s->physics, 50);
    w.time().timeScale = 0.5f;
    // At half scale this second of frames is half a second of game time: 25 more steps, 75 in all.
    w.runFrames(60, kFrame);
    EXPECT_EQ(s->physics, 75);
    EXPECT_NEAR(w.time().unscaledTime, 3.0, 1e-4);
    // The three runs of one second count as 1, 0 and 0.5 s of game time.
    EXPECT_NEAR(w.time().time, 1.5, 1e-4);
}

TEST(RandomSource, RangesAndSeeds) {
    Random a(7), b(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = a.range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);  // top is exclusive
        seen.insert(v);
        EXPECT_EQ(v, b.range(0, 5));
        float f = a.range(2.0f, 3.0f);
        // Drawn only to keep b in step with a; without it the two would be at different places in
        // the same sequence by the next round.
        b.range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty range gives its lower end.
    EXPECT_EQ(a.range(3, 3), 3);
}

TEST(CameraMapping, ScreenAndWorldRoundTrip) {
    Camera c;
    c.pixelWidth = 1920;
    c.pixelHeight = 1080;
    Vec2 centre = c.screenToWorld({960, 540});
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    // Screen y runs downwards, so the top is 0. The corner lies half the view's height above the
    // centre, 5 units, and 5 * 16 / 9, about 8.89, to the right.
    Vec2 topRight = c.screenToWorld({1920, 0});
    EXPECT_NEAR(topRight.x, 5 * 16.0f / 9.0f, 1e-4);
    EXPECT_NEAR(topRight.y, 5, 1e-5);
    Vec2 back = c.worldToScreen({1.5f, -2});
    Vec2 again = c.screenToWorld(back);
    EXPECT_NEAR(again.x, 1.5f, 1e-4);
    EXPECT_NEAR(again.y, -2, 1e-4);
}

// One contact calls the hook on every component of both objects, each time with the object on the
// other side.
TEST(Triggers, EveryComponentOfBothObjectsHearsTheContact) {
    struct Hear : Component {
        SceneObject* other = nullptr;
        void onTrigger(SceneObject& o) override { other = &o; }
    };
    World w;
    auto* a = w.createObject("a");
    auto* b = w.createObject("b");
    auto* a1 = a->addComponent<Hear>();
    auto* a2 = a->addComponent<Hear>();
    auto* b1 = b->addComponent<Hear>();
    w.triggerContact(*a, *b);
    EXPECT_EQ(a1->other, b);
    EXPECT_EQ(a2->other, b);
    EXPECT_EQ(b1->other, a);
}

TEST(AnimatorTriggers, PlayTheRegisteredClip) {
    World w;
    auto* o = w.createObject("o");
    auto* an = o->addComponent<Animator>();
    int played = 0;
    an->addClip("start", [&](Animator&) -> Routine {
        ++played;
        co_return;
    });
    an->setTrigger("start");
    // No clip has this name: the trigger is still remembered as the last one, but nothing plays.
    an->setTrigger("other");
    EXPECT_EQ(played, 1);
    EXPECT_EQ(an->triggerCount("start"), 1);
    EXPECT_EQ(an->lastTrigger(), "other");
}
