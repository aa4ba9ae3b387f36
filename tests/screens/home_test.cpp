// The home screen's behaviours on a small world of their own: the pop-up windows, the play
// button, the button groups, the title, the texts that follow the options window and the
// fade-in from black.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "screens/home.h"
#include "screens/level_select.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using eng::Color;
using eng::SceneObject;
using eng::UiImage;
using uitest::UiFixture;

// A home screen with a button behind a full-screen backdrop, a window panel over it and the
// click sound. The backdrop starts as the scene would leave it: clear, taking no taps.
class HomeWindows : public UiFixture {
protected:
    // The menus are never handed this sound source, yet their actions raise its play count, so
    // they find it in the world themselves. It has to exist in a fixture that counts clicks.
    eng::SoundSource* click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    int behindClicks = 0;
    eng::UiButton* behind = button("behind", nullptr, {0, 0}, {200, 200}, &behindClicks);
    // Created after the button behind it and as large as the screen, so while it catches taps none
    // gets through to that button.
    SceneObject* backdrop = element("backdrop", nullptr, {0, 0}, {1920, 1080});
    UiImage* backdropImage = backdrop->addComponent<UiImage>();
    // The panel sits 400 up and is 400 high, so it stays clear of the centre, where the tests tap.
    // Moved down, it could take the tap in place of the backdrop and spoil tapReachesBehind().
    SceneObject* panel = element("window", nullptr, {0, 400}, {600, 400});
    UiImage* panelImage = panel->addComponent<UiImage>();

    HomeWindows() {
        backdropImage->color = Color::clear();
        backdropImage->catchesTaps = false;
    }

    // Makes a menu component of the wanted type on the shared panel and backdrop. No frame runs
    // here: the caller runs the first one, in which the window takes its closed look, and can set
    // further members before it.
    template <class W>
    W* add() {
        auto* w = world.createObject("menu", canvasObject)->addComponent<W>();
        w->window = panel;
        w->options = backdrop;
        return w;
    }

