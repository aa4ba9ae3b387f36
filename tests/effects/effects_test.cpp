// The burst where a clock disappears, the shot's trail and the pulsing light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/effects.h"
#include "engine/render/sprite_view.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

class EffectsTest : public SceneFixture {
protected:
    eng::SceneObject* clock(std::size_t i) { return control().object().child(i); }
};

TEST_F(EffectsTest, AHiddenClockBurstsWhereItStoodAndTheBurstComesBack) {
    build();
    startLevel(3);
    eng::SceneObject* c = clock(0);
    c->setLocalScale({0.05f, 0.05f, 0});
    eng::SceneObject* burst = c->findChild("burst");
    ASSERT_NE(burst, nullptr);
    eng::Vec3 at = c->position();
    c->getComponent<ClockControl>()->DestroyClock();
    EXPECT_EQ(burst->parent(), nullptr);  // free of the hidden clock
    EXPECT_TRUE(burst->activeInHierarchy());
    // 40 x the clock's 0.05 under the clock, so 2 x 0.05 in the world; free of it, the same.
    EXPECT_FLOAT_EQ(burst->lossyScale().x, 0.1f);
    EXPECT_FLOAT_EQ(burst->lossyScale().y, 0.1f);
    EXPECT_NEAR(burst->position().x, at.x, 1e-5);
    EXPECT_NEAR(burst->position().y, at.y, 1e-5);
    auto* frames = burst->getComponent<eng::SpriteView>();
    seconds(0.3);
    EXPECT_EQ(frames->sprite, "burst_7");  // one frame a rendered frame, then the last one held
    seconds(0.6);
    EXPECT_EQ(burst->parent(), c);  // back under its clock, ready for the next time
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_EQ(frames->sprite, "burst_0");
}

TEST_F(EffectsTest, ABurstWithOneFrameShowsItTheWholeTime) {
    build();
    startLevel(3);
    eng::SceneObject* c = clock(1);
    eng::SceneObject* burst = c->findChild("burst");
    auto* pop = burst->getComponent<BurstParticleDestroy>();
    pop->animationImages = {"burst_3"};
    burst->getComponent<eng::SpriteView>()->sprite = "burst_3";
    c->setActive(false);
    seconds(0.7);
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_EQ(burst->getComponent<eng::SpriteView>()->sprite, "burst_3");
}

TEST_F(EffectsTest, AHitLeavesTheTrailForAMomentAndTheNextShotTakesAFreshOne) {
    writeLayout(
        3, R"([{"p":[-4,0,0,0],"s":[0,40,0,40]},{"p":[4,0,0,0],"s":[0,40,0,40]},{"p":[0,0,3,0],"s":[0,40,0,40]}])");
    build();
    startLevel(3);
    ShotPoint* point = game->scene.play.point;
    // Aim the hand at another clock so that the shot lands.
    ClockControl* from = point->currentClock;
    eng::SceneObject* target = nullptr;
    for (auto& c : control().object().children())
        if (c->activeSelf() && c.get() != &from->object()) target = c.get();
    ASSERT_NE(target, nullptr);
    eng::Vec2 d = target->position().xy() - from->object().position().xy();
    from->hand()->setLocalRotation(std::atan2(d.y, d.x) * eng::kRadToDeg - 90.0f);
    from->_speed = 0;
    control().InputControl();
    eng::SceneObject* trail = find("Engine(Clone)");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->parent(), &point->object());  // it travels with the shot
    for (int f = 0; f < 200 && point->object().activeSelf(); ++f) frames(1);
    ASSERT_EQ(point->currentClock, target->getComponent<ClockControl>());
    eng::ObjectRef left(trail);
    EXPECT_TRUE(left);
    EXPECT_EQ(trail->parent(), nullptr);  // left behind where the shot landed
    // Firing again before its 0.2 s are up replaces it at once.
    control().InputControl();
    frames(1);
    EXPECT_FALSE(left);
    int trails = 0;
    for (auto& o : game->world.root().children()) trails += o->name() == "Engine(Clone)" ? 1 : 0;
    for (auto& o : point->object().children()) trails += o->name() == "Engine(Clone)" ? 1 : 0;
    EXPECT_EQ(trails, 1);
    EXPECT_EQ(find("Engine(Clone)")->parent(), &point->object());
}

TEST_F(EffectsTest, TheLightRisesAndFallsOneStepAPhysicsStepUnclamped) {
    build();
    auto* light = find("sunrays")->getComponent<Sunrays>();
    // Two hundred steps of 0.005 bring it to 1; the next passes 1 and turns it round.
    std::vector<float> seen;
    for (int step = 0; step < 203; ++step) {
        frames(1);  // a 1/60 s frame holds zero or one step of 0.02 s
        if (seen.empty() || light->alpha != seen.back()) seen.push_back(light->alpha);
    }
    ASSERT_GE(seen.size(), 160u);
    for (std::size_t i = 1; i < 150; ++i) EXPECT_NEAR(seen[i] - seen[i - 1], 0.005f, 1e-5) << i;
    // Run on to the turn: the highest value is just above 1, reached on the way up.
    float highest = 0;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        highest = std::max(highest, light->alpha);
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_LT(highest, 1.0f + 0.0051f);
    EXPECT_FALSE(light->up);
    EXPECT_LT(light->alpha, highest);
    EXPECT_FLOAT_EQ(light->sprite->color.a, light->alpha);
}

}  // namespace
