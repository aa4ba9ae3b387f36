// The zoom the home screen's pop-up windows share, on a small world of their own: options and
// shop, the author and info windows, and what follows the options window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "screens/author/author_window.h"
#include "screens/info/info_window.h"
#include "screens/options/options_window.h"
#include "screens/shop/shop_window.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace clockhop;

namespace {

using eng::Color;
using eng::SceneObject;
using eng::UiImage;
using uitest::UiFixture;

// A home screen with a button behind a full-screen backdrop, a window panel over it and the
// click sound. The backdrop starts as the scene would leave it: clear, taking no taps.
class HomeWindows : public UiFixture {
protected:
    // The tests hand this source to none of the windows, yet their open and close actions raise
    // its play count, so it has to be in the world before they act.
    eng::SoundSource* click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    int behindClicks = 0;
    eng::UiButton* behind = button("behind", nullptr, {0, 0}, {200, 200}, &behindClicks);
    // Covers the whole button, so a tap at the centre stops here whenever backdropImage catches
    // taps.
    SceneObject* backdrop = element("backdrop", nullptr, {0, 0}, {1920, 1080});
    UiImage* backdropImage = backdrop->addComponent<UiImage>();
    // Placed 400 away from the centre, so that the tap at (0, 0) is aimed at the backdrop and not
    // at the panel.
    SceneObject* panel = element("window", nullptr, {0, 400}, {600, 400});
    UiImage* panelImage = panel->addComponent<UiImage>();

    HomeWindows() {
        backdropImage->color = Color::clear();
        backdropImage->catchesTaps = false;
    }

    // W must have window and options pointers. They are set after the component is added and
    // before any frame runs, so callers run one frame before opening to let the window take its
    // closed look on these objects.
    template <class W>
    W* add() {
        auto* w = world.createObject("menu", canvasObject)->addComponent<W>();
        w->window = panel;
        w->options = backdrop;
        return w;
    }

