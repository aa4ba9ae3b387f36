// Clocks and layouts on the real clock template: hand speeds and angles, the
// survival re-roll, the two looks, and loading layouts into containers of any size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/sprite_view.h"
#include "engine/resources/text_assets.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "progress/keys.h"
#include "scene/game.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

// The clocks are the children of the control's object, so an index here is a place in that list. A
// clock that the current layout does not use stays in the list switched off, which is why tests
// check activity as well as the child count.
class ClockTest : public SceneFixture {
protected:
    LevelControl* control() { return game->scene.play.control; }
    ClockControl* clockAt(std::size_t i) { return control()->object().child(i)->getComponent<ClockControl>(); }
    void showPlay() { control()->object().setActive(true); }
    // Counts by each clock's own flag.
    std::size_t activeClocks() {
        std::size_t n = 0;
        for (auto& c : control()->object().children()) n += c->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(ClockTest, HandSpeedsFollowTheRangeAndTheHandUpgrade) {
    struct Case {
        float minSpeed, maxSpeed;
        int arrowSpeed;
        float posLo, posHi, negLo, negHi;
    };
    // Each band is four times the speed range, once per turning direction, less 3 for each step of
    // the upgrade. With range 10 to 20 and arrowSpeed 4, 40..80 becomes 28..68 and -80..-40
    // becomes -92..-52. With range 1 to 2, 4..8 less 12 is -8..-4, so both bands are negative.
    const Case cases[] = {
        {10, 20, 0, 40, 80, -80, -40},
        {10, 20, 4, 28, 68, -92, -52},
        {1, 2, 4, -8, -4, -20, -16},  // slow clocks turn the other way under the upgrade
    };
    build();
    showPlay();
    control()->instantiateObject(1);
    ClockControl* clock = clockAt(0);
    for (const auto& c : cases) {
        // The upgrade is read whenever a clock draws a new speed.
        store().setInt(keys::arrowSpeed, c.arrowSpeed);
        clock->randomSpeed = {c.minSpeed, c.maxSpeed};
        // These count the two bands, not the sign of the speed: in the last case both bands lie
        // below zero. An even draw gives about 200 of each in 400, so the floor of 120 leaves wide
        // room for chance while still catching a draw that favours one band.
        int ups = 0, downs = 0;
        for (int i = 0; i < 400; ++i) {
            clock->RandomAngle();
            float s = clock->_speed;
            bool first = s >= c.posLo - 1e-3f && s <= c.posHi + 1e-3f;
            bool second = s >= c.negLo - 1e-3f && s <= c.negHi + 1e-3f;
            ASSERT_TRUE(first || second) << s << " with arrowSpeed " << c.arrowSpeed;
            (first ? ups : downs)++;
            // The hand is drawn at a whole degree, from 0 up to but not including 360.
            float angle = clock->hand()->localRotation();
            ASSERT_EQ(angle, std::floor(angle));
            ASSERT_GE(angle, 0);
            ASSERT_LT(angle, 360);
        }
        EXPECT_GT(ups, 120);
        EXPECT_GT(downs, 120);
    }
}

// One random offset is used for both axes, so x - y keeps its starting value of 1 - 2 = -1 while x
// stays within 0.1 of where it was.
TEST_F(ClockTest, SurvivalReRollJittersOnADiagonalAndScalesFromTheBase) {
    build();
    showPlay();
    control()->instantiateObject(1);
    ClockControl* clock = clockAt(0);
    clock->scaleBegin = {5, 5, 1};
    for (int i = 0; i < 200; ++i) {
        // The position is put back each round because the jitter starts from where the clock
        // stands; otherwise the offsets would add up and leave the range. The scale is not put
        // back, so staying in range for 200 rounds shows that it is taken from scaleBegin and not
        // from the last size.
        clock->object().setPosition({1, 2, 0});
        clock->randomSurvival(0.1f, nullptr);
        eng::Vec3 p = clock->object().position();
        ASSERT_NEAR(p.x - p.y, -1, 1e-4);
        ASSERT_GE(p.x, 0.9f - 1e-4f);
        ASSERT_LE(p.x, 1.1f + 1e-4f);
        eng::Vec3 s = clock->object().localScale();
        // The limits are 0.03 and 0.1 times scaleBegin: 5 * 0.03 = 0.15 and 5 * 0.1 = 0.5.
        ASSERT_GE(s.x, 0.15f - 1e-5f);
        ASSERT_LE(s.x, 0.5f + 1e-5f);
        ASSERT_EQ(s.x, s.y);
        ASSERT_EQ(s.z, 1);
    }
}

TEST_F(ClockTest, RestartAfterTheActiveLookKeepsTheHandColourOnly) {
    build();
    showPlay();
    control()->instantiateObject(1);
    ClockControl* clock = clockAt(0);
    clock->StartClock();
    EXPECT_TRUE(clock->clockData.isActive);
    EXPECT_EQ(clock->clockData.handSprite->sprite, "hand_active");
    eng::Color handColour = clock->clockData.handSprite->color;
    EXPECT_EQ(handColour, game->config.gameData.Clock);
    // Switched off by hand so that the check after Restart can tell that Restart turns it on
    // again.
    clock->clockData.collider->setEnabled(false);
    clock->Restart();
    EXPECT_FALSE(clock->clockData.isActive);
    EXPECT_EQ(clock->clockData.handSprite->sprite, "hand_idle");
    EXPECT_EQ(clock->clockData.handSprite->color, handColour);
    EXPECT_EQ(clock->clockData.intClock->color, (eng::Color{1, 1, 1, 1}));
    EXPECT_TRUE(clock->clockData.collider->enabled());
    EXPECT_EQ(clock->clockData.glow->getComponent<eng::SpriteView>()->color, (eng::Color{0.1f, 0.1f, 0.1f, 0.392f}));
}

// At 60 degrees a second, 60 frames make one second and 60 degrees. With timeScale at 0 the same
// number of frames must add nothing.
TEST_F(ClockTest, HandsTurnWithScaledTimeOnly) {
    build();
    showPlay();
    control()->instantiateObject(1);
    ClockControl* clock = clockAt(0);
    clock->_speed = 60;
    clock->hand()->setLocalRotation(0);
    frames(60);
    EXPECT_NEAR(clock->hand()->localRotation(), 60, 0.5);
    game->world.time().timeScale = 0;
    frames(60);
    EXPECT_NEAR(clock->hand()->localRotation(), 60, 0.5);
}

TEST_F(ClockTest, LayoutsFillContainersOfAnySize) {
    const char* nine =
        R"([{"p":[-4,0,0,0],"s":[0,40,0,40]},{"p":[-3,0,1,0],"s":[0,40,0,40]},{"p":[-2,0,0,0],"s":[0,40,0,40]},
        {"p":[-1,0,1,0],"s":[0,40,0,40]},{"p":[0,0,0,0],"s":[0,40,0,40]},{"p":[1,0,1,0],"s":[0,40,0,40]},
        {"p":[2,0,0,0],"s":[0,40,0,40]},{"p":[3,0,1,0],"s":[0,40,0,40]},{"p":[4,0,0,0],"s":[0,40,0,40]}])";
    std::string fourteen = "[";
    // The x places run from -7 to 6, one clock per unit, so the last clock, child 13, stands at 6.
    for (int i = 0; i < 14; ++i)
        fourteen += std::string(i ? "," : "") + R"({"p":[)" + std::to_string(i - 7) + R"(,0,2,0],"s":[0,30,0,30]})";
    fourteen += "]";
    writeLayout(20, nine);
    writeLayout(21, fourteen);
    writeLayout(22, R"([{"p":[1,25,-2,-50],"s":[0,75,0,75]}])");
    build();
    showPlay();
    // Twelve clocks exist before the first load, so nine entries leave three over and fourteen
    // entries need two more. The container grows when it has to, and spare clocks are switched off
    // rather than removed.
    control()->instantiateObject(12);
    control()->Level = 20;
    ASSERT_TRUE(control()->GetData()) << control()->layoutError;
    EXPECT_EQ(control()->object().childCount(), 12u);
    EXPECT_EQ(activeClocks(), 9u);
    for (std::size_t i = 9; i < 12; ++i) EXPECT_FALSE(control()->object().child(i)->activeSelf());
    EXPECT_EQ(control()->CountClock, 9);

