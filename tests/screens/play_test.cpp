// Level play end to end on the real scene: loading, the countdown, lost shots,
// the win, and the shot point's flight.
#include <gtest/gtest.h>

#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/keys.h"
#include "screens/pause/pause.h"
#include "screens/play_hud/restart_fade.h"
#include "screens/results/results.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"
#include "tests/screens/layouts.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

using test_layouts::kFourClocks;

class PlayTest : public SceneFixture {
protected:
    ShotPoint* point() { return game->scene.play.point; }

    // Turns the active clock's hand towards another clock so that a tap reaches it.
    void aimAt(int child) {
        ClockControl* from = point()->currentClock;
        eng::Vec2 a = from->object().position().xy();
        eng::Vec2 b = control().object().child(std::size_t(child))->position().xy();
        eng::Vec2 d = b - a;
        float deg = std::atan2(d.y, d.x) * eng::kRadToDeg - 90.0f;
        from->hand()->setLocalRotation(deg);
        from->_speed = 0;
    }

    // Aims away from every clock, straight off the screen.
    void aimOffScreen() {
        ClockControl* from = point()->currentClock;
        from->hand()->setLocalRotation(0);  // straight up
        from->_speed = 0;
        eng::Vec2 a = from->object().position().xy();
        for (auto& c : control().object().children())
            if (c->activeSelf() && c.get() != &from->object() && std::fabs(c->position().x - a.x) < 1.5f)
                c->setActive(false);
    }

    void fire() { control().InputControl(); }

    int childOf(ClockControl* c) { return c->object().siblingIndex(); }
};

