// The router's fade, the restart fade, the pause slide, the result
// windows and the level-select pages, on the real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "gameplay/level_control.h"
#include "progress/keys.h"
#include "screens/level_select/level_select.h"
#include "screens/pause/pause.h"
#include "screens/play_hud/restart_fade.h"
#include "screens/results/results.h"
#include "screens/survival_over/survival_over.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

class ScreensTest : public SceneFixture {
protected:
    // Looks the image up through the router on each call, so it works only after build().
    eng::UiImage* overlay() { return ui().transitionImage->getComponent<eng::UiImage>(); }
    // One frame of exactly dt seconds.
    void frameOf(float dt) { game->world.step(dt); }
};

// Each frame is 0.021 s, just over the tick, so every frame is one tick. Opacity climbs by 0.3 to
// 1.5, then clearing starts again from 1 and not from 1.5: 1 - 0.07 = 0.93 on the sixth tick and 1
// - 15 * 0.07 = -0.05 on the twentieth.
TEST_F(ScreensTest, FadeDarkensInFiveTicksSwitchesAtThePeakAndClearsInFifteen) {
    build();
    ui().flow.request(Screen::LevelSelect);
    std::vector<float> shown;
    // The cap ends the loop if the fade never finishes.
    for (int i = 0; i < 30 && ui().flow.t(); ++i) {
        frameOf(0.021f);
        shown.push_back(overlay()->color.a);
    }
    // Stops the test here if there are too few ticks, because the lines below index up to 19.
    ASSERT_GE(shown.size(), 20u);
    const float darkening[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(shown[std::size_t(i)], darkening[i], 1e-4) << i;
    EXPECT_NEAR(shown[5], 0.93f, 1e-4);
    EXPECT_NEAR(shown[19], -0.05f, 1e-4);  // the last tick, before the fade ends
    EXPECT_EQ(shown.size(), 20u);
    EXPECT_FALSE(ui().flow.t());
    EXPECT_FALSE(ui().transitionImage->activeSelf());
    EXPECT_EQ(find("Scroll View")->localScale().y, 1);  // level select shown at the peak
}

TEST_F(ScreensTest, FadeTicksOnlyAfterMoreThanTwoHundredthsOfASecond) {
    build();
    ui().flow.request(Screen::None);
    frameOf(0.02f);
    EXPECT_FLOAT_EQ(ui().alpha, 0);  // exactly 0.02 s: no tick
    // The time left from the first frame is kept: 0.02 + 0.001 passes the limit and gives one tick
    // of 0.3.
    frameOf(0.001f);
    EXPECT_NEAR(ui().alpha, 0.3f, 1e-5);
}

TEST_F(ScreensTest, ARequestWhileDarkeningReplacesThePendingScreen) {
    build();
    ui().flow.request(Screen::LevelSelect);
    frameOf(0.021f);
    frameOf(0.021f);
    ui().flow.request(Screen::Survival);  // survival asked for before the peak
    // Two ticks before the second request and three after it make the five that reach the peak, so
    // the new request changed the target without starting the darkening again.
    for (int i = 0; i < 3; ++i) frameOf(0.021f);
    EXPECT_TRUE(game->scene.play.control->survival);
    EXPECT_NE(find("Scroll View")->localScale().y, 1);
}

TEST_F(ScreensTest, RestartFadeCallsResetOnceAndBlocksTapsUntilHalfClear) {
    build();
    auto* fade = find("Canvas")->getComponent<RestartFade>();
    fade->setEnabled(true);
    auto* img = fade->image;
    ASSERT_NE(img, nullptr);
    // Taps are caught from the moment the fade is switched on, before its first frame.
    EXPECT_TRUE(img->catchesTaps);
    int resets = 0;
    std::vector<bool> catching;
    while (fade->enabled() && catching.size() < 100) {
        // Raised again before every frame, so each frame that calls Reset is counted, not just the
        // first. The loop's cap of 100 guards against a fade that never ends.
        ui().loadBullets = true;  // Reset clears it
        frameOf(0.021f);
        if (!ui().loadBullets) ++resets;
        catching.push_back(img->catchesTaps);
    }
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(catching.size(), 20u);
    // Opacity after step k clearing: 1 - 0.07 k; below 0.5 from the 8th clearing step (step 13).
    for (std::size_t i = 0; i < catching.size(); ++i) EXPECT_EQ(catching[i], i < 12) << i;
}

TEST_F(ScreensTest, RestartFadeStandsStillWhileTimeIsFrozen) {
    build();
    auto* fade = find("Canvas")->getComponent<RestartFade>();
    fade->setEnabled(true);
    game->world.time().timeScale = 0;
    // More than the 20 ticks a whole fade takes, so the fade would be over by now if it ran on
    // real time.
    for (int i = 0; i < 50; ++i) frameOf(0.021f);
    EXPECT_FLOAT_EQ(fade->alpha, 0);
    EXPECT_TRUE(fade->enabled());
}

class PauseTest : public ScreensTest {
protected:
    PauseToggle* toggle() { return game->scene.pauseToggle; }
    void startPlay() { startLevel(1); }
};

// The slide has to move while the time scale is 0, since the toggle freezes time at once and the
// screen still comes in. On the way out time stays frozen until the slide is done, so play does
// not resume under a screen that still covers it.
TEST_F(PauseTest, SlidesInFreezesTimeAndSlidesOutRestoringIt) {
    build();
    startPlay();
    toggle()->toggle();
    EXPECT_TRUE(toggle()->p);
    EXPECT_EQ(game->world.time().timeScale, 0);
    // Read after the toggle, so it is the value at which play was frozen.
    float before = game->scene.play.control->timeGame;
    frames(60);
    EXPECT_EQ(toggle()->offsets.bottom, 0);
    EXPECT_GE(toggle()->offsets.title, -700);
    EXPECT_EQ(game->scene.play.control->timeGame, before);  // no time ran
    toggle()->toggle();
    EXPECT_FALSE(toggle()->p);
    EXPECT_EQ(game->world.time().timeScale, 0);  // frozen until the screen has left
    frames(30);
    EXPECT_EQ(toggle()->offsets.bottom, -200);
    EXPECT_EQ(toggle()->offsets.title, 300);
    EXPECT_EQ(game->world.time().timeScale, 1);
    // The slide switches itself off once it is out.
    EXPECT_FALSE(find("ButtonMenu")->getComponent<PauseSlide>()->enabled());
}

TEST_F(PauseTest, ToggleIsIgnoredDuringTheRestartFadeAndInertOnTheFailedScreen) {
    build();
    startPlay();
    find("Canvas")->getComponent<RestartFade>()->setEnabled(true);
    toggle()->toggle();
    EXPECT_FALSE(toggle()->p);
    EXPECT_EQ(game->world.time().timeScale, 1);
    // Ended by hand so that the second half tests canPlay alone and not the fade again.
    find("Canvas")->getComponent<RestartFade>()->setEnabled(false);

    ui().canPlay = false;
    // The flag is cleared even by a toggle that does not pause, so it cannot silence a later one.
    toggle()->dontPlaySound = true;
    toggle()->toggle();
    EXPECT_FALSE(toggle()->p);
    EXPECT_FALSE(toggle()->dontPlaySound);  // used up by exactly one toggle
    EXPECT_EQ(game->world.time().timeScale, 1);
}

class ResultsTest : public ScreensTest {
protected:
    LevelCompleteStars* stars() { return find("levelCompleteBackdrop")->getComponent<LevelCompleteStars>(); }
    // Sets up a won level and reports the win. Each level owns three thresholds in a row starting
    // at 3 * (level - 1), so level 3 uses indexes 6 to 8; all the others are set out of reach.
    // Level and time left must be in place before WinGame, which scores from them at 200 points a
    // second: 10 s gives 2000.
    void win(int level, float timeLeft, std::vector<int> thresholds) {
        auto* s = stars();
        s->levelsThreshold.assign(450, 100000);
        for (int k = 0; k < 3; ++k)
            s->levelsThreshold[3 * std::size_t(level - 1) + std::size_t(k)] = thresholds[std::size_t(k)];
        control().state.level = level;
        control().state.timeLeft = timeLeft;
        ui().WinGame();
    }
    // Any number other than 1 or 2 gives the third star.
    float starAlpha(int i) {
        eng::SceneObject* star = i == 1 ? stars()->star1 : i == 2 ? stars()->star2 : stars()->star3;
        return star->getComponent<eng::UiImage>()->color.a;
    }
};

TEST_F(ResultsTest, ScoreCountsUpAndStarsFollowTheThresholds) {
    build();
    // The score meets the second threshold exactly and misses the third by one point, so two stars
    // are earned.
    win(3, 10, {1000, 2000, 2001});  // score 2000: one threshold equal
    frames(1);
    EXPECT_EQ(store().getInt("l3hs"), 2000);
    EXPECT_EQ(store().getInt("l3s"), 2);  // stored at once at >=
    // The count rises by 30 a frame, so 41 frames show 1230: past the first threshold and short of
    // the second.
    frames(40);                           // counted to 1230
    EXPECT_GT(starAlpha(1), 0.9f);
    EXPECT_LT(starAlpha(2), 0.9f);
    // 67 frames * 30 = 2010. The count overshoots for a frame, and the display must settle on the
    // real score afterwards.
    frames(26);  // 2010 shown for a frame: past the score, but the third star stays dark
    EXPECT_EQ(textOf("levelScore"), "SCORE: 2010");
    EXPECT_LT(starAlpha(2), 0.9f);  // equal to the score: lit only when the count ends
    EXPECT_LT(starAlpha(3), 0.9f);
    frames(30);
    EXPECT_EQ(textOf("levelScore"), "SCORE: 2000");
    EXPECT_GT(starAlpha(2), 0.9f);
    EXPECT_LT(starAlpha(3), 0.9f);
    EXPECT_EQ(textOf("levelHighScore"), "HIGH SCORE: 2000");
}

TEST_F(ResultsTest, ALowerScoreKeepsTheBestAndTheStars) {
    build();
    // The record is stored after the build but before the win, so the win has an older best to
    // compare with.
    store().setInt("l5hs", 3000);
    store().setInt("l5s", 3);
    // Two seconds left give 400 points, well under the stored 3000, so neither the stored best nor
    // the one on display may change.
    win(5, 2, {100, 200, 300});
    frames(40);
    EXPECT_EQ(store().getInt("l5hs"), 3000);
    EXPECT_EQ(store().getInt("l5s"), 3);
    EXPECT_EQ(textOf("levelHighScore"), "HIGH SCORE: 3000");
}

TEST_F(ResultsTest, RecordsGoToTheWonLevelEvenWhenTheNextLoadsWhileClosing) {
    build();
    win(4, 3, {100, 200, 5000});
    frames(40);
    find("Canvas")->getComponent<LevelCompleteWindow>()->closeOptions();
    // Changed while the window is still closing. Anything that looked up the current level again
    // from here on would write the record under level 5.
    control().state.level = 5;  // the next level has loaded meanwhile
    frames(3);
    EXPECT_EQ(store().getInt("l5hs"), 0);
    EXPECT_EQ(store().getInt("l5s"), 0);
    // 3 s * 200 points, kept under the level that was won.
    EXPECT_EQ(store().getInt("l4hs"), 600);
    frames(20);
    EXPECT_FALSE(find("Canvas")->getComponent<LevelCompleteWindow>()->enabled());
    EXPECT_LT(starAlpha(1), 0.3f);  // dimmed when the window has gone
}

TEST_F(ResultsTest, WindowClosesInNineFramesFromFullSize) {
    build();
    win(1, 1, {0, 0, 0});
    // Enough frames for the window to finish opening, so the closing is counted from a scale of
    // exactly 1.
    frames(30);
    auto* lc = find("Canvas")->getComponent<LevelCompleteWindow>();
    EXPECT_FLOAT_EQ(lc->scale, 1);
    lc->closeOptions();
    int n = 0;
    // The cap of 20 turns a window that never closes into a wrong count instead of an endless
    // loop.
    while (lc->enabled() && n < 20) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(n, 9);
    EXPECT_LT(lc->scale, 0);
}

class LevelSelectTest : public ScreensTest {
protected:
    ScrollSnapRect* snap() { return find("levelSelectBackground")->getComponent<ScrollSnapRect>(); }
    // Goes through the router's fade as a player would. The screen is switched at the peak, so the
    // loop waits until the whole fade is over.
    void showLevelSelect() {
        ui().flow.request(Screen::LevelSelect);
        for (int i = 0; i < 60 && ui().flow.t(); ++i) frames(1);
        frames(2);
    }
    // A drag of d canvas units lasting `secs`, as the page scroll hears it.
    void drag(float d, float secs) {
        auto* s = snap();
        eng::UiPointer e;
        s->onBeginDrag(e);
        s->onDrag(e);
        eng::Vec2 start = s->_container->anchoredPosition();
        // The page is moved by hand while the pointer event stays at its defaults. A positive d
        // shifts it to the left, towards the next page.
        s->_container->setAnchoredPosition({start.x - d, start.y});
        // Moves the start of the drag back in time, so it seems to have lasted secs although no
        // frame passes. It has to come after the begin and drag calls and before the end call,
        // which judges the swipe.
        s->_timeStamp = float(game->world.time().unscaledTime) - secs;
        s->onEndDrag(e);
    }
};

TEST_F(LevelSelectTest, ButtonsShowLockedCurrentAndWonLevels) {
    // Stored before the build so that the screen finds these values when it starts. Level 3 is the
    // current one: levels 1 and 2 are open behind it and level 4 is locked.
    store().setInt("levelUnlock", 3);
    store().setInt("l1s", 2);
    store().setInt("l1hs", 1234);
    build();
    showLevelSelect();
    std::vector<LevelUi*> buttons;
    for (auto* o : game->world.findAllWithTag("level")) buttons.push_back(o->getComponent<LevelUi>());
    // The checks below reach index 14, so fewer buttons must stop the test here.
    ASSERT_GE(buttons.size(), 15u);
    auto& data = game->config.gameData;
    EXPECT_EQ(buttons[0]->level, 1);
    EXPECT_EQ(buttons[14]->level, 15);
    EXPECT_TRUE(buttons[0]->uiData.button->interactable);
    EXPECT_EQ(buttons[0]->uiData.levelImage->color, data.colorUiUnlock);
    EXPECT_EQ(buttons[2]->uiData.levelImage->color, data.colorUiActive);
    EXPECT_TRUE(buttons[2]->uiData.button->interactable);
    EXPECT_FALSE(buttons[3]->uiData.button->interactable);
    EXPECT_FLOAT_EQ(buttons[3]->uiData.textLevel->color.a, data.Alpha);
    EXPECT_EQ(buttons[0]->object().findChild("scoreText")->getComponent<eng::UiText>()->text, "HIGH SCORE: 1234");
    // Two stars were stored, so the second is at full strength and the third is dimmer.
    EXPECT_FLOAT_EQ(buttons[0]->object().findChild("star2")->getComponent<eng::UiImage>()->color.a, 0.92f);
    EXPECT_LT(buttons[0]->object().findChild("star3")->getComponent<eng::UiImage>()->color.a, 0.92f);
}

TEST_F(LevelSelectTest, FastSwipesAtTheirThresholdsSettleOnTheNearestPage) {
    build();
    showLevelSelect();
    struct Case {
        float distance, seconds;
        int page;
    };
    // A swipe is fast when it is longer than 100, shorter than a full page of 1920, and takes less
    // than 0.3 s. Moving 150 leaves page 0 the nearest, so in the first case only the speed can
    // explain page 1.
    const Case cases[] = {
        {150, 0.1f, 1},   // a fast swipe: next page
        {100, 0.1f, 0},   // exactly the distance: not fast, nearest is page 0
        {150, 0.3f, 0},   // exactly the time: not fast
        {1920, 0.1f, 1},  // a full page: not fast, nearest is page 1
    };
    for (const auto& c : cases) {
        // Back to page 0, since each case is measured from there.
        snap()->SetPage(0);
        drag(c.distance, c.seconds);
        EXPECT_EQ(snap()->_currentPage, c.page) << c.distance << " " << c.seconds;
    }
}

TEST_F(LevelSelectTest, NearestPageOnEqualDistancesIsTheLowerOne) {
    build();
    showLevelSelect();
    auto* s = snap();
    // Exactly halfway between pages 2 and 3, so the tie alone decides.
    eng::Vec2 mid = (s->_pagePositions[2] + s->_pagePositions[3]) * 0.5f;
    s->_container->setAnchoredPosition(mid);
    EXPECT_EQ(s->GetNearestPage(), 2);
}

TEST_F(LevelSelectTest, OnlyTheCurrentPageAndItsNeighboursStayActive) {
    build();
    showLevelSelect();
    auto* s = snap();
    // Set directly, without a scroll; SetCurrentPages then brings pages and arrows in line with
    // the number.
    s->_currentPage = 5;
    s->SetCurrentPages();
    for (int i = 0; i < 10; ++i) {
        // The loop looks at the other nine pages: 4 and 6 must be on and the rest off.
        if (i != 5) {
            EXPECT_EQ(s->scrollPages[std::size_t(i)]->activeSelf(), i == 4 || i == 6) << i;
        }
    }
    EXPECT_TRUE(s->prevButton->activeSelf());
    // Counting from 0 this is the last of the ten pages, so there is no next page to offer.
    s->_currentPage = 9;
    s->SetCurrentPages();
    EXPECT_FALSE(s->nextButton->activeSelf());
}

}  // namespace