    control()->Level = 21;
    ASSERT_TRUE(control()->GetData()) << control()->layoutError;
    EXPECT_EQ(control()->object().childCount(), 14u);
    EXPECT_EQ(activeClocks(), 14u);
    EXPECT_NEAR(control()->object().child(13)->position().x, 6, 1e-4);

    struct Case {
        int bubbleScale;
        float scale;
    };
    // A position is a whole part and hundredths, so [1,25,-2,-50] is 1.25 and -2.50. A size part
    // of 75 is 75 / 500 = 0.15, and four steps of bubbleScale add 0.01. The setting is stored
    // before GetData, which works out the size as it loads.
    for (Case c : {Case{0, 0.15f}, Case{4, 0.16f}}) {
        store().setInt(keys::bubbleScale, c.bubbleScale);
        control()->Level = 22;
        ASSERT_TRUE(control()->GetData());
        eng::SceneObject* first = control()->object().child(0);
        EXPECT_NEAR(first->position().x, 1.25f, 1e-5);
        EXPECT_NEAR(first->position().y, -2.5f, 1e-5);
        EXPECT_NEAR(first->localScale().x, c.scale, 1e-5);
        EXPECT_NEAR(first->localScale().y, c.scale, 1e-5);
        EXPECT_EQ(first->localScale().z, 0);
    }
}