    // Frames until done() holds, at most limit; returns how many ran.
    int framesUntil(const std::function<bool()>& done, int limit = 100) {
        // done() is asked before each frame, so a condition that already holds gives 0. A result
        // equal to limit can mean that it never held; the counts expected here, 9 to 21, lie far
        // below.
        int n = 0;
        while (!done() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    float windowScale() const { return panel->localScale().x; }
    // Sends a real tap, so each one that gets through adds to behindClicks. Comparing with the
    // count before the tap lets a test ask more than once.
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

// Runs the same checks on both windows. Scale and exec are read through the shared SteppedWindow
// pointer, while the opacity and the open and close calls go through the typed one.
class FadingWindows : public HomeWindows, public ::testing::WithParamInterface<FadingWindow> {
protected:
    OptionsWindow* options = nullptr;
    ShopWindow* shop = nullptr;
    SteppedWindow* w = nullptr;
    void SetUp() override {
        // The chained assignment puts the same window in the typed pointer and the base pointer.
        // The other typed pointer stays null, and the helpers below choose by that.
        if (GetParam().shop)
            w = shop = add<ShopWindow>();
        else
            w = options = add<OptionsWindow>();
        frame();  // the window starts and takes its closed look
    }
    float alpha() const { return shop ? shop->alpha : options->alpha; }
    bool exec() const { return w->exec; }
    void open() { shop ? shop->openShop() : options->openOptions(); }
    void close() { shop ? shop->closeShop() : options->closeOptions(); }
};

TEST_P(FadingWindows, OpensInTwentyStepsClosesInNineAndReopensInTwentyOne) {
    open();
    // Each opening step adds 0.05 to the scale, so twenty steps lead from 0 to 1.
    int steps = framesUntil([&] { return w->scale >= 1; });
    EXPECT_EQ(steps, 20);
    // Compared exactly: twenty float additions of 0.05 end a hair above 1. A sum a hair below 1
    // would need a 21st step, so the way of adding counts as well as the step size.
    EXPECT_EQ(w->scale, 1.0000001f);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    // The backdrop took its last colour at scale 0.55, because the next step stands at 0.6 and is
    // no longer below the limit. In the same way the panel stops at 0.9, since the next step gives
    // 0.95.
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
    // Closing first drops the scale from 1 to 0.6 and then takes 0.07 a step. Step eight leaves
    // 0.04 and step nine leaves -0.03, which ends the closing and turns exec off.
    while (exec() && steps < 50) {
        frame();
        ++steps;
        alphas.push_back(alpha());
    }
    EXPECT_EQ(steps, 9);
    EXPECT_NEAR(w->scale, -0.03f, 1e-6);
    // The opacity falls from 1 by 0.15 a step: index 5 is the sixth step with 0.1, index 6 the
    // seventh with -0.05, and the ninth ends at -0.35.
    EXPECT_LT(alphas[6], 0);  // not held at 0
    EXPECT_GT(alphas[5], 0);
    EXPECT_NEAR(alpha(), -0.35f, 1e-5);
    EXPECT_EQ(backdropImage->color, Color::clear());
    EXPECT_FALSE(backdropImage->catchesTaps);
    EXPECT_EQ(panelImage->color, (Color{1, 1, 1, 0}));
    // The panel is put at exactly zero although the window's own scale rests at -0.03.
    EXPECT_EQ(panel->localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_TRUE(tapReachesBehind());

    open();
    EXPECT_EQ(alpha(), 0);  // opening starts the opacity afresh
    // Growth goes on from -0.03, not from 0: twenty steps give only 0.97, so it takes one more
    // than the first opening.
    EXPECT_EQ(framesUntil([&] { return w->scale >= 1; }), 21);
}

TEST_P(FadingWindows, StartsClosed) {
    // The fixture gives the panel no scale of its own, so the zero comes from the window's first
    // frame.
    EXPECT_EQ(panel->localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(backdropImage->color, Color::clear());
    EXPECT_FALSE(backdropImage->catchesTaps);
    EXPECT_EQ(panelImage->color.a, 0);
    EXPECT_TRUE(tapReachesBehind());
    EXPECT_FALSE(exec());
}

TEST_P(FadingWindows, TheOpenAndCloseActionsClick) {
    // No frame runs between or after the two calls, so the clicks come from the actions themselves
    // and not from the steps.
    open();
    close();
    EXPECT_EQ(click->playCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Members, FadingWindows,
                         ::testing::Values(FadingWindow{"options", false}, FadingWindow{"shop", true}),
                         uitest::CaseName());

// Closing while still opening: the scale snaps to 0.6 only from above 0.6, then shrinks.
struct Reversal {
    const char* name;
    // Frames run between openOptions and closeOptions, each adding 0.05 to the scale.
    int openingSteps;
    // After 5 and 11 frames the scale is 0.25 and 0.55; less 0.07 that is 0.18 and 0.48. After 13
    // and 20 frames it is 0.65 and 1; both drop to 0.6 first and so both give 0.53.
    float afterFirstClosingStep;
};

class WindowReversal : public HomeWindows, public ::testing::WithParamInterface<Reversal> {};

TEST_P(WindowReversal, CloseWhileOpeningTurnsBackAtOnce) {
    auto* w = add<OptionsWindow>();
    frame();
    w->openOptions();
    world.runFrames(GetParam().openingSteps, uitest::kFrame);
    w->closeOptions();
    frame();
    EXPECT_NEAR(w->scale, GetParam().afterFirstClosingStep, 1e-6);
    // The panel has to show the new scale in the same frame, and exec has to stay on because the
    // shrinking has not ended.
    EXPECT_NEAR(windowScale(), GetParam().afterFirstClosingStep, 1e-6);
    EXPECT_TRUE(w->exec);
}

// Twelve frames would leave the scale at about 0.6, where float rounding decides on which side of
// the snap it falls, so the cases keep to 11 and 13.
INSTANTIATE_TEST_SUITE_P(Cases, WindowReversal,
                         ::testing::Values(Reversal{"well below the snap", 5, 0.18f},
                                           Reversal{"just below the snap", 11, 0.48f},
                                           Reversal{"just above the snap", 13, 0.53f}, Reversal{"open", 20, 0.53f}),
                         uitest::CaseName());

TEST_F(HomeWindows, OpenWhileClosingGrowsFromWhereItStands) {
    auto* w = add<OptionsWindow>();
    frame();
    w->openOptions();
    world.runFrames(20, uitest::kFrame);
    w->closeOptions();
    world.runFrames(3, uitest::kFrame);  // 0.6, then down to 0.39
    w->openOptions();
    frame();
    // Reopening adds 0.05 to the 0.39 left by the closing, with no jump in size. The opacity does
    // not go on from where it stood but starts from 0, so its first step gives 0.05.
    EXPECT_NEAR(w->scale, 0.44f, 1e-6);
    EXPECT_NEAR(w->alpha, 0.05f, 1e-6);
}

TEST_F(HomeWindows, OptionsAsksForThreeHundredFramesAndSwitchesTabs) {
    auto* w = add<OptionsWindow>();
    auto* upgrade = element("upgrade", panel, {0, 0}, {500, 300})->getComponent<eng::UiRect>();
    auto* stats = element("stats", panel, {0, 0}, {500, 300})->getComponent<eng::UiRect>();
    auto* heading = element("heading", panel, {0, 150}, {500, 60})->addComponent<eng::UiText>();
    w->upg1 = &upgrade->object();
    w->stat = &stats->object();
    w->title = heading;
    frame();
    // The frame rate is asked for by the end of the window's first frame, before anything is
    // opened.
    EXPECT_EQ(world.time().targetFrameRate, 300);
    const eng::Vec2 upgradeTop = upgrade->offsetMax();

    w->openStats();
    EXPECT_EQ(heading->text, "Statistics");
    // A tab is switched by moving lower-left offsets: the shown one gets a small x, and the other
    // is pushed tens of thousands of units aside. The two tabs have different values for both
    // places.
    EXPECT_EQ(stats->offsetMin(), (eng::Vec2{36.5f, 0}));
    EXPECT_EQ(upgrade->offsetMin(), (eng::Vec2{100000, 0}));
    EXPECT_EQ(upgrade->offsetMax(), upgradeTop);  // only the lower-left corner moves

    w->openUpgrade();
    EXPECT_EQ(heading->text, "Upgrade");
    EXPECT_EQ(upgrade->offsetMin(), (eng::Vec2{0, 0}));
    EXPECT_EQ(stats->offsetMin(), (eng::Vec2{36666, 0}));
    // openOptions is not called in this test, so it is the tab calls that leave exec on.
    EXPECT_TRUE(w->exec);
    EXPECT_EQ(click->playCount(), 2);
}

TEST_F(HomeWindows, ClosingTheShopWritesToTheLog) {
    auto* w = add<ShopWindow>();
    frame();
    // The line comes from the close call itself, even for a window that was not opened and with no
    // frame run afterwards.
    w->closeShop();
    // ASSERT ends the test here on an empty log, because back() may not be called on an empty
    // container.
    ASSERT_FALSE(world.log().lines().empty());
    EXPECT_EQ(world.log().lines().back(), "radi");
}

TEST_F(HomeWindows, AuthorWindowShowsItsBackdropAndHidesItOnceClosed) {
    auto* w = add<AuthorWindow>();
    // An unusual colour, set before the first frame, so that any colouring by the window at its
    // start, while opening or while closing would show in the last colour check.
    panelImage->color = {0.2f, 0.4f, 0.6f, 1};
    frame();
    EXPECT_FALSE(backdrop->activeSelf());  // closed
    w->openMenu();
    // The call itself shows the backdrop; no frame has run since.
    EXPECT_TRUE(backdrop->activeSelf());
    EXPECT_EQ(framesUntil([&] { return w->scale >= 1; }), 20);
    EXPECT_TRUE(backdropImage->catchesTaps);
    EXPECT_FALSE(tapReachesBehind());

    w->closeMenu();
    // The step that turns exec off also hides and clears the backdrop and zeroes the panel, so the
    // checks below need no further frame.
    int steps = framesUntil([&] { return !w->exec; });
    EXPECT_EQ(steps, 9);
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_EQ(backdropImage->color, Color::clear());
    EXPECT_FALSE(backdropImage->catchesTaps);
    EXPECT_EQ(panel->localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(panelImage->color, (Color{0.2f, 0.4f, 0.6f, 1}));  // never coloured
    EXPECT_EQ(click->playCount(), 2);
}

class InfoWindowSteps : public HomeWindows {
protected:
    InfoWindow* info = nullptr;
    void SetUp() override {
        backdropImage->catchesTaps = true;  // its taps are the scene's to set
        info = add<InfoWindow>();
        frame();
    }
};

TEST_F(InfoWindowSteps, StepsAtLeastFiveThousandthsApartAndAtMostOnceAFrame) {
    EXPECT_FALSE(backdrop->activeSelf());  // closed
    info->openInfo();
    EXPECT_EQ(click->playCount(), 1);
    // 0.004 is short of the 0.005 gap. The second 0.004 brings the waiting time to 0.008 and so
    // gives the first step.
    world.step(0.004f);
    EXPECT_EQ(info->scale, 0);
    EXPECT_FALSE(backdrop->activeSelf());
    world.step(0.004f);
    EXPECT_FLOAT_EQ(info->scale, 0.05f);
    EXPECT_TRUE(backdrop->activeSelf());  // every opening step shows the backdrop
    // A hundred gaps of 0.005 fit in this frame, but they are not made up for.
    world.step(0.5f);
    EXPECT_FLOAT_EQ(info->scale, 0.1f);  // one step, however long the frame
    // A frame of exactly 0.005 is long enough, so the limit itself counts as waited out.
    world.step(0.005f);
    EXPECT_FLOAT_EQ(info->scale, 0.15f);
}

TEST_F(InfoWindowSteps, ClosesToASlightlyNegativeScaleAndHidesItsBackdrop) {
    const Color panelColour = panelImage->color;
    info->openInfo();
    EXPECT_EQ(framesUntil([&] { return info->scale >= 1; }), 20);
    EXPECT_FLOAT_EQ(backdropImage->color.a, 0.55f);
    // Hidden by hand after the scale has reached 1: an open window goes on stepping and puts the
    // backdrop back.
    backdrop->setActive(false);
    frame();
    EXPECT_TRUE(backdrop->activeSelf());  // shown again on every step while open

    info->closeInfo();
    // The hidden backdrop is the sign that closing has ended. The path is that of the other
    // windows: 0.6 less nine times 0.07 is -0.03.
    EXPECT_EQ(framesUntil([&] { return !backdrop->activeSelf(); }), 9);
    EXPECT_NEAR(info->scale, -0.03f, 1e-6);
    // Unlike the options window, which puts its panel at zero, this one leaves it at the last
    // negative scale.
    EXPECT_NEAR(windowScale(), -0.03f, 1e-6);   // not 0
    EXPECT_TRUE(backdropImage->catchesTaps);    // left as it was
    EXPECT_EQ(panelImage->color, panelColour);  // never coloured
    frame();
    EXPECT_NEAR(info->scale, -0.03f, 1e-6);  // closed: it stays
    EXPECT_EQ(click->playCount(), 2);
}

// ---- texts and the scroll that follow the options window ---------------------------------

TEST_F(HomeWindows, TextsFollowTheOptionsWindowsOpacity) {
    auto* w = add<OptionsWindow>();
    auto* label = element("label", nullptr, {0, 0}, {300, 60});
    auto* text = label->addComponent<eng::UiText>();
    // Opaque red, so the check after the first frame shows that the whole colour is replaced by
    // white and not just its alpha.
    text->color = {1, 0, 0, 1};
    label->addComponent<OptionsWindowText>()->optionsMenu = w;
    auto* stray = element("stray", nullptr, {0, -100}, {300, 60})->addComponent<eng::UiText>();
    stray->object().addComponent<OptionsWindowText>();  // no window: read as closed
    frame();
    EXPECT_EQ(text->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(stray->color, (Color{1, 1, 1, 0}));

    w->openOptions();
    // Twenty-five frames cover the twenty opening steps and five more with the window standing
    // open. Equality after each frame means the text takes the opacity of that same frame, not of
    // the one before.
    for (int i = 0; i < 25; ++i) {
        frame();
        EXPECT_EQ(text->color, (Color{1, 1, 1, w->alpha})) << i;
    }
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    w->closeOptions();
    // The ninth closing step leaves the opacity at -0.35, and the text takes it over without
    // holding it at 0.
    world.runFrames(9, uitest::kFrame);
    EXPECT_EQ(text->color.a, w->alpha);
    EXPECT_LT(text->color.a, 0);
}

TEST_F(HomeWindows, TheScrollInsideTheOptionsWindowMovesOnlyWhileItShows) {
    auto* w = add<OptionsWindow>();
    auto* view = element("view", nullptr, {0, 0}, {400, 400});
    auto* scroll = view->addComponent<eng::UiScroll>();
    auto* delay = view->addComponent<ScrollWhileOptionsShow>();
    delay->s = scroll;
    delay->optionsMenu = w;
    frame();
    EXPECT_FALSE(scroll->enabled());  // closed

    w->openOptions();
    // The opacity reached 1 after twenty of these frames, so it is the wait alone that still keeps
    // the scroll off.
    world.runFrames(30, uitest::kFrame);
    EXPECT_GE(w->alpha, 0.2f);
    EXPECT_FALSE(scroll->enabled());  // not before a second has passed
    world.runFrames(30, uitest::kFrame);
    EXPECT_TRUE(scroll->enabled());

    w->closeOptions();
    // Five steps of 0.15 leave 0.25, still above the limit of 0.2. The sixth leaves 0.1, and the
    // scroll goes off in that very frame, with no wait like the one after opening.
    world.runFrames(5, uitest::kFrame);
    EXPECT_NEAR(w->alpha, 0.25f, 1e-5);
    EXPECT_TRUE(scroll->enabled());
    frame();
    EXPECT_LT(w->alpha, 0.2f);
    EXPECT_FALSE(scroll->enabled());
}

}  // namespace
