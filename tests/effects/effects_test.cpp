// The burst where a clock disappears, the shot's trail and the pulsing light.
#include <gtest/gtest.h>

#include "effects/effects.h"
#include "engine/render/sprite_view.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "tests/common/scene_fixture.h"

using testing_support::SceneFixture;

namespace {

class EffectsTest : public SceneFixture {
protected:
    LevelControl* control() { return game->scene.play.control; }
    eng::SceneObject* clock(std::size_t i) { return control()->object().child(i); }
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
    EXPECT_FLOAT_EQ(burst->localScale().x, 2);  // 40 x the clock's 0.05: as wide as the bubble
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
    auto* pop = burst->getComponent<bubbleBurstParticleDestroy>();
    pop->animationImages = {"burst_3"};
    burst->getComponent<eng::SpriteView>()->sprite = "burst_3";
    c->setActive(false);
    seconds(0.7);
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_EQ(burst->getComponent<eng::SpriteView>()->sprite, "burst_3");
}

TEST_F(EffectsTest, EachShotTakesOneFreshTrailAlong) {
    build();
    startLevel(3);
    Pont* point = game->scene.play.point;
    control()->InputControl();
    eng::SceneObject* trail = find("Engine(Clone)");
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->parent(), &point->object());
    // A hit leaves the trail behind for 0.2 s; a new shot meanwhile replaces it.
    trail->setParent(nullptr, true);
    game->world.destroy(trail, 0.2);
    point->object().setActive(false);
    control()->InputControl();
    frames(1);
    int trails = 0;
    for (auto& o : game->world.root().children()) trails += o->name() == "Engine(Clone)" ? 1 : 0;
    for (auto& o : point->object().children()) trails += o->name() == "Engine(Clone)" ? 1 : 0;
    EXPECT_EQ(trails, 1);
    EXPECT_EQ(find("Engine(Clone)")->parent(), &point->object());
}

TEST_F(EffectsTest, TheLightBreathesInStepsOfFiveThousandths) {
    build();
    auto* light = find("sunrays")->getComponent<sunrays>();
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        light->onPhysicsStep(0.02f);
        seen.push_back(light->alpha);
    }
    EXPECT_NEAR(seen[2] - seen[1], 0.005f, 1e-6);
    light->alpha = 1.0f;
    light->up = true;
    light->onPhysicsStep(0.02f);
    EXPECT_FALSE(light->up);  // passed 1 by less than a step, now dimming
    EXPECT_NEAR(light->sprite->color.a, 1.005f, 1e-5);
}

}  // namespace