TEST_F(ClockTest, LoadingTheSameLevelTwiceKeepsPlacesAndRedrawsHands) {
    build();
    showPlay();
    control()->Level = 5;
    ASSERT_TRUE(control()->GetData());
    std::vector<eng::Vec3> places;
    std::vector<float> speeds;
    for (auto& c : control()->object().children()) {
        places.push_back(c->position());
        speeds.push_back(c->getComponent<ClockControl>()->_speed);
    }
    ASSERT_TRUE(control()->GetData());
    int sameSpeed = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Compared exactly, since both loads place the clocks from the same layout.
        EXPECT_EQ(control()->object().child(i)->position(), places[i]);
        sameSpeed += clockAt(i)->_speed == speeds[i] ? 1 : 0;
    }
    // Speeds are drawn at random, so a few may repeat by chance; the test asks just that not all
    // of them do.
    EXPECT_LT(sameSpeed, int(places.size()));
}

TEST_F(ClockTest, AMalformedLayoutMovesNoClock) {
    writeLayout(30, R"([{"p":[0,0,0,0],"s":[0,40,0,40]},{"p":[1,0,1,0],"s":[0,40,0,40]}])");
    // The first entry is sound and would move child 0 to x = 5; the second has three size numbers
    // instead of four. A loader that placed clocks while still reading would have moved the first
    // one before it met the error.
    writeLayout(31, R"([{"p":[5,0,0,0],"s":[0,40,0,40]},{"p":[1,0,1,0],"s":[0,40,0]}])");
    build();
    showPlay();
    control()->Level = 30;
    ASSERT_TRUE(control()->GetData());
    eng::Vec3 before = control()->object().child(0)->position();
    control()->Level = 31;
    EXPECT_FALSE(control()->GetData());
    EXPECT_NE(control()->layoutError.find("level 31"), std::string::npos);
    EXPECT_EQ(control()->object().child(0)->position(), before);
    // The count still belongs to level 30, the last layout that loaded.
    EXPECT_EQ(control()->CountClock, 2);
    control()->Level = 151;  // no layout at all
    EXPECT_FALSE(control()->GetData());
    EXPECT_NE(control()->layoutError.find("no layout"), std::string::npos);
}

TEST_F(ClockTest, TheExportWritesWhatTheLoaderReadsBack) {
    build();
    showPlay();
    control()->Level = 2;
    ASSERT_TRUE(control()->GetData());
    // Digits past the hundredths are cut off, not rounded: 2.999 goes out as 2 and 99. A negative
    // value carries its sign in both parts, so -1.25 becomes -1 and -25.
    control()->object().child(0)->setPosition({2.999f, -1.25f, 0});
    control()->object().child(0)->setLocalScale({0.08f, 0.08f, 0});
    control()->dataFolder = extraLevels + "/export";
    // The level is changed after loading, so the clocks of level 2 are written under the name
    // 40.json.
    control()->Level = 40;
    ASSERT_TRUE(control()->createData());
    auto text = eng::readTextFile(extraLevels + "/export/Resources/40.json");
    ASSERT_TRUE(text);
    // Sizes go out in hundredths (0.08 as 0 and 8) and come back in fifth-hundredths:
    // the file format the layouts were made with.
    EXPECT_EQ(text->substr(0, 34), R"([{"p":[2,99,-1,-25],"s":[0,8,0,8]})");
}

}  // namespace
