/*
 * Drives pointer presses, moves and releases through a world with the UI attached and checks which
 * element receives them, when a button clicks, and when a movement becomes a drag. Buttons report
 * through counters that their listeners raise, while small components record what play and the
 * drag handlers get to see. Each press, moveTo or release from the fixture runs one frame, so a
 * tap takes two; a test that needs other timing feeds the input by hand. Many checks come straight
 * after a change with no frame between, because those answers must not wait for the next step.
 * Positions go through px() unless the window is resized.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

// Play's side of a tap: it takes a press only when the UI did not.
struct PlayTaps : Component {
    int taps = 0;
    void onFrame(float) override {
        // Reads the consumed flag in its own frame turn, so it counts correctly only if the UI has
        // handled the press earlier in the same step.
        if (world().input().pointerPressedThisFrame() && !world().input().pressConsumed()) ++taps;
    }
};

// Records what a drag handler is told. The two vectors grow together in note(), so events[i] and
// pointers[i] describe the same call.
struct DragLog : Component, UiDragHandler {
    std::vector<std::string> events;
    std::vector<UiPointer> pointers;
    void onBeginDrag(const UiPointer& p) override { note("begin", p); }
    void onDrag(const UiPointer& p) override { note("drag", p); }
    void onEndDrag(const UiPointer& p) override { note("end", p); }
    void note(const char* e, const UiPointer& p) {
        events.push_back(e);
        // Stores a copy, so a test can still compare the state at each event after the drag has
        // moved on.
        pointers.push_back(p);
    }
};

}  // namespace

// ---- which element a press lands on --------------------------------------------------

TEST_F(UiFixture, TheTopmostCatchingElementTakesThePress) {
    int under = 0, over = 0;
    button("under", nullptr, {0, 0}, {400, 400}, &under);
    // Spans x from 50 to 250, while the first button spans -200 to 200: 150 lies in both and -150
    // only in the first.
    button("over", nullptr, {150, 0}, {200, 200}, &over);  // later sibling: drawn on top
    tap(px(150, 0));                                       // where both lie
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    tap(px(-150, 0));  // only the first one
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    // No element reaches this point, so the hit test has to answer null instead of the canvas
    // object.
    EXPECT_EQ(ui.hitTest(px(900, 500)), nullptr);
}

TEST_F(UiFixture, ChildrenLieOverTheirParent) {
    int parent = 0, child = 0;
    auto* p = button("parent", nullptr, {0, 0}, {400, 400}, &parent);
    // Its parent is the other button's object, and both are centred on the same point, so only the
    // order of parent and child can decide the tap.
    button("child", &p->object(), {0, 0}, {100, 100}, &child);
    tap(px(0, 0));
    EXPECT_EQ(child, 1);
    EXPECT_EQ(parent, 0);
}

TEST_F(UiFixture, HigherSortOrderCanvasesAreAskedFirst) {
    int low = 0, high = 0, later = 0;
    // The canvas made first has the higher sort order; made later alone would put it under.
    auto* popup = world.createObject("Popup");
    popup->addComponent<UiCanvas>()->sortOrder = 10;
    button("ok", popup, {0, 0}, {200, 200}, &high);
    button("field", nullptr, {0, 0}, {200, 200}, &low);
    tap(px(0, 0));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // Equal sort orders: the canvas later in the scene is drawn later, so it is on top.
    auto* hud = world.createObject("Hud");
    hud->addComponent<UiCanvas>()->sortOrder = 10;
    // Smaller than the popup's button and wholly inside it, so the tap at the centre hits both and
    // the order of the canvases decides.
    button("pause", hud, {0, 0}, {50, 50}, &later);
    tap(px(0, 0));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(high, 1);
}

TEST_F(UiFixture, ABackdropBlocksWhatLiesUnderIt) {
    int clicks = 0;
    auto* b = button("level", nullptr, {0, 0}, {200, 200}, &clicks);
    auto* backdrop = world.createObject("backdrop", canvasObject);
    // Stretched over the canvas and created after the button under the same parent, so it lies on
    // top wherever the tap lands.
    backdrop->addComponent<UiRect>()->stretchToParent();
    auto* shade = backdrop->addComponent<UiImage>();
    shade->color = Color::clear();  // invisible, yet it catches
    tap(px(0, 0));
    EXPECT_EQ(clicks, 0);
    // The backdrop has no button, yet it uses up the press. The flag is read after the release has
    // begun another input frame, so it must outlast the frame of the press.
    EXPECT_TRUE(world.input().pressConsumed());
    EXPECT_EQ(ui.hitTest(px(0, 0)), backdrop);
    EXPECT_TRUE(b->clickable());  // the button itself is fine: only covered
}

// A cover lies over a button; in every one of these states it must let the tap through.
struct CoverCase {
    // Becomes part of the test's name through CaseName, which replaces nothing but spaces: keep to
    // letters, digits and spaces, and make each name unique within the suite.
    const char* name;
    void (*apply)(SceneObject& cover, UiCanvas& coverCanvas);
};

// Adds the parameter through WithParamInterface because UiFixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class CoverStates : public UiFixture, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverStates, LetsTheTapThrough) {
    int clicks = 0;
    button("button", nullptr, {0, 0}, {200, 200}, &clicks);
    auto* top = world.createObject("TopCanvas");
    auto* topCanvas = top->addComponent<UiCanvas>();
    topCanvas->sortOrder = 5;
    auto* cover = element("cover", top, {0, 0}, {600, 600});
    cover->addComponent<UiImage>();
    // The control tap: if the cover did not catch here, the click counted after apply() would
    // prove nothing about the state under test.
    tap(px(0, 0));
    ASSERT_EQ(clicks, 0) << "the cover must catch while it is usable";

    GetParam().apply(*cover, *topCanvas);
    // No separate frame runs after apply(), so the change must already count in the frame that
    // handles this press.
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    States, CoverStates,
    ::testing::Values(CoverCase{"inactive", [](SceneObject& c, UiCanvas&) { c.setActive(false); }},
                      CoverCase{"image disabled",
                                [](SceneObject& c, UiCanvas&) { c.getComponent<UiImage>()->setEnabled(false); }},
                      CoverCase{"not a tap target",
                                [](SceneObject& c, UiCanvas&) { c.getComponent<UiImage>()->catchesTaps = false; }},
                      CoverCase{"canvas disabled", [](SceneObject&, UiCanvas& k) { k.setEnabled(false); }},
                      CoverCase{"group lets taps pass",
                                [](SceneObject& c, UiCanvas&) { c.addComponent<UiGroup>()->setCatchesTaps(false); }},
                      CoverCase{"scaled to nothing",
                                [](SceneObject& c, UiCanvas&) {
                                    // A zero on one axis is enough: the cover keeps its width but
                                    // has no height left to hit.
                                    c.setLocalScale({1, 0, 1});
                                }}),
    uitest::CaseName());

// Runs no frame at all: the hit test must work from the present state of the tree, including a
// flag changed a moment ago.
TEST_F(UiFixture, TextCatchesTapsOnlyWhenAskedTo) {
    auto* label = element("label", nullptr, {0, 0}, {300, 80});
    auto* t = label->addComponent<UiText>();
    t->text = "hello";
    EXPECT_EQ(ui.hitTest(px(0, 0)), nullptr);
    t->catchesTaps = true;
    EXPECT_EQ(ui.hitTest(px(0, 0)), label);
}

TEST_F(UiFixture, APressOnTheUiIsNotAlsoATapOfPlay) {
    auto* play = world.createObject("play")->addComponent<PlayTaps>();
    int clicks = 0;
    button("menu", nullptr, {800, 400}, {100, 100}, &clicks);
    tap(px(800, 400));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(play->taps, 0);
    // Misses the menu button, so nothing takes the press and play counts it. The flag left by the
    // earlier press on the menu must not carry over to this one.
    tap(px(0, 0));  // the open field
    EXPECT_EQ(play->taps, 1);
    EXPECT_FALSE(world.input().pressConsumed());
    tap(px(800, 400));
    EXPECT_EQ(play->taps, 1);
    EXPECT_EQ(clicks, 2);
}

// ---- click semantics --------------------------------------------------------------

struct ClickCase {
    const char* name;
    // May be null, which means the button stays as it was set up.
    void (*before)(UiButton& b);  // applied once the button is set up
    Vec2 releaseAt;               // canvas units; the press is always at the centre
    int clicks;
};

class ClickRules : public UiFixture, public ::testing::WithParamInterface<ClickCase> {};

// Both ends of a tap must lie on the same button. The button covers 100 units to each side and 50
// up and down, so a release at (90, 40) is still inside, near a corner, while (0, 300) is clear of
// it.
TEST_P(ClickRules, PressAndReleaseOnTheSameUsableButton) {
    auto c = GetParam();
    int clicks = 0, other = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    button("other", nullptr, {400, 0}, {200, 100}, &other);
    // Lets the button live through a frame while usable, so the change made next has to override a
    // state already in effect.
    frame();
    if (c.before) c.before(*b);
    press(px(0, 0));
    release(px(c.releaseAt.x, c.releaseAt.y));
    EXPECT_EQ(clicks, c.clicks) << c.name;
    // The second button spans x from 300 to 500 and receives the release at (400, 0) in one case;
    // without the press it must not click.
    EXPECT_EQ(other, 0) << c.name;
    EXPECT_FALSE(b->pressed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickRules,
    ::testing::Values(ClickCase{"release on it", nullptr, {90, 40}, 1},
                      ClickCase{"release beside it", nullptr, {0, 300}, 0},
                      ClickCase{"release on another button", nullptr, {400, 0}, 0},
                      ClickCase{"not interactable", [](UiButton& b) { b.interactable = false; }, {0, 0}, 0},
                      ClickCase{"button disabled", [](UiButton& b) { b.setEnabled(false); }, {0, 0}, 0},
                      ClickCase{"group not interactable",
                                [](UiButton& b) { b.object().addComponent<UiGroup>()->setInteractable(false); },
                                {0, 0},
                                0}),
    uitest::CaseName());

TEST_F(UiFixture, ATapWithinOneFrameClicks) {
    int clicks = 0;
    button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    // One beginFrame for both events, so the UI finds the press and the release in the same step
    // and has to handle both, in that order.
    world.input().beginFrame();
    world.input().pointerDown(px(0, 0));
    world.input().pointerUp(px(0, 0));
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, BecomingUnusableWhileHeldCancelsTheClick) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    press(px(0, 0));
    // Changed between the two frames: being usable at the press is not enough, the button must
    // still be usable at the release.
    b->interactable = false;
    release(px(0, 0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiFixture, ALostReleaseLetsGoWithoutAClick) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    press(px(0, 0));
    EXPECT_TRUE(b->pressed());
    // The pointer is up, but no release event arrived (the window lost the pointer).
    world.input().beginFrame();
    world.input().pointerUp(px(0, 0));
    // Starts a new input frame before the world has stepped, so the release is dropped unseen and
    // the UI finds only a pointer that is no longer down.
    world.input().beginFrame();
    frame();
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.pressedObject(), nullptr);
}

// The button helper sets fadeDuration to 0, so each tint is reached within the one frame that
// follows the change and can be compared exactly.
TEST_F(UiFixture, ButtonTintShowsPressedAndDisabled) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    auto* img = b->target();
    // Not plain white, so that a tint that replaced the image's colour could be told from one that
    // multiplies it.
    img->color = {1, 0.5f, 0.5f, 1};
    frame();
    EXPECT_EQ(img->stateTint(), b->normalColor);

    press(px(0, 0));
    EXPECT_EQ(img->stateTint(), b->pressedColor);
    moveTo(px(0, 300));  // slid off: no longer pressed
    EXPECT_EQ(img->stateTint(), b->normalColor);
    moveTo(px(0, 0));  // and back on
    EXPECT_EQ(img->stateTint(), b->pressedColor);
    release(px(0, 0));
    EXPECT_EQ(img->stateTint(), b->normalColor);
    // The pointer went 300 units away and back, far beyond the drag distance tested in Swipes.
    // With no drag handler above the button, that does not cost it the click.
    EXPECT_EQ(clicks, 1);

    b->interactable = false;
    frame();
    EXPECT_EQ(img->stateTint(), b->disabledColor);
    // The tint multiplies the image's own colour when drawn.
    draw();
    ASSERT_EQ(gfx.quads.size(), 1u);
    Color want = img->color * b->disabledColor;
    EXPECT_FLOAT_EQ(gfx.quads[0].tint.g, want.g);
    EXPECT_FLOAT_EQ(gfx.quads[0].tint.a, want.a);
}

// The fade lasts 0.1 s, which is six frames of 1/60 s. The press frame takes the tint about a
// sixth of the way, and six more frames carry it past the end. On scaled time it would never leave
// normalColor.
TEST_F(UiFixture, TintFadesOverUnscaledTime) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    b->fadeDuration = 0.1f;
    world.time().timeScale = 0;  // a paused game still fades its buttons
    frame();
    press(px(0, 0));
    Color mid = b->tint();
    EXPECT_LT(mid.r, b->normalColor.r);
    EXPECT_GT(mid.r, b->pressedColor.r);
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(b->tint(), b->pressedColor);
}

// click() must refuse whenever clickable() says no, and report that by its result. Each case
// spoils one condition and then mends it, and no frame runs between, so the answers have to follow
// the change at once.
TEST_F(UiFixture, ClickFromCodeChecksThatTheButtonCanBeClicked) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    EXPECT_TRUE(b->clickable());
    EXPECT_TRUE(b->click());
    EXPECT_EQ(clicks, 1);

    struct Case {
        const char* name;
        void (*spoil)(UiButton&, UiCanvas&);
        void (*mend)(UiButton&, UiCanvas&);
    } cases[] = {
        {"inactive", [](UiButton& x, UiCanvas&) { x.object().setActive(false); },
         [](UiButton& x, UiCanvas&) { x.object().setActive(true); }},
        {"not interactable", [](UiButton& x, UiCanvas&) { x.interactable = false; },
         [](UiButton& x, UiCanvas&) { x.interactable = true; }},
        {"canvas off", [](UiButton&, UiCanvas& c) { c.setEnabled(false); },
         [](UiButton&, UiCanvas& c) { c.setEnabled(true); }},
        {"squashed",
         [](UiButton& x, UiCanvas&) {
             // Flattens the button itself; it stays active and interactable, so only its lost
             // height can make it unclickable.
             x.object().setLocalScale({1, 0, 1});
         },
         [](UiButton& x, UiCanvas&) {
             x.object().setLocalScale({1, 1, 1});
         }},
    };
    for (auto& c : cases) {
        c.spoil(*b, *canvas);
        EXPECT_FALSE(b->clickable()) << c.name;
        EXPECT_FALSE(b->click()) << c.name;
        c.mend(*b, *canvas);
        EXPECT_TRUE(b->clickable()) << c.name;
    }
    // Still the one click from the start: the refused calls above must not have reached the
    // listeners.
    EXPECT_EQ(clicks, 1);
}

// A button keeps what its groups add up to between frames: every change of a group above it,
// or of its place in the tree, must reach it.
TEST_F(UiFixture, AButtonFollowsEveryChangeOfTheGroupsAboveIt) {
    auto* panel = image("panel", nullptr, {0, 0}, {400, 400});
    // Lies over the panel and the button, which does not matter here: clickable() ignores what
    // covers a button.
    auto* free = image("free", nullptr, {0, 0}, {400, 400});
    auto* group = panel->object().addComponent<UiGroup>();
    int clicks = 0;
    auto* b = button("b", &panel->object(), {0, 0}, {200, 100}, &clicks);
    struct Case {
        const char* name;
        // Each lock must be fully undone by its unlock, because the cases run in turn on the same
        // objects and the next one starts by asserting that the button is clickable.
        void (*lock)(UiGroup&, UiButton&, SceneObject& free);
        void (*unlock)(UiGroup&, UiButton&, SceneObject& free);
    } cases[] = {
        {"group not interactable", [](UiGroup& g, UiButton&, SceneObject&) { g.setInteractable(false); },
         [](UiGroup& g, UiButton&, SceneObject&) { g.setInteractable(true); }},
        {"locked group enabled",
         [](UiGroup& g, UiButton&, SceneObject&) {
             // The lock is set while the group is switched off, so the change that must reach the
             // button is the enabling, not the setter.
             g.setEnabled(false);
             g.setInteractable(false);
             g.setEnabled(true);
         },
         [](UiGroup& g, UiButton&, SceneObject&) {
             g.setEnabled(false);
             g.setInteractable(true);
             g.setEnabled(true);
         }},
        {"button moved out from under an open group into a locked one",
         [](UiGroup&, UiButton& x, SceneObject& f) {
             f.addComponent<UiGroup>()->setInteractable(false);
             x.object().setParent(&f, false);
         },
         [](UiGroup& g, UiButton& x, SceneObject& f) {
             // Brings the button back under the panel before the borrowed group is removed, so it
             // is the move that unlocks it.
             x.object().setParent(&g.object(), false);
             f.removeComponent(f.getComponent<UiGroup>());
         }},
        {"a new locked group",
         [](UiGroup&, UiButton& x, SceneObject&) { x.object().addComponent<UiGroup>()->setInteractable(false); },
         [](UiGroup&, UiButton& x, SceneObject&) { x.object().removeComponent(x.object().getComponent<UiGroup>()); }},
    };
    for (auto& c : cases) {
        // Gives the button a frame with its groups open, so that a kept result exists which the
        // lock then has to outdate.
        frame();
        ASSERT_TRUE(b->clickable()) << c.name;
        c.lock(*group, *b, free->object());
        // Asked before any frame has run: the answer must be right at once, while the tint is
        // checked only after the next frame.
        EXPECT_FALSE(b->clickable()) << c.name;
        frame();
        EXPECT_EQ(b->target()->stateTint(), b->disabledColor) << c.name;
        c.unlock(*group, *b, free->object());
        EXPECT_TRUE(b->clickable()) << c.name;
        frame();
        EXPECT_EQ(b->target()->stateTint(), b->normalColor) << c.name;
    }
}

// A screen put away by a zero scale on either axis takes no tap anywhere below it, turned or
// not (a turn below a zero scale leaves a matrix that is flat but for rounding); back at its
// scale, the same tap clicks.
TEST_F(UiFixture, NothingBelowAZeroScaleTakesATap) {
    // Three ways of scaling away times three turns make nine passes, each with its own screen, row
    // and button.
    for (Vec3 away : {Vec3{0, 1, 1}, Vec3{1, 0, 1}, Vec3{0, 0, 1}}) {
        for (float turn : {0.0f, 30.0f, 90.0f}) {
            SCOPED_TRACE(std::to_string(away.x) + " x " + std::to_string(away.y) + ", turned " + std::to_string(turn));
            auto* screen = element("screen", nullptr, {0, 0}, {400, 400});
            auto* row = element("row", screen, {0, 0}, {300, 300});
            // The turn sits on an object between the scaled screen and the button, so the zero
            // scale and the rotation are combined in the button's matrix.
            row->setLocalRotation(turn);
            int clicks = 0;
            button("b", row, {0, 0}, {200, 100}, &clicks);
            screen->setLocalScale(away);
            frame();
            tap(px(0, 0));
            // A second point off the centre, which the button would cover at full scale in each of
            // the three turns. The centre alone stays put under any scale or turn.
            tap(px(10, 5));
            EXPECT_EQ(clicks, 0);
            screen->setLocalScale({1, 1, 1});
            tap(px(0, 0));
            EXPECT_EQ(clicks, 1);
            // The button's listener holds a pointer to this pass's clicks, so the screen has to go
            // before that variable does and before the next pass builds its own.
            world.destroy(screen);
            frame();
        }
    }
}

// A button on a screen scaled away skips its frames; what it shows when the screen is back is
// what it would have shown had it kept them.
TEST_F(UiFixture, AButtonOnAScreenScaledAwaySkipsItsFramesAndShowsTheRightTint) {
    auto* screen = image("screen", nullptr, {0, 0}, {400, 400});
    int clicks = 0;
    auto* b = button("b", &screen->object(), {0, 0}, {200, 100}, &clicks);
    b->fadeDuration = 0.1f;
    // Tells whether the button is among the components the world runs each frame; searched anew at
    // each call because the list changes as screens go and return.
    auto listed = [&] {
        const auto& run = world.frameComponents();
        return std::find(run.begin(), run.end(), b) != run.end();
    };
    frame();
    ASSERT_TRUE(listed());

    // Locked while nobody sees it: the disabled tint shows at once when it is back.
    screen->object().setLocalScale({0, 0, 1});
    frame();
    EXPECT_FALSE(listed());
    b->interactable = false;
    // Three frames are only half of the 0.1 s fade, yet the full disabled tint is expected on
    // return: a state change made out of sight is not faded in.
    for (int i = 0; i < 3; ++i) frame();
    screen->object().setLocalScale({1, 1, 1});
    // No frame has run since the scale came back, so the right tint and the place in the run list
    // must both be restored by the change itself.
    EXPECT_EQ(b->target()->stateTint(), b->disabledColor);
    EXPECT_TRUE(listed());

    // A fade under way when the screen went: it went on meanwhile (over unscaled time).
    b->interactable = true;
    frame();
    // One frame into the fade from disabled to normal, so about a sixth of the way; all that
    // matters is that it has not finished.
    Color halfway = b->tint();
    EXPECT_NE(halfway, b->normalColor);
    screen->object().setLocalScale({0, 0, 1});
    // Ten frames are about 0.17 s, more than the 0.08 s the fade still had to go, so it must be
    // complete on return although the button ran none of them.
    for (int i = 0; i < 10; ++i) frame();
    screen->object().setLocalScale({1, 1, 1});
    EXPECT_EQ(b->tint(), b->normalColor);
    EXPECT_EQ(b->target()->stateTint(), b->normalColor);

    // Its image elsewhere, still on show: the button keeps its frames.
    auto* shown = image("shown", nullptr, {0, 0}, {50, 50});
    // The button now tints an image outside the scaled screen. Its frames still have a visible
    // effect, so it must not be dropped from the run.
    b->setTarget(shown);
    screen->object().setLocalScale({0, 0, 1});
    frame();
    frame();
    EXPECT_TRUE(listed());
}

TEST_F(UiFixture, AFailingListenerIsLoggedAndTheOthersStillRun) {
    int clicks = 0;
    auto* b = button("b", nullptr, {0, 0}, {200, 100}, &clicks);
    // Placed in front of the counting listener, so the count can only rise if the calls go on
    // after the throw.
    b->onClick.insert(b->onClick.begin(), [] { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(tap(px(0, 0)));
    EXPECT_EQ(clicks, 1);
    bool logged = false;
    for (auto& l : world.log().lines()) logged = logged || l.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

// onPress fires in the frame of the press and onClick not before the release, so the counters are
// compared between the two.
TEST_F(UiFixture, PressListenersHearThePressBeforeTheRelease) {
    int clicks = 0, presses = 0;
    auto* b = button("shoot", nullptr, {0, 0}, {200, 100}, &clicks);
    b->onPress.push_back([&] { ++presses; });
    press(px(0, 0));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);
    release(px(0, 0));
    EXPECT_EQ(clicks, 1);
}

// ---- swipes over buttons -------------------------------------------------------------

struct SwipeCase {
    int w, h;     // window
    float moveX;  // pixels moved while pressed
    bool drags;
};

// The drag distance grows with the window. At 1920×1080, 8 pixels still click and 12 drag; at
// twice that size 15 still click and 25 drag. A fixed number of pixels could not satisfy both 12
// and 15.
class Swipes : public UiFixture, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, MovingPastTheThresholdDragsInsteadOfClicking) {
    auto c = GetParam();
    resize(c.w, c.h);
    // Has a handler but no image, so it catches no press itself: the press lands on the button and
    // the drag finds its way up to the view.
    auto* view = element("view", nullptr, {0, 0}, {800, 400});
    auto* log = view->addComponent<DragLog>();
    int clicks = 0;
    auto* b = button("level", view, {0, 0}, {150, 150}, &clicks);
    // Computed from the window, since px() holds only for 1920×1080.
    Vec2 centre{float(c.w) / 2, float(c.h) / 2};
    press(centre);
    moveTo(centre + Vec2{c.moveX, 0});
    // The pointer is still over the button in every case, so it is the drag, not sliding off, that
    // lets go of it.
    EXPECT_EQ(b->pressed(), !c.drags);
    release(centre + Vec2{c.moveX, 0});
    EXPECT_EQ(clicks, c.drags ? 0 : 1);
    if (c.drags) {
        // The one move both begins the drag and reports its first step. The release is at the same
        // place, so it adds only the end.
        EXPECT_EQ(log->events, (std::vector<std::string>{"begin", "drag", "end"}));
        EXPECT_EQ(log->pointers[0].pressPosition, centre);
        // Names the object that was pressed, not the one whose handler is being called.
        EXPECT_EQ(log->pointers[0].pressed, &b->object());
        EXPECT_EQ(log->pointers[1].position, (centre + Vec2{c.moveX, 0}));
    } else {
        EXPECT_TRUE(log->events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Swipes,
                         ::testing::Values(SwipeCase{1920, 1080, 8, false}, SwipeCase{1920, 1080, 12, true},
                                           SwipeCase{3840, 2160, 15, false}, SwipeCase{3840, 2160, 25, true}));

TEST_F(UiFixture, DragEventsGoToTheNearestHandlerAboveThePress) {
    auto* outer = element("outer", nullptr, {0, 0}, {1000, 800});
    auto* outerLog = outer->addComponent<DragLog>();
    auto* inner = element("inner", outer, {0, 0}, {600, 400});
    auto* innerLog = inner->addComponent<DragLog>();
    auto* second = inner->addComponent<DragLog>();
    // A third handler on the same object, switched off below: both enabled ones must hear every
    // event and this one none.
    auto* off = inner->addComponent<DragLog>();
    off->setEnabled(false);
    // A plain image with no button: a drag needs only something that catches the press, with a
    // handler above it.
    auto* tile = image("tile", inner, {0, 0}, {100, 100});
    press(px(0, 0));
    moveTo(px(-50, 0));
    moveTo(px(-50, 0));  // no movement: no drag event
    moveTo(px(-80, 0));
    release(px(-80, 0));
    std::vector<std::string> want{"begin", "drag", "drag", "end"};
    EXPECT_EQ(innerLog->events, want);
    EXPECT_EQ(second->events, want);
    EXPECT_TRUE(off->events.empty());
    EXPECT_TRUE(outerLog->events.empty());
    // Index 2 is the second drag event, because the still move added none: from -50 to -80 gives
    // -30, measured from the last position and not from the press.
    EXPECT_EQ(innerLog->pointers[2].delta, Vec2(-30, 0));
    EXPECT_EQ(innerLog->pointers[0].pressed, &tile->object());
    EXPECT_FALSE(ui.dragging());
}