TEST_F(PlayTest, CountdownShowsEverySecondThenLosesAtZero) {
    build();
    control().timeInLevels[0] = 10;
    startLevel(1);
    EXPECT_EQ(textOf("TimeGame"), "10");
    std::vector<std::string> shown;
    for (int s = 0; s < 10; ++s) {
        seconds(1.0);
        shown.push_back(textOf("TimeGame"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(control().object().activeSelf());
    frames(30);
    EXPECT_EQ(textOf("pauseTitle"), "FAILED");
    EXPECT_EQ(textOf("lossReason"), "TIME'S UP");
    EXPECT_FALSE(ui().canPlay);
}

TEST_F(PlayTest, TimeUpgradeAddsSecondsOnLoadAndRestart) {
    build();
    control().timeInLevels[0] = 10;
    store().setInt(keys::time, 5);
    startLevel(1);
    EXPECT_FLOAT_EQ(control().timeGame, 15);
    seconds(3);
    control().stopAllRoutines();
    control().RestartScene();
    EXPECT_FLOAT_EQ(control().timeGame, 15);
}

TEST_F(PlayTest, TimeUpWhilePausedNeitherLosesNorCountsOn) {
    build();
    control().timeInLevels[0] = 2;
    startLevel(1);
    seconds(1.0);
    auto* slide = find("ButtonMenu")->getComponent<PauseSlide>();
    slide->setEnabled(true);
    pauseToggle().p = true;  // the pause screen is in: its slide stays enabled
    seconds(1.5);
    EXPECT_LE(control().timeGame, 0);
    EXPECT_TRUE(control().object().activeSelf());  // not lost
    EXPECT_EQ(textOf("TimeGame"), "1");
}

TEST_F(PlayTest, LostShotWithTwoShotsContinuesWithOneLoses) {
    writeLayout(1, kFourClocks);
    build();
    store().setInt(keys::nb, 1);  // two shots
    startLevel(1);
    EXPECT_EQ(control().state.numOfBullets, 2);
    aimOffScreen();
    fire();
    frames(90);
    EXPECT_EQ(control().state.numOfBullets, 1);
    EXPECT_TRUE(control().object().activeSelf());
    // The restart fade ran and put the point back on the clock it was fired from.
    EXPECT_TRUE(point()->currentClock->object().activeSelf());
    EXPECT_FALSE(find("Canvas")->getComponent<RestartFade>()->enabled());

    aimOffScreen();
    fire();
    frames(90);
    EXPECT_EQ(control().state.numOfBullets, 0);
    EXPECT_FALSE(control().object().activeSelf());
    EXPECT_EQ(textOf("pauseTitle"), "FAILED");
    EXPECT_EQ(textOf("lossReason"), "MISSED");
    // Played again, the pause screen says nothing of a loss.
    auto* reason = find("lossReason")->getComponent<eng::UiText>();
    ui().ResetButton();
    frames(30);
    EXPECT_EQ(reason->text, "");
}

TEST_F(PlayTest, FourClocksAreWonOnTheThirdClockReached) {
    writeLayout(1, kFourClocks);
    build();
    startLevel(1);
    EXPECT_EQ(control().CountClock, 4);
    std::vector<int> counts;
    for (int shot = 0; shot < 3; ++shot) {
        int from = childOf(point()->currentClock);
        int target = -1;
        for (int i = 0; i < 4; ++i)
            if (i != from && control().object().child(std::size_t(i))->activeSelf()) target = i;
        ASSERT_GE(target, 0);
        aimAt(target);
        fire();
        for (int f = 0; f < 120 && point()->object().activeSelf(); ++f) frames(1);
        counts.push_back(control().CountClock);
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(game->config.gameData.currentLevel, 2);
    EXPECT_EQ(store().getInt("levelUnlock"), 2);
    EXPECT_FALSE(control().object().activeSelf());
    EXPECT_EQ(store().getInt(keys::hits), 3);
    EXPECT_EQ(store().getInt(keys::totalBullets), 3);
}

TEST_F(PlayTest, ShotSpeedFollowsTheUpgradeAndASecondTapIsIgnored) {
    writeLayout(1, kFourClocks);
    build();
    store().setInt(keys::shotSpeed, 3);
    startLevel(1);
    aimOffScreen();
    fire();
    EXPECT_FLOAT_EQ(point()->speed, 12);
    eng::Vec3 at = point()->object().position();
    fire();  // in flight: nothing changes
    EXPECT_EQ(store().getInt(keys::totalBullets), 1);
    EXPECT_EQ(point()->object().position(), at);
}

TEST_F(PlayTest, LeavingTheScreenWithOneSecondLeftCostsNoShot) {
    writeLayout(1, kFourClocks);
    build();
    startLevel(1);
    control().timeGame = 1;
    aimOffScreen();
    fire();
    frames(120);
    EXPECT_EQ(control().state.numOfBullets, 1);
    EXPECT_FALSE(point()->object().activeSelf());
}

TEST_F(PlayTest, APointOnTheEdgeIsStillIn) {
    writeLayout(1, kFourClocks);
    build();
    startLevel(1);
    point()->object().setActive(true);
    point()->_axis = {0, 0, 0};
    point()->object().setPosition({0, game->world.camera().orthographicSize, 0});
    frames(1);
    EXPECT_TRUE(point()->object().activeSelf());
}

TEST_F(PlayTest, ALayoutThatFailsToLoadChangesNothingAndReturnsToLevelSelect) {
    writeLayout(2, R"([{"p":[0,0,0,0],"s":[0,40,0,40]},{"p":[1,0]}])");
    build();
    startLevel(1);
    eng::Vec3 before = control().object().child(0)->position();
    ui().flow.startLevel(2);
    frames(40);
    EXPECT_EQ(control().object().child(0)->position(), before);
    EXPECT_NE(control().layoutError.find("level 2"), std::string::npos);
    EXPECT_EQ(find("Scroll View")->localScale().y, 1);  // level select is shown again
    EXPECT_EQ(textOf("toastText"), "Level 2 could not be loaded.");
    seconds(3);
    EXPECT_EQ(find("toastText"), nullptr);  // gone after a couple of seconds
}

}  // namespace

namespace {

TEST_F(PlayTest, AfterAContinueALaterLostShotTakesTheRestartFade) {
    writeLayout(1, kFourClocks);
    build();
    store().setInt(keys::nb, 1);
    startLevel(1);
    // Lost: the "FAILED" screen, then a finished video continues play directly.
    control().state.numOfBullets = 1;
    aimOffScreen();
    fire();
    frames(90);
    ASSERT_FALSE(ui().canPlay);
    ui().fromAds = true;
    ui().RestartSave();
    frames(40);
    EXPECT_TRUE(control().object().activeSelf());
    EXPECT_TRUE(ui().canPlay);
    EXPECT_FALSE(pauseToggle().p);
    EXPECT_EQ(control().state.numOfBullets, 1);
    // A later lost shot with a shot to spare fades and resets; the pause screen stays shut.
    control().state.numOfBullets = 2;
    aimOffScreen();
    fire();
    bool faded = false;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        faded = faded || find("Canvas")->getComponent<RestartFade>()->enabled();
    }
    EXPECT_TRUE(faded);
    EXPECT_FALSE(pauseToggle().p);
    EXPECT_EQ(game->world.time().timeScale, 1);
    // Exactly one countdown: a second of play takes one second off.
    float before = control().timeGame;
    seconds(1.0);
    EXPECT_FLOAT_EQ(control().timeGame, before - 1);
}

TEST_F(PlayTest, AfterTheLastLevelThereIsNoNextLevel) {
    writeLayout(150, kFourClocks);
    build();
    startLevel(150);
    control().CountClock = 1;
    control().CheckWinGame();
    frames(30);
    EXPECT_EQ(game->config.gameData.currentLevel, 151);
    EXPECT_FALSE(game->scene.nextButton->activeSelf());
    EXPECT_FALSE(control().LoadScene());  // and nothing loads a level above 150
    EXPECT_EQ(control().Level, 150);
}

TEST_F(PlayTest, LosingFocusPausesARunningLevelOnce) {
    build();
    startLevel(1);
    ui().onFocusLost();
    EXPECT_TRUE(pauseToggle().p);
    EXPECT_EQ(game->world.time().timeScale, 0);
    ui().onFocusLost();  // already paused: the toggle is not pressed again
    EXPECT_TRUE(pauseToggle().p);
}

}  // namespace

// A level started straight from another (as the command line's tools do) finds the field as the
// level-select page would leave it: the hazards of the level before are gone.
TEST_F(PlayTest, ALevelStartedFromAnotherKeepsNoneOfItsHazards) {
    build();
    auto hazardsOnTheField = [this] {
        std::vector<std::string> names;
        for (auto& ch : game->world.root().children())
            if (ch->activeSelf() && ch->name().find("obstacle") != std::string::npos) names.push_back(ch->name());
        return names;
    };
    startLevel(36);  // a propeller, renamed "obstacle" where it is placed
    frames(2);
    EXPECT_EQ(hazardsOnTheField(), std::vector<std::string>{"obstacle"});
    startLevel(5);  // a bar, and no propeller
    frames(2);
    EXPECT_EQ(hazardsOnTheField(), std::vector<std::string>{"obstacle1(Clone)"});
}