namespace {

TEST_F(ScreensTest, TotalsOfANewInstallAreZeroAndStillReported) {
    // Must be set before build(), because the first report is already sent while the scene starts.
    recordReports = true;
    build();
    EXPECT_EQ(textOf("totalScore"), "TOTAL SCORE: 0");
    EXPECT_EQ(textOf("totalStars"), "0");
    // Guards the call to front(), which is undefined on an empty list.
    ASSERT_FALSE(recorder.reports.empty());
    const auto& first = recorder.reports.front();
    EXPECT_TRUE(first.score);
    EXPECT_EQ(first.id, game->config.leaderboardTotalScore);
    EXPECT_EQ(first.value, 0);
}

// Uses the first and the last level, so a sum that stopped one level short would show 1200 points
// and 2 stars instead of 2000 and 5.
TEST_F(ScreensTest, TotalsSumEveryLevelIncludingTheLast) {
    store().setInt("l1hs", 1200);
    store().setInt("l150hs", 800);
    store().setInt("l10s", 2);
    store().setInt("l150s", 3);
    build();
    EXPECT_EQ(textOf("totalScore"), "TOTAL SCORE: 2000");
    EXPECT_EQ(textOf("totalStars"), "5");
    EXPECT_EQ(store().getInt("totalScore"), 2000);
    EXPECT_EQ(store().getInt("allStarsSum"), 5);
}

}  // namespace