    // Frames until done() holds, at most limit; returns how many ran.
    int framesUntil(const std::function<bool()>& done, int limit = 100) {
        // done() is asked before each frame, so a condition that already holds gives 0. A window
        // that never gets there gives the limit, which then fails the caller's expected count
        // instead of hanging the test.
        int n = 0;
        while (!done() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    float windowScale() const { return panel->localScale().x; }
    // Taps the middle of the screen, where the button lies under the backdrop, and wants exactly
    // one more click. The tap itself runs frames, so call it where the window is at rest or extra
    // steps do no harm.
    bool tapReachesBehind() {
        const int before = behindClicks;
        tap(px(0, 0));
        return behindClicks == before + 1;
    }
};

// The options and shop windows step alike, each with its own opacity.
struct FadingWindow {
    const char* name;
    bool shop;
};

class FadingWindows : public HomeWindows, public ::testing::WithParamInterface<FadingWindow> {
protected:
    // One of these two is set, as the parameter says, and w points at the same object through the
    // base. The helpers below choose by whether shop is null.
    openOptionsMenu* options = nullptr;
    openShopMenu* shop = nullptr;
    steppedWindow* w = nullptr;
    void SetUp() override {
        if (GetParam().shop)
            w = shop = add<openShopMenu>();
        else
            w = options = add<openOptionsMenu>();
        frame();  // the window starts and takes its closed look
    }
    float alpha() const { return shop ? shop->alpha : options->alpha; }
    bool exec() const { return w->exec; }
    void open() { shop ? shop->openShop() : options->openOptions(); }
    void close() { shop ? shop->closeShop() : options->closeOptions(); }
};

// Opening adds 0.05 a step, so 20 steps reach 1. Closing first drops the scale to 0.6 and then
// takes off 0.07 a step: 0.6 - 9 x 0.07 = -0.03, the first value below 0.
TEST_P(FadingWindows, OpensInTwentyStepsClosesInNineAndReopensInTwentyOne) {
    open();
    int steps = framesUntil([&] { return w->scale >= 1; });
    EXPECT_EQ(steps, 20);
    // Compared exactly: this is what adding 0.05f twenty times gives in float, and the window
    // keeps the sum rather than holding it at 1.
    EXPECT_EQ(w->scale, 1.0000001f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    // The tint keeps the last value written under its limit. Step 11 gives 0.55 and step 12
    // reaches 0.6, so the backdrop stops at 0.55; for the panel step 18 gives 0.9 and step 19
    // would be 0.95.
    EXPECT_FLOAT_EQ(backdropImage->color.a, 0.55f);  // darkened only below 0.6
    EXPECT_FLOAT_EQ(panelImage->color.a, 0.9f);      // coloured only below 0.92
    EXPECT_TRUE(backdropImage->catchesTaps);
    EXPECT_FALSE(tapReachesBehind());
    frame();
    EXPECT_EQ(w->scale, 1.0000001f);  // open: nothing moves
    EXPECT_TRUE(exec());

    close();
    std::vector<float> alphas;
    steps = 0;
    // The opacity is recorded after every step because its change of sign falls in the middle of
    // the closing. The bound of 50 ends the loop if exec never turns false.
    while (exec() && steps < 50) {
        frame();
        ++steps;
        alphas.push_back(alpha());
    }
    EXPECT_EQ(steps, 9);
    EXPECT_NEAR(w->scale, -0.03f, 1e-6);
    // The opacity falls by 0.15 a step: after six steps it is 1 - 0.9 = 0.1, after seven -0.05,
    // and after nine -0.35. Anything that reads it must cope with values below 0.
    EXPECT_LT(alphas[6], 0);  // not held at 0
    EXPECT_GT(alphas[5], 0);
    EXPECT_NEAR(alpha(), -0.35f, 1e-5);
    EXPECT_EQ(backdropImage->color, Color::clear());
    EXPECT_FALSE(backdropImage->catchesTaps);
    EXPECT_EQ(panelImage->color, (Color{1, 1, 1, 0}));
    // The scale field is left at -0.03 while the panel itself is set to exactly 0, so the closed
    // window is not drawn mirrored at a tiny size.
    EXPECT_EQ(panel->localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_TRUE(tapReachesBehind());

    open();
    EXPECT_EQ(alpha(), 0);  // opening starts the opacity afresh
    // The scale starts again from the -0.03 that closing left, not from 0. The way to 1 is then
    // 1.03, or 20.6 steps of 0.05, hence one step more than the first time.
    EXPECT_EQ(framesUntil([&] { return w->scale >= 1; }), 21);
}

// Nothing but the first frame in SetUp has run, so the closed look has to come from the window's
// own start and not from an earlier close.
TEST_P(FadingWindows, StartsClosed) {
    EXPECT_EQ(panel->localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(backdropImage->color, Color::clear());
    EXPECT_FALSE(backdropImage->catchesTaps);
    EXPECT_EQ(panelImage->color.a, 0);
    EXPECT_TRUE(tapReachesBehind());
    EXPECT_FALSE(exec());
}

TEST_P(FadingWindows, TheOpenAndCloseActionsClick) {
    open();
    close();
    // No frame runs between the two calls: the sound belongs to the actions themselves, one play
    // for each, and not to the stepping.
    EXPECT_EQ(click->playCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Members, FadingWindows,
                         ::testing::Values(FadingWindow{"options", false}, FadingWindow{"shop", true}),
                         uitest::CaseName());

// Closing while still opening: the scale snaps to 0.6 only from above 0.6, then shrinks.
struct Reversal {
    const char* name;
    // Opening steps of 0.05 run before the close, so 5 of them stand at 0.25, 11 at 0.55 and 13 at
    // 0.65.
    int openingSteps;
    // From 0.25 and 0.55 one step of 0.07 leads to 0.18 and 0.48. From 0.65 or 1 the scale is
    // first cut to 0.6, so both end at 0.53.
    float afterFirstClosingStep;
};

class WindowReversal : public HomeWindows, public ::testing::WithParamInterface<Reversal> {};

TEST_P(WindowReversal, CloseWhileOpeningTurnsBackAtOnce) {
    auto* w = add<openOptionsMenu>();
    frame();
    w->openOptions();
    world.runFrames(GetParam().openingSteps, uitest::kFrame);
    w->closeOptions();
    frame();
    EXPECT_NEAR(w->scale, GetParam().afterFirstClosingStep, 1e-6);
    EXPECT_NEAR(windowScale(), GetParam().afterFirstClosingStep, 1e-6);
    // Still true after the first closing step: exec stays set until the closing has run out, and
    // clearing it earlier would leave the window half shrunk.
    EXPECT_TRUE(w->exec);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowReversal,
                         ::testing::Values(Reversal{"well below the snap", 5, 0.18f},
                                           Reversal{"just below the snap", 11, 0.48f},
                                           Reversal{"just above the snap", 13, 0.53f}, Reversal{"open", 20, 0.53f}),
                         uitest::CaseName());

// Turning back during the closing keeps the scale but not the opacity, so the two no longer run
// level: the scale goes on from 0.39 to 0.44 while the opacity restarts at 0 and stands at 0.05.
TEST_F(HomeWindows, OpenWhileClosingGrowsFromWhereItStands) {
    auto* w = add<openOptionsMenu>();
    frame();
    w->openOptions();
    world.runFrames(20, uitest::kFrame);
    w->closeOptions();
    world.runFrames(3, uitest::kFrame);  // 0.6, then down to 0.39
    w->openOptions();
    frame();
    EXPECT_NEAR(w->scale, 0.44f, 1e-6);
    EXPECT_NEAR(w->alpha, 0.05f, 1e-6);
}

// The two tabs are switched by moving the left edge of the hidden one far to the right, not by
// deactivating it. Each action therefore has to place both tabs, or the two would show together.
TEST_F(HomeWindows, OptionsAsksForThreeHundredFramesAndSwitchesTabs) {
    auto* w = add<openOptionsMenu>();
    auto* upgrade = element("upgrade", panel, {0, 0}, {500, 300})->getComponent<eng::UiRect>();
    auto* stats = element("stats", panel, {0, 0}, {500, 300})->getComponent<eng::UiRect>();
    auto* heading = element("heading", panel, {0, 150}, {500, 60})->addComponent<eng::UiText>();
    w->upg1 = &upgrade->object();
    w->stat = &stats->object();
    w->title = heading;
    frame();
    EXPECT_EQ(world.time().targetFrameRate, 300);
    // Kept to show that parking the tab leaves its upper right corner alone, so that resetting the
    // lower left one is enough to bring it back.
    const eng::Vec2 upgradeTop = upgrade->offsetMax();

    w->openStats();
    EXPECT_EQ(heading->text, "Statistics");
    // The statistics tab comes back to 36.5 and the upgrade tab to 0, and they are parked at 36666
    // and 100000. The pairs differ, so the values cannot be shared between the tabs.
    EXPECT_EQ(stats->offsetMin(), (eng::Vec2{36.5f, 0}));
    EXPECT_EQ(upgrade->offsetMin(), (eng::Vec2{100000, 0}));
    EXPECT_EQ(upgrade->offsetMax(), upgradeTop);  // only the lower-left corner moves

    w->openUpgrade();
    EXPECT_EQ(heading->text, "Upgrade");
    EXPECT_EQ(upgrade->offsetMin(), (eng::Vec2{0, 0}));
    EXPECT_EQ(stats->offsetMin(), (eng::Vec2{36666, 0}));
    // The window was never opened in this test, so it is the tab actions that set exec.
    EXPECT_TRUE(w->exec);
    EXPECT_EQ(click->playCount(), 2);
}

TEST_F(HomeWindows, ClosingTheShopWritesToTheLog) {
    auto* w = add<openShopMenu>();
    frame();
    // The shop was never opened here, so the line is written by the close action whatever state
    // the window is in.
    w->closeShop();
    ASSERT_FALSE(world.log().lines().empty());
    EXPECT_EQ(world.log().lines().back(), "radi");
}

// This window steps like the options window, 20 up and 9 down, but switches its backdrop object on
// and off and leaves the panel's colour alone.
TEST_F(HomeWindows, AuthorWindowShowsItsBackdropAndHidesItOnceClosed) {
    auto* w = add<authorMenu>();
    // A colour unlike white or clear, set before the first frame, so that any tinting of the panel
    // would show in the check at the end.
    panelImage->color = {0.2f, 0.4f, 0.6f, 1};
    frame();
    EXPECT_FALSE(backdrop->activeSelf());  // closed
    w->openMenu();
    // Checked before any frame: the open action itself switches the backdrop on, without waiting
    // for the first step.
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_EQ(framesUntil([&] { return w->scale >= 1; }), 20);
    EXPECT_TRUE(backdropImage->catchesTaps);
    EXPECT_FALSE(tapReachesBehind());

    w->closeMenu();
    int steps = framesUntil([&] { return !w->exec; });
    EXPECT_EQ(steps, 9);
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_EQ(backdropImage->color, Color::clear());
    EXPECT_FALSE(backdropImage->catchesTaps);
    EXPECT_EQ(panel->localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(panelImage->color, (Color{0.2f, 0.4f, 0.6f, 1}));  // never coloured
    EXPECT_EQ(click->playCount(), 2);
}

class InfoWindow : public HomeWindows {
protected:
    showInfo* info = nullptr;
    void SetUp() override {
        // Set to the opposite of what the fixture's constructor leaves, so a window that cleared
        // it on closing would be caught.
        backdropImage->catchesTaps = true;  // its taps are the scene's to set
        info = add<showInfo>();
        frame();
    }
};

// Frame time is gathered until it reaches 0.005. One frame of 0.004 is too short; the second
// brings 0.008 and makes one step of 0.05. A frame of 0.5 still makes one step, so a long hitch
// cannot make the window jump open.
TEST_F(InfoWindow, StepsAtLeastFiveThousandthsApartAndAtMostOnceAFrame) {
    EXPECT_FALSE(backdrop->activeSelf());  // closed
    info->openInfo();
    EXPECT_EQ(click->playCount(), 1);
    world.step(0.004f);
    EXPECT_EQ(info->scale, 0);
    EXPECT_FALSE(backdrop->activeSelf());
    world.step(0.004f);
    EXPECT_FLOAT_EQ(info->scale, 0.05f);
    EXPECT_TRUE(backdrop->activeSelf());  // every opening step shows the backdrop
    world.step(0.5f);
    EXPECT_FLOAT_EQ(info->scale, 0.1f);  // one step, however long the frame
    world.step(0.005f);
    EXPECT_FLOAT_EQ(info->scale, 0.15f);
}

TEST_F(InfoWindow, ClosesToASlightlyNegativeScaleAndHidesItsBackdrop) {
    const Color panelColour = panelImage->color;
    info->openInfo();
    EXPECT_EQ(framesUntil([&] { return info->scale >= 1; }), 20);
    EXPECT_FLOAT_EQ(backdropImage->color.a, 0.55f);
    // Hidden by hand while the scale already stands at 1: the window keeps switching the backdrop
    // on while it is open, so other code cannot keep it hidden.
    backdrop->setActive(false);
    frame();
    EXPECT_TRUE(backdrop->activeSelf());  // shown again on every step while open

    info->closeInfo();
    // The backdrop going inactive marks the end of the closing, on the ninth step at 0.6 - 9 x
    // 0.07 = -0.03.
    EXPECT_EQ(framesUntil([&] { return !backdrop->activeSelf(); }), 9);
    EXPECT_NEAR(info->scale, -0.03f, 1e-6);
    EXPECT_NEAR(windowScale(), -0.03f, 1e-6);   // not 0
    EXPECT_TRUE(backdropImage->catchesTaps);    // left as it was
    EXPECT_EQ(panelImage->color, panelColour);  // never coloured
    frame();
    EXPECT_NEAR(info->scale, -0.03f, 1e-6);  // closed: it stays
    EXPECT_EQ(click->playCount(), 2);
}

// ---- texts and the scroll that follow the options window ---------------------------------

TEST_F(HomeWindows, TextsFollowTheOptionsWindowsOpacity) {
    // The window is made before the texts. The checks below want its opacity of the same frame, so
    // the texts must step after it; stepping first, they would lag by one step.
    auto* w = add<openOptionsMenu>();
    auto* label = element("label", nullptr, {0, 0}, {300, 60});
    auto* text = label->addComponent<eng::UiText>();
    // Red, to show that the follower replaces the whole colour with white and does not merely
    // change the opacity.
    text->color = {1, 0, 0, 1};
    label->addComponent<textTransparentcy>()->optionsMenu = w;
    auto* stray = element("stray", nullptr, {0, -100}, {300, 60})->addComponent<eng::UiText>();
    stray->object().addComponent<textTransparentcy>();  // no window: read as closed
    frame();
    EXPECT_EQ(text->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(stray->color, (Color{1, 1, 1, 0}));

    w->openOptions();
    // 25 frames go past the 20 opening steps, so the last ones check that the text holds still
    // once the window is open.
    for (int i = 0; i < 25; ++i) {
        frame();
        EXPECT_EQ(text->color, (Color{1, 1, 1, w->alpha})) << i;
    }
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    w->closeOptions();
    world.runFrames(9, uitest::kFrame);
    // After nine closing steps the opacity is about -0.35, and the text takes it over as it is,
    // without holding it at 0.
    EXPECT_EQ(text->color.a, w->alpha);
    EXPECT_LT(text->color.a, 0);
}

// Switching on needs both an opacity of at least 0.2 and a second gone by; switching off needs
// just the opacity to fall below 0.2 and does not wait.
TEST_F(HomeWindows, TheScrollInsideTheOptionsWindowMovesOnlyWhileItShows) {
    auto* w = add<openOptionsMenu>();
    auto* view = element("view", nullptr, {0, 0}, {400, 400});
    auto* scroll = view->addComponent<eng::UiScroll>();
    auto* delay = view->addComponent<scrollRectDelay>();
    delay->s = scroll;
    delay->optionsMenu = w;
    frame();
    EXPECT_FALSE(scroll->enabled());  // closed

    w->openOptions();
    world.runFrames(30, uitest::kFrame);
    // The opacity has long been high enough after 30 frames, so it is the time alone that still
    // holds the scroll back here.
    EXPECT_GE(w->alpha, 0.2f);
    EXPECT_FALSE(scroll->enabled());  // not before a second has passed
    world.runFrames(30, uitest::kFrame);
    EXPECT_TRUE(scroll->enabled());

    w->closeOptions();
    world.runFrames(5, uitest::kFrame);
    // Closing takes 0.15 a step: five steps leave 1 - 0.75 = 0.25, still enough, and the sixth
    // leaves 0.10, which switches the scroll off.
    EXPECT_NEAR(w->alpha, 0.25f, 1e-5);
    EXPECT_TRUE(scroll->enabled());
    frame();
    EXPECT_LT(w->alpha, 0.2f);
    EXPECT_FALSE(scroll->enabled());
}

// ---- play button ---------------------------------------------------------------------------

class PlayButton : public UiFixture {
protected:
    eng::SoundSource* click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    int storyClicks = 0, survivalClicks = 0;
    eng::UiButton* story = button("story", nullptr, {-400, 0}, {300, 100}, &storyClicks);
    eng::UiButton* survival = button("survival", nullptr, {400, 0}, {300, 100}, &survivalClicks);
    UiImage* left = image("leftLine", nullptr, {-160, 0}, {60, 6});
    UiImage* right = image("rightLine", nullptr, {160, 0}, {60, 6});
    playButton* play = nullptr;

    void SetUp() override {
        play = world.createObject("playButton", canvasObject)->addComponent<playButton>();
        play->story = story;
        play->survival = survival;
        play->leftLine = &left->object();
        play->rightLine = &right->object();
        // The members are set before this frame because it already writes the folded scale to the
        // buttons, which the first check of the unfolding test relies on.
        frame();
    }
};

// The scale moves by 0.07 a frame. Fourteen steps give 0.98, still below 1, so a fifteenth is
// taken and the scale ends at 1.05, not held at 1.
TEST_F(PlayButton, UnfoldsInFifteenFramesAndFoldsBack) {
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{0, 0, 0}));  // folded while closed
    play->onPlayClick();
    EXPECT_EQ(click->playCount(), 1);
    int frames = 0;
    while (play->scale < 1 && frames < 50) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_NEAR(play->scale, 1.05f, 1e-6);
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{play->scale, play->scale, 0}));
    EXPECT_EQ(survival->object().localScale(), (eng::Vec3{play->scale, play->scale, 0}));
    // The lines take the scale as their opacity, so they too go past 1 when the buttons are fully
    // out.
    EXPECT_EQ(left->color, (Color{1, 1, 1, play->scale}));
    EXPECT_EQ(right->color, (Color{1, 1, 1, play->scale}));

    play->onPlayClick();
    frame();
    EXPECT_NEAR(play->scale, 0.98f, 1e-6);
    EXPECT_EQ(left->color.a, play->scale);
    // Fifteen steps of 0.07 bring 1.05 back to about 0. With the one above this makes 17, which
    // leaves room for a rounding remainder that needs a further step.
    world.runFrames(16, uitest::kFrame);
    EXPECT_LE(play->scale, 0);
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(survival->object().localScale(), (eng::Vec3{0, 0, 0}));
}

TEST_F(PlayButton, PlayCloseFoldsAtOnce) {
    play->onPlayClick();
    // Eight steps leave the scale around 0.56, so the close comes in the middle of the unfolding.
    // No frame follows it: playClose() has to write the scale, the lines and the buttons itself.
    world.runFrames(8, uitest::kFrame);
    play->playClose();
    EXPECT_EQ(play->scale, 0);
    EXPECT_FALSE(play->start);
    EXPECT_EQ(left->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(right->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(survival->object().localScale(), (eng::Vec3{0, 0, 0}));
}

// ---- button groups -------------------------------------------------------------------------

class ButtonGroup : public UiFixture {
protected:
    eng::SoundSource* click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    int clicks = 0;
    eng::UiButton* b1 = button("b1", nullptr, {0, 0}, {100, 100}, &clicks);
    eng::UiButton* b2 = button("b2", nullptr, {200, 0}, {100, 100}, &clicks);
    UiImage* i1 = image("i1", &b1->object(), {0, 0}, {60, 60});
    UiImage* i2 = image("i2", &b2->object(), {0, 0}, {60, 60});
    showButtons* group = nullptr;

    // Sets the four members the group cannot do without. No frame runs here, so each test runs the
    // first one itself.
    void SetUp() override {
        group = world.createObject("settingsButton", canvasObject)->addComponent<showButtons>();
        group->button1 = b1;
        group->button2 = b2;
        group->image1 = &i1->object();
        group->image2 = &i2->object();
    }
};

TEST_F(ButtonGroup, ToggleFadesInAndOutWithItsOwnSteps) {
    frame();
    group->buttonShow();
    EXPECT_TRUE(group->klik);
    EXPECT_EQ(click->playCount(), 1);
    frame();
    EXPECT_FLOAT_EQ(group->buttonTransparency, 0.02f);
    EXPECT_FLOAT_EQ(group->imageTransparency, 0.025f);
    // Both fades need 36 steps, and the rest of the frames show that they stop. Buttons: 35 x 0.02
    // = 0.70 is under 0.71, so one more gives 0.72. Icons: 35 x 0.025 = 0.875 is under 0.88, so
    // one more gives 0.9.
    world.runFrames(60, uitest::kFrame);
    EXPECT_NEAR(group->buttonTransparency, 0.72f, 1e-5);  // stops once it reaches 0.71
    EXPECT_NEAR(group->imageTransparency, 0.9f, 1e-5);    // stops once it reaches 0.88
    EXPECT_EQ(b1->target()->color, (Color{1, 1, 1, group->buttonTransparency}));
    EXPECT_EQ(i2->color, (Color{1, 1, 1, group->imageTransparency}));

    group->buttonShow();
    // Taps are refused from the moment of the toggle, before any fading, so a button on its way
    // out cannot be pressed.
    EXPECT_FALSE(b1->interactable);
    EXPECT_FALSE(b2->interactable);
    world.runFrames(6, uitest::kFrame);
    EXPECT_NEAR(group->imageTransparency, 0, 1e-5);  // 0.9 in six steps of 0.15
    // The buttons fade out by 0.04 a frame, 0.72 - 6 x 0.04 = 0.48, so they are still visible when
    // the icons have gone.
    EXPECT_NEAR(group->buttonTransparency, 0.48f, 1e-5);
    group->buttonShow();
    EXPECT_TRUE(b1->interactable);
    EXPECT_TRUE(b2->interactable);
}

TEST_F(ButtonGroup, HideAllHidesAtOnceYetTheButtonsStillTakeTaps) {
    frame();
    group->buttonShow();
    world.runFrames(40, uitest::kFrame);
    // Remembered because hideAll() clears the buttons at once but leaves the icons to fade out
    // over the following frames.
    const float icons = group->imageTransparency;
    group->hideAll();
    EXPECT_FALSE(group->klik);
    EXPECT_EQ(group->buttonTransparency, 0);
    EXPECT_EQ(group->imageTransparency, icons);  // left for the next frames
    EXPECT_EQ(b1->target()->color.a, 0);
    EXPECT_EQ(b2->target()->color.a, 0);
    EXPECT_EQ(i1->color.a, icons);
    EXPECT_TRUE(b1->interactable);
    EXPECT_TRUE(b2->interactable);
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1);  // invisible, and still clickable
    // The tap ran two frames, and the icons lost 0.15 in each.
    EXPECT_NEAR(group->imageTransparency, icons - 0.3f, 1e-5);
}

TEST_F(ButtonGroup, OptionalMembersAreColouredWhenSetAndSkippedWhenEmpty) {
    UiImage* outsider = image("outsider", nullptr, {400, 0}, {60, 60});
    // Runs with the optional members empty: the group must step over them and not reach through a
    // null pointer.
    frame();  // only the four required members
    group->buttonShow();
    frame();
    EXPECT_EQ(outsider->color, Color::white());
    EXPECT_FLOAT_EQ(i1->color.a, 0.025f);

    auto* fb = button("fb", nullptr, {0, 200}, {100, 100}, &clicks);
    auto* more = button("more", nullptr, {200, 200}, {100, 100}, &clicks);
    auto* moreText = element("moreText", &more->object(), {0, 0}, {100, 40})->addComponent<eng::UiText>();
    auto* full = world.createObject("ach&leaderButton", canvasObject)->addComponent<showButtons>();
    full->button1 = b1;
    full->button2 = b2;
    full->image1 = &i1->object();
    full->image2 = &i2->object();
    full->buttonFB = fb;
    full->imageFB = &image("fbIcon", nullptr, {0, 200}, {60, 60})->object();
    full->moreGames = more;
    full->more = moreText;
    full->image3 = &image("i3", nullptr, {0, 300}, {60, 60})->object();
    full->image4 = &image("i4", nullptr, {200, 300}, {60, 60})->object();
    // Both groups hold b1, b2 and their icons. Left enabled, the first would go on writing its own
    // opacity to them alongside the second.
    group->setEnabled(false);
    frame();
    full->buttonShow();
    frame();
    // After one step the extra buttons stand at the button step of 0.02, while the icons and the
    // text on the button take the icon step of 0.025. The third and fourth images also get a
    // reddish tint in place of white.
    EXPECT_EQ(fb->target()->color, (Color{1, 1, 1, 0.02f}));
    EXPECT_EQ(more->target()->color, (Color{1, 1, 1, 0.02f}));
    EXPECT_EQ(full->imageFB->getComponent<UiImage>()->color, (Color{1, 1, 1, 0.025f}));
    EXPECT_EQ(moreText->color, (Color{1, 1, 1, 0.025f}));
    EXPECT_EQ(full->image3->getComponent<UiImage>()->color, (Color{1, 0.44f, 0.44f, 0.025f}));
    EXPECT_EQ(full->image4->getComponent<UiImage>()->color, (Color{1, 0.44f, 0.44f, 0.025f}));
    full->buttonShow();
    EXPECT_FALSE(fb->interactable);
    EXPECT_FALSE(more->interactable);
}

// ---- title ---------------------------------------------------------------------------------

class Title : public UiFixture {
protected:
    SceneObject* titleMain = element("titleMain", nullptr, {0, 300}, {1000, 300});
    titleAnimation* title = titleMain->addComponent<titleAnimation>();
};

// Thirty steps turn the title by 0.05 each, from -10 to -8.5. The scale gains 0.0001 more at each
// step than at the one before: 0.0001 x (1 + 2 + ... + 30) = 0.0465 on top of 0.9.
TEST_F(Title, OneCycleIsSixtyStepsOutAndBack) {
    for (int i = 0; i < 30; ++i) world.step(0.02f);
    EXPECT_FALSE(title->up);
    EXPECT_EQ(title->counter, 30);
    EXPECT_NEAR(title->rotation, -8.5f, 1e-4);
    EXPECT_NEAR(title->scale, 0.9465f, 1e-4);
    EXPECT_LT(title->scale, 0.95f);
    EXPECT_NEAR(titleMain->localScale().x, title->scale, 1e-7);
    EXPECT_NEAR(titleMain->localEuler().z, -8.5f, 1e-4);

    // The counter runs back down from 30, so after 29 more steps it stands at 1 and the direction
    // must not have turned yet. The sixtieth step is run on its own to catch the turn.
    for (int i = 0; i < 29; ++i) world.step(0.02f);
    EXPECT_FALSE(title->up);
    EXPECT_EQ(title->counter, 1);
    world.step(0.02f);
    EXPECT_TRUE(title->up);
    EXPECT_EQ(title->counter, 0);
    EXPECT_EQ(title->scaler, 0);
    // Compared exactly, unlike the rotation: the scale has to begin each cycle at 0.9 itself, or
    // the rounding of sixty steps would add up from cycle to cycle.
    EXPECT_EQ(title->scale, 0.9f);
    EXPECT_NEAR(title->rotation, -10, 1e-4);
    EXPECT_EQ(titleMain->localScale(), (eng::Vec3{0.9f, 0.9f, 0}));
    EXPECT_NEAR(titleMain->localEuler().z, -10, 1e-4);
}

TEST_F(Title, StepsAtLeastTwoHundredthsApartAndAtMostOnceAFrame) {
    world.step(0.015f);
    // 0.015 is short of the 0.02 a step needs. The second frame makes 0.03, which is one step, and
    // the 0.01 left over is not carried on.
    EXPECT_EQ(title->counter, 0);
    world.step(0.015f);
    EXPECT_EQ(title->counter, 1);
    EXPECT_EQ(title->timer, 0);  // set to 0, the surplus dropped
    world.step(0.5f);
    EXPECT_EQ(title->counter, 2);
}

// ---- fade-in -------------------------------------------------------------------------------

TEST(CamFade, AdvancesOnEveryGuiPassAndTakesItselfOffWhenClear) {
    eng::World w;
    // Two passes a frame make the fade run twice as fast, since each pass takes 0.2 times the
    // frame time off the opacity: here 0.02 a pass and 0.04 a frame.
    w.guiPassesPerFrame = 2;
    SceneObject* cam = w.createObject("Main Camera");
    auto* fade = cam->addComponent<camFade>();
    fade->fadeTexture = "black";
    w.step(0.1f);
    EXPECT_NEAR(fade->alpha, 1 - 2 * 0.2f * 0.1f, 1e-6);
    ASSERT_EQ(w.guiDraws().size(), 2u);
    EXPECT_EQ(w.guiDraws()[0].texture, "black");
    EXPECT_EQ(w.guiDraws()[0].depth, -1000);
    // The first draw is already at 0.98, so the opacity is lowered before the texture is drawn,
    // not after.
    EXPECT_NEAR(w.guiDraws()[0].tint.a, 1 - 0.2f * 0.1f, 1e-6);
    EXPECT_EQ(w.guiDraws()[1].tint, (Color{0, 0, 0, fade->alpha}));

    int frames = 1;
    // The camera is asked anew each time because the component removes itself when it is clear;
    // the fade pointer must not be used after that.
    while (cam->getComponent<camFade>() && frames < 100) {
        w.step(0.1f);
        ++frames;
    }
    // 50 passes at two a frame are 25 frames. One frame either way is allowed, as rounding may
    // leave a remainder that needs another pass.
    EXPECT_NEAR(frames, 25, 1);  // 50 passes of 0.02
    EXPECT_EQ(cam->getComponent<camFade>(), nullptr);
    // Exactly 0: the last pass holds the opacity there and still draws, so a negative value never
    // reaches the tint.
    EXPECT_EQ(w.guiDraws().back().tint.a, 0);
    w.step(0.1f);
    EXPECT_TRUE(w.guiDraws().empty());
}

}  // namespace
