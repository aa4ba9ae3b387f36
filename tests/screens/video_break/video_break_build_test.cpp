// The video break on screen: built under a canvas, driven by the local service,
// the countdown, the hopping clock and the skip button that shows at its time.
#include "screens/video_break/video_break_build.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/video_break/video_break_view.h"
#include "services/video_break.h"

using namespace clockhop;

namespace {

// Keeps only the final result of each break, in order, so a test can check both how a break ended
// and that it ended just once; the other callbacks are empty because the interface demands them.
class Results : public RewardedVideoListener {
public:
    std::vector<VideoResult> finished;
    void videoReady(const std::string&) override {}
    void videoError(const std::string&) override {}
    void videoStarted(const std::string&) override {}
    void videoFinished(const std::string&, VideoResult r) override { finished.push_back(r); }
};

class VideoBreakScreen : public ::testing::Test {
protected:
    static constexpr float kDt = 0.125f;  // adds up exactly

    // The scene is built between beginBuild and endBuild, and the listener is added before
    // initialize, so nothing the service reports from then on can be missed. The two frames run
    // before any test body, since begin() requires the service to be ready.
    VideoBreakScreen() {
        w.beginBuild();
        canvas = w.createObject("Canvas");
        canvas->addComponent<eng::UiRect>();
        canvas->addComponent<eng::UiCanvas>();
        service = w.createObject("videoBreakService")->addComponent<LocalVideoBreak>();
        // The tests count on these numbers: the countdown starts at 4, the break ends after 4 s
        // and the skip button appears at 2 s. Changing them means changing the expected texts and
        // times below.
        service->settings = {"rewardedVideo", 4, 2, true};
        view = screens::video_break::build(w, canvas, service);
        w.endBuild();
        service->addListener(&results);
        service->initialize("clockhop-test");
        w.runFrames(2, kDt);
    }
    // Shows a break and runs to its first frame.
    void begin() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run afterwards.
        ASSERT_TRUE(service->isReady());
        service->show();
        w.step(kDt);
        ASSERT_TRUE(service->showing());
    }
    // Runs until the break has been on for the given seconds.
    void runTo(float seconds) {
        while (service->showing() && service->elapsed() + 1e-6f < seconds) w.step(kDt);
    }
    eng::SceneObject* named(const char* name) { return canvas->findDescendant(name); }
    std::string countdown() { return named("breakCountdown")->getComponent<eng::UiText>()->text; }
    eng::Vec2 placeOf(const char* name) { return named(name)->getComponent<eng::UiRect>()->anchoredPosition(); }

    eng::World w;
    // These raw pointers refer to objects made through w and are never deleted here.
    eng::SceneObject* canvas = nullptr;
    LocalVideoBreak* service = nullptr;
    VideoBreakView* view = nullptr;
    Results results;
};

TEST_F(VideoBreakScreen, IsBuiltHiddenAndConnectedToTheService) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(service->view, view);
    ASSERT_NE(named("breakOverlay"), nullptr);
    EXPECT_FALSE(named("breakOverlay")->activeInHierarchy());
    ASSERT_NE(named("breakSkip"), nullptr);
    EXPECT_NE(named("breakSkip")->getComponent<eng::UiButton>(), nullptr);
    EXPECT_EQ(view->bubbles.size(), 5u);
}

// The countdown rounds the remaining time up: 3.875 s left still reads 4, exactly 3 s left reads
// 3, and 0.125 s left reads 1. It therefore never shows 0 while the break is on, and the single
// step after 3.875 s reaches 4 s and closes it.
TEST_F(VideoBreakScreen, CoversTheScreenAndCountsDownTheSecondsLeft) {
    begin();
    EXPECT_TRUE(named("breakOverlay")->activeInHierarchy());
    EXPECT_TRUE(named("breakOverlay")->getComponent<eng::UiImage>()->catchesTaps);
    EXPECT_EQ(countdown(), "4");
    runTo(0.125f);
    EXPECT_EQ(countdown(), "4");  // 3.875 s left
    runTo(1);
    EXPECT_EQ(countdown(), "3");
    runTo(3.875f);
    EXPECT_EQ(countdown(), "1");
    w.step(kDt);
    EXPECT_FALSE(named("breakOverlay")->activeInHierarchy());
    ASSERT_EQ(results.finished.size(), 1u);
    EXPECT_EQ(results.finished[0], VideoResult::Finished);
}

