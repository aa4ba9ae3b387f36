// The continue after a lost level on the real scene: the loss screen's buttons,
// the video break run to its end, skipped or failed, and what play resumes with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/keys.h"
#include "progress/sound_manager.h"
#include "screens/pause/video_continue.h"
#include "screens/ui_control.h"
#include "services/video_break.h"
#include "tests/common/scene_fixture.h"
#include "tests/screens/layouts.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

using test_layouts::kFourClocks;

class ContinueTest : public SceneFixture {
protected:
    LocalVideoBreak& service() { return *game->world.root().findChild("videoAds")->getComponent<LocalVideoBreak>(); }
    VideoContinue& listener() { return *game->world.root().findChild("videoAds")->getComponent<VideoContinue>(); }

    void startLevelOne(int seconds = 30) {
        writeLayout(1, kFourClocks);
        build();
        control().timeInLevels[0] = seconds;
        startLevel(1);
    }

    // Fires straight up, off the screen, with no clock in the way.
    void miss() {
        ClockControl* from = game->scene.play.point->currentClock;
        from->hand()->setLocalRotation(0);
        from->_speed = 0;
        eng::Vec2 a = from->object().position().xy();
        for (auto& c : control().object().children())
            if (c->activeSelf() && c.get() != &from->object() && std::fabs(c->position().x - a.x) < 1.5f)
                c->setActive(false);
        control().InputControl();
        frames(90);  // the flight, the restart fade or the loss screen sliding in
    }

    // The last shot lost with this many seconds left (the countdown held still meanwhile).
    void loseByAMissWith(float secondsLeft) {
        control().state.numOfBullets = 1;
        control().stopAllRoutines();
        control().timeGame = secondsLeft;
        control().SetTime();
        miss();
        ASSERT_TRUE(lossScreen());
    }

    void loseOnTime() {
        control().timeGame = 1;
        seconds(1.1);
        frames(60);
        ASSERT_TRUE(lossScreen());
    }

    bool lossScreen() {
        return textOf("pauseTitle") == "FAILED" && find("lostGroup") && !control().object().activeSelf();
    }
    bool offered() { return find("continueButton") != nullptr; }
    bool retryShown() { return find("lostRestart") != nullptr; }

    // The loss screen's buttons take the taps that land on them.
    void clickRetry() {
        click("lostRestart");
        frames(40);
        ASSERT_TRUE(control().object().activeSelf());
    }

    eng::Vec2 centreOf(const std::string& name) {
        return find(name)->getComponent<eng::UiRect>()->pixelBounds().center();
    }
    void tapAt(eng::Vec2 px) {
        game->world.input().pointerDown(px);
        frames(1);
        game->world.input().pointerUp(px);
        frames(1);
    }
};

TEST_F(ContinueTest, AMissWithSevenSecondsLeftResumesWithThemAndOneShotAfterAFinishedBreak) {
    startLevelOne();
    loseByAMissWith(7);
    EXPECT_EQ(shots(), 0);
    ASSERT_TRUE(offered());
    EXPECT_TRUE(retryShown());

    ShotPoint* point = game->scene.play.point;
    const eng::Vec3 pointAt = point->object().position();
    const eng::Vec2 retryAt = centreOf("lostRestart");
    click("continueButton");
    frames(1);
    ASSERT_TRUE(service().showing());
    const double gameTime = game->world.time().time;

    // The break covers everything and takes the taps; game time and the shot stand still.
    eng::SceneObject* hit = game->ui->hitTest(retryAt);
    EXPECT_EQ(hit, find("breakOverlay"));
    tapAt(retryAt);
    seconds(2);
    EXPECT_TRUE(lossScreen());
    EXPECT_EQ(game->world.time().time, gameTime);
    EXPECT_EQ(game->world.time().timeScale, 0);
    EXPECT_EQ(point->object().position(), pointAt);
    EXPECT_FALSE(point->object().activeSelf());
    EXPECT_FLOAT_EQ(control().timeGame, 7);
    EXPECT_EQ(shots(), 0);

    for (int i = 0; i < 600 && service().showing(); ++i) frames(1);
    ASSERT_FALSE(service().showing());
    EXPECT_GE(service().elapsed(), service().settings.lengthSeconds);
    frames(40);  // the loss screen slides away, the time standing still meanwhile
    EXPECT_TRUE(control().object().activeSelf());
    EXPECT_TRUE(ui().canPlay);
    EXPECT_FALSE(pauseToggle().p);
    EXPECT_EQ(game->world.time().timeScale, 1);
    EXPECT_FLOAT_EQ(control().timeGame, 7);
    EXPECT_EQ(textOf("TimeGame"), "7");
    EXPECT_EQ(shots(), 1);
    EXPECT_EQ(textOf("bullets"), "1");
    EXPECT_TRUE(point->currentClock->object().activeSelf());
    // One countdown runs again.
    seconds(1.0);
    EXPECT_FLOAT_EQ(control().timeGame, 6);
}

TEST_F(ContinueTest, AFinishedVideoAfterTheTimeRanOutGivesFiveSeconds) {
    // The loss screen never offers this continue; the listener's rule still stands.
    startLevelOne();
    loseOnTime();
    ASSERT_FALSE(offered());
    const int shotsLeft = shots();
    listener().videoFinished(service().defaultPlacement(), VideoResult::Finished);
    frames(40);
    EXPECT_TRUE(control().object().activeSelf());
    EXPECT_FLOAT_EQ(control().timeGame, 5);
    EXPECT_EQ(textOf("TimeGame"), "5");
    EXPECT_EQ(shots(), shotsLeft);
}

struct NoReward {
    const char* name;
    bool skipOnScreen;  // the break's own skip control; otherwise the service reports a failure
};