namespace {

class BackKeyTest : public ScreensTest {
protected:
    // Holds the key for one frame and releases it for another, so the next call counts as a new
    // press and not as the same one held down.
    void pressBack() {
        game->world.input().keyDown(eng::Key::Back);
        frames(1);
        game->world.input().keyUp(eng::Key::Back);
        frames(1);
    }
};

TEST_F(BackKeyTest, QuitsOnlyOnASecondPressWithinASecond) {
    build();
    pressBack();
    EXPECT_EQ(textOf("toastText"), "press back button again to exit");
    EXPECT_FALSE(host->quitRequested());
    // Past the one second allowed, so the second press only opens a new window, as if it were the
    // first. The third comes half a second later, inside that window, and quits.
    seconds(1.2);  // the window for the second press has closed
    pressBack();
    EXPECT_FALSE(host->quitRequested());
    seconds(0.5);
    pressBack();
    EXPECT_TRUE(host->quitRequested());
}

TEST_F(ScreensTest, SurvivalOverMarksARunThatBeatTheBest) {
    build();
    frames(2);
    auto* window = find("Canvas")->getComponent<SurvivalOverWindow>();
    ASSERT_NE(window, nullptr);
    struct Case {
        int score, best;
        bool marked;
    };
    // The best must be beaten and not just equalled: 56 over 55 is marked, 55 over 55 is not. The
    // same window is opened again for each case, so the mark from the first must also be cleared
    // for the second.
    for (Case c : {Case{55, 0, true}, Case{30, 55, false}, Case{55, 55, false}, Case{56, 55, true}}) {
        window->open(c.score, c.best);
        frames(1);
        // The texts stay as they were: the run's score and the best before it.
        EXPECT_EQ(window->score->text, "SCORE: " + std::to_string(c.score));
        EXPECT_EQ(window->best->text, "HIGH SCORE: " + std::to_string(c.best));
        ASSERT_NE(window->newBest, nullptr);
        EXPECT_EQ(window->newBest->activeSelf(), c.marked) << c.score << " over " << c.best;
    }
}

}  // namespace