TEST_F(VideoBreakScreen, TheSkipButtonIsHiddenUntilItsTimeAndSkips) {
    begin();
    eng::SceneObject* skip = named("breakSkip");
    auto* button = skip->getComponent<eng::UiButton>();
    while (service->elapsed() + 1e-6f < 2) {
        ASSERT_FALSE(skip->activeInHierarchy()) << "at " << service->elapsed() << " s";
        // A click on the hidden button must report that it did nothing, so an early tap cannot end
        // the break.
        EXPECT_FALSE(button->click());
        w.step(kDt);
    }
    EXPECT_TRUE(skip->activeInHierarchy());
    EXPECT_TRUE(button->click());
    // The result is checked after one more step, which gives the service a frame to act on the
    // click.
    w.step(kDt);
    ASSERT_EQ(results.finished.size(), 1u);
    EXPECT_EQ(results.finished[0], VideoResult::Skipped);
    EXPECT_FALSE(skip->activeInHierarchy());
    EXPECT_FALSE(named("breakOverlay")->activeInHierarchy());
    // Once the break is over, game time must run at normal speed again, also when it was skipped.
    EXPECT_EQ(w.time().timeScale, 1);
}

TEST_F(VideoBreakScreen, TheClockHopsFromBubbleToBubbleWithItsHandTurning) {
    begin();
    // One period is a rest on a bubble plus the hop to the next. Both lengths are read from the
    // view, so the test follows them if they are retuned.
    const float period = view->restSeconds + view->hopSeconds;
    EXPECT_EQ(placeOf("breakClock"), placeOf("breakBubble0"));
    float handAtStart = named("breakClockHand")->localRotation();
    runTo(view->restSeconds * 0.5f);
    EXPECT_EQ(placeOf("breakClock"), placeOf("breakBubble0"));  // still resting, the hand turning
    EXPECT_NE(named("breakClockHand")->localRotation(), handAtStart);
    runTo(view->restSeconds + view->hopSeconds * 0.5f);
    EXPECT_NE(placeOf("breakClock"), placeOf("breakBubble0"));  // in the air
    EXPECT_NE(placeOf("breakClock"), placeOf("breakBubble1"));
    runTo(period);
    // runTo stops at the first step at or after the period, by which time the clock has landed and
    // rests on bubble 1, so its place can be compared with the bubble's.
    EXPECT_EQ(view->bubbleAt(service->elapsed()), 1);
    eng::Vec2 at = placeOf("breakClock"), one = placeOf("breakBubble1");
    EXPECT_NEAR(at.x, one.x, 1e-3);
    EXPECT_NEAR(at.y, one.y, 1e-3);
}

TEST_F(VideoBreakScreen, TheHandPointsAtTheNextBubbleWhenTheClockJumps) {
    begin();
    runTo(view->restSeconds);
    eng::Vec2 from = placeOf("breakBubble0"), to = placeOf("breakBubble1");
    // The 90 degrees are added because a hand with rotation 0 points along direction 90, not along
    // direction 0. The result is compared as a unit vector, so the distance between the bubbles
    // plays no part.
    eng::Vec2 up = eng::directionFromDegrees(named("breakClockHand")->localRotation() + 90.0f);
    eng::Vec2 want = (to - from).normalized();
    EXPECT_NEAR(up.x, want.x, 1e-3);
    EXPECT_NEAR(up.y, want.y, 1e-3);
}

}  // namespace