void PrintTo(const NoReward& c, std::ostream* os) { *os << c.name; }

class NoRewardTest : public ContinueTest, public ::testing::WithParamInterface<NoReward> {};

TEST_P(NoRewardTest, ChangesNothingAndTheLossScreenStays) {
    startLevelOne();
    loseByAMissWith(7);
    ASSERT_TRUE(offered());
    if (GetParam().skipOnScreen) {
        click("continueButton");
        seconds(service().settings.skipAfterSeconds + 0.1);
        click("breakSkip");
        frames(2);
        ASSERT_FALSE(service().showing());
    } else {
        listener().videoFinished(service().defaultPlacement(), VideoResult::Failed);
    }
    frames(40);
    EXPECT_TRUE(lossScreen());
    EXPECT_TRUE(retryShown());
    EXPECT_TRUE(offered());
    EXPECT_FALSE(ui().fromAds);
    EXPECT_FALSE(ui().canPlay);
    EXPECT_FLOAT_EQ(control().timeGame, 7);
    EXPECT_EQ(shots(), 0);
    EXPECT_EQ(game->world.time().timeScale, 1);
}

INSTANTIATE_TEST_SUITE_P(Continue, NoRewardTest,
                         ::testing::Values(NoReward{"skipped", true}, NoReward{"failed", false}),
                         [](const ::testing::TestParamInfo<NoReward>& p) { return std::string(p.param.name); });

TEST_F(ContinueTest, IsNotOfferedOnceTheTimeIsUpNorLeftOverFromAnEarlierLoss) {
    startLevelOne();
    loseByAMissWith(7);
    ASSERT_TRUE(offered());
    // Off to the level select and into the level again, lost on time this time.
    click("lostMenu");
    frames(60);
    startLevel(1);
    loseOnTime();
    EXPECT_FALSE(offered());
    EXPECT_TRUE(retryShown());
}

// What the ads service answers, as the router asks it.
class StubAds : public RewardedVideo {
public:
    bool initialised = false;
    bool ready = false;
    void addListener(RewardedVideoListener*) override {}
    void removeListener(RewardedVideoListener*) override {}
    void initialize(const std::string&) override {}
    bool isInitialized() const override { return initialised; }
    bool isReady(const std::string&) const override { return ready; }
    std::string defaultPlacement() const override { return "rewardedVideo"; }
    void show() override {}
};

struct ServiceState {
    const char* name;
    bool initialised, ready, offered;
};

void PrintTo(const ServiceState& c, std::ostream* os) { *os << c.name; }

class ServiceStateTest : public ContinueTest, public ::testing::WithParamInterface<ServiceState> {};

TEST_P(ServiceStateTest, TheContinueWaitsForTheServiceToBeReady) {
    const ServiceState& c = GetParam();
    startLevelOne();
    StubAds stub;
    stub.initialised = c.initialised;
    stub.ready = c.ready;
    ui().ads = &stub;
    loseByAMissWith(7);
    EXPECT_EQ(offered(), c.offered);
    EXPECT_TRUE(retryShown());
    ui().ads = nullptr;  // the stub goes before the scene
}

INSTANTIATE_TEST_SUITE_P(Continue, ServiceStateTest,
                         ::testing::Values(ServiceState{"notInitialised", false, false, false},
                                           ServiceState{"initialisedNotReady", true, false, false},
                                           ServiceState{"ready", true, true, true}),
                         [](const ::testing::TestParamInfo<ServiceState>& p) { return std::string(p.param.name); });

TEST_F(ContinueTest, TheRealServiceIsReadyTwoFramesAfterStartUpAndOnlyThen) {
    writeLayout(1, kFourClocks);
    build();  // one frame: the listener has asked to initialise
    EXPECT_FALSE(service().isInitialized());
    EXPECT_EQ(service().gameId(), game->config.adsGameId);
    frames(1);
    EXPECT_TRUE(service().isInitialized());
    EXPECT_FALSE(service().isReady());
    frames(1);
    EXPECT_TRUE(service().isReady());
}

TEST_F(ContinueTest, RetryComesBackOnEveryLossAndTheLossSoundsOnce) {
    store().setInt(keys::nb, 1);  // two shots
    startLevelOne();
    auto* over = find("gameover")->getComponent<eng::SoundSource>();
    auto* clips = game->scene.sounds->audioSound;
    const int overBefore = over->playCount();
    const int clipsBefore = clips->playCount();
    loseOnTime();
    EXPECT_TRUE(retryShown());
    EXPECT_FALSE(offered());
    EXPECT_EQ(over->playCount(), overBefore + 1);
    EXPECT_EQ(clips->playCount(), clipsBefore);  // no second game-over clip over the first

    // Retry, a miss that takes the restart fade, a miss that loses.
    clickRetry();
    miss();
    ASSERT_TRUE(control().object().activeSelf());
    ASSERT_EQ(shots(), 1);
    miss();
    ASSERT_TRUE(lossScreen());
    EXPECT_TRUE(retryShown());
    EXPECT_TRUE(offered());

    // And once more.
    clickRetry();
    miss();
    miss();
    ASSERT_TRUE(lossScreen());
    EXPECT_TRUE(retryShown());
}

int countNamed(const eng::SceneObject& from, const std::string& name) {
    int n = 0;
    for (auto& c : from.children()) n += (c->name() == name ? 1 : 0) + countNamed(*c, name);
    return n;
}

TEST_F(ContinueTest, TheNamesScriptsClickAreUniqueInTheScene) {
    build();
    for (const char* name : {"continueButton", "breakSkip", "quoteClose", "lostRestart", "videoAds"})
        EXPECT_EQ(countNamed(game->world.root(), name), 1) << name;
}

}  // namespace
