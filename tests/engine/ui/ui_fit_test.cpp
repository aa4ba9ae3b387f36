// The layout rule for every window shape (the reference fitted in the window's orientation), the
// two arrangements of a shape layout, and the check that finds what leaves the screen or overlaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/ui_layout_check.h"
#include "engine/ui/ui_shape_layout.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UiFixture;

// ---- the canvas fitted by its shorter side ------------------------------------

struct FitCase {
    const char* name;
    int w, h;
    // Expected result: the reference, turned to the window's orientation, always fits inside, and
    // the spare room extends one side.
    Vec2 canvas;  // canvas size in units
};

class CanvasFit : public UiFixture, public ::testing::WithParamInterface<FitCase> {};

// The scale is the smaller of the two ratios between window and reference. For 720 by 1560 the
// reference turns to 1080 by 1920; 720 / 1080 = 0.667 is below 1560 / 1920 = 0.8125, so the canvas
// is 1080 wide and 1560 / 0.667 = 2340 high.
TEST_P(CanvasFit, HoldsTheTurnedReferenceWhole) {
    const FitCase& c = GetParam();
    resize(c.w, c.h);
    canvas->fitShorterSide = true;
    Vec2 size = canvas->size();
    EXPECT_NEAR(size.x, c.canvas.x, 0.5f);
    EXPECT_NEAR(size.y, c.canvas.y, 0.5f);
    // Units stay square, and the canvas covers the output exactly.
    EXPECT_NEAR(size.x * canvas->scaleFactor(), float(c.w), 0.01f);
    // Multiplying both sides by the same factor must give back the window, which fails if one axis
    // is scaled on its own or a strip is left over.
    EXPECT_NEAR(size.y * canvas->scaleFactor(), float(c.h), 0.01f);
}

// The square fits either orientation equally: 1000 / 1920 makes it 1920 units on both sides.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasFit,
                         ::testing::Values(FitCase{"reference", 1920, 1080, {1920, 1080}},
                                           FitCase{"four by three", 1024, 768, {1920, 1440}},
                                           FitCase{"twenty one by nine", 2560, 1080, {2560, 1080}},
                                           FitCase{"upright reference", 1080, 1920, {1080, 1920}},
                                           FitCase{"tall phone", 720, 1560, {1080, 2340}},
                                           FitCase{"upright four by three", 768, 1024, {1440, 1920}},
                                           FitCase{"square", 1000, 1000, {1920, 1920}}),
                         uitest::CaseName{});

TEST(CanvasFitRule, ANothingSizedOutputKeepsScaleOne) {
    // A side of zero, in the output or in the reference, would lead to a scale of zero or a
    // division by zero. One keeps later divisions by the scale valid.
    EXPECT_FLOAT_EQ(uiCanvasFitScale({0, 1080}, {1920, 1080}), 1.0f);
    EXPECT_FLOAT_EQ(uiCanvasFitScale({1920, 1080}, {0, 0}), 1.0f);
}

// Within a frame every canvas sees the output as the frame began; outside frames it is read afresh.
TEST_F(UiFixture, TheOutputIsReadOnceAFrame) {
    // Changes the size of the output from inside a frame and asks the canvas before and after,
    // which a test cannot do from outside.
    struct Resizer : Component {
        uitest::FakeGraphics* graphics = nullptr;
        UiCanvas* canvas = nullptr;
        Vec2 before{}, after{};
        void onFrame(float) override {
            before = canvas->outputSize();
            graphics->width = 1280;
            graphics->height = 720;
            after = canvas->outputSize();
            // Runs once only, so a later frame would not set the size back to 1280 by 720.
            setEnabled(false);
        }
    };
    resize(1920, 1080);
    EXPECT_EQ(canvas->outputSize(), (Vec2{1920, 1080}));
    auto* r = world.createObject("resizer")->addComponent<Resizer>();
    r->graphics = &gfx;
    r->canvas = canvas;
    frame();
    EXPECT_EQ(r->before, (Vec2{1920, 1080}));
    EXPECT_EQ(r->after, (Vec2{1920, 1080})) << "the frame goes on with the output it began with";
    // No resize call came in between: the canvas picks up the size that the component left in the
    // graphics object.
    EXPECT_EQ(canvas->outputSize(), (Vec2{1280, 720})) << "read afresh between frames";
    resize(800, 600);
    // The size in units must follow the new output at once, without a frame in between.
    EXPECT_EQ(canvas->size(), canvas->outputSize() / canvas->scaleFactor());
    EXPECT_EQ(canvas->outputSize(), (Vec2{800, 600}));
}

// ---- two arrangements ---------------------------------------------------------

TEST_F(UiFixture, ShapeLayoutMovesItsElementsWhenTheShapeTurns) {
    auto* host = world.createObject("host", canvasObject);
    auto* shape = host->addComponent<UiShapeLayout>();
    // Starts at a place and size that neither arrangement uses, so the values checked below can
    // only come from the layout.
    auto* mover = element("mover", canvasObject, {0, 0}, {10, 10})->getComponent<UiRect>();
    auto* sized = element("sized", canvasObject, {5, 6}, {10, 10})->getComponent<UiRect>();
    // The first spot is for the wide shape and the second for the tall one; each gives anchor,
    // position and size.
    shape->add(mover, {{0.5f, 0.5f}, {-300, 0}, {400, 120}}, {{0.5f, 0.5f}, {0, -300}, {440, 120}});
    // Takes sizes only, again wide before tall, and leaves the position to whoever placed the
    // element.
    shape->addSize(sized, {1920, 1080}, {1080, 1920});
    canvas->fitShorterSide = true;

    resize(1920, 1080);
    frame();
    EXPECT_EQ(mover->anchoredPosition(), (Vec2{-300, 0}));
    EXPECT_EQ(mover->size(), (Vec2{400, 120}));
    EXPECT_EQ(sized->size(), (Vec2{1920, 1080}));

    resize(720, 1560);
    frame();
    EXPECT_TRUE(shape->tall());
    EXPECT_EQ(mover->anchoredPosition(), (Vec2{0, -300}));
    EXPECT_EQ(mover->size(), (Vec2{440, 120}));
    EXPECT_EQ(sized->size(), (Vec2{1080, 1920}));
    // A size-only element stays where it was put.
    EXPECT_EQ(sized->anchoredPosition(), (Vec2{5, 6}));

    // Turning back must restore the first arrangement, so the layout cannot be something that is
    // applied once.
    resize(2560, 1080);
    frame();
    EXPECT_EQ(mover->anchoredPosition(), (Vec2{-300, 0}));
}

// Hidden by a zero scale, the arrangement waits; the screen comes back in the spots of the shape
// it comes back to. One of its elements elsewhere, it keeps its frames.
TEST_F(UiFixture, ShapeLayoutOnAScreenScaledAwayTakesTheNewShapeWhenItReturns) {
    auto* screen = world.createObject("screen", canvasObject);
    auto* shape = screen->addComponent<UiShapeLayout>();
    auto* mover = element("mover", screen, {0, 0}, {10, 10})->getComponent<UiRect>();
    shape->add(mover, {{0.5f, 0.5f}, {-300, 0}, {400, 120}}, {{0.5f, 0.5f}, {0, -300}, {440, 120}});
    canvas->fitShorterSide = true;
    // Tells whether the world still counts the layout among the components that get a call in each
    // frame.
    auto listed = [&] {
        const auto& run = world.frameComponents();
        return std::find(run.begin(), run.end(), shape) != run.end();
    };
    resize(1920, 1080);
    frame();
    screen->setLocalScale({0, 0, 1});
    frame();
    EXPECT_FALSE(listed());
    // The window turns while the screen is hidden, and the layout is not in the list to notice it.
    resize(720, 1560);
    frame();
    // No frame follows before the checks, so bringing the scale back must by itself place the
    // elements for the new shape and put the layout back in the list.
    screen->setLocalScale({1, 1, 1});
    EXPECT_EQ(mover->anchoredPosition(), (Vec2{0, -300}));
    EXPECT_TRUE(listed());

    // This element hangs on the canvas and not on the hidden screen, so it can still be visible
    // and has to follow the shape.
    auto* outside = element("outside", canvasObject, {0, 0}, {10, 10})->getComponent<UiRect>();
    shape->add(outside, {{0.5f, 0.5f}, {1, 1}, {10, 10}}, {{0.5f, 0.5f}, {2, 2}, {10, 10}});
    screen->setLocalScale({0, 0, 1});
    frame();
    // Earlier one frame was enough for the layout to leave the list; the second one here shows
    // that it is staying and not merely late.
    frame();
    EXPECT_TRUE(listed());
}

// ---- the layout check ---------------------------------------------------------

TEST(UiNames, PatternsMatchWholeNamesOrPrefixes) {
    EXPECT_TRUE(uiNameMatches("star1", "star1"));
    // Without a star the whole name counts, so a pattern for star1 does not also cover star12.
    EXPECT_FALSE(uiNameMatches("star1", "star12"));
    EXPECT_TRUE(uiNameMatches("star*", "star12"));
    // A star alone has an empty prefix, which fits every name.
    EXPECT_TRUE(uiNameMatches("*", "anything"));
    EXPECT_FALSE(uiNameMatches("ring*", "star1"));
}

class LayoutCheck : public UiFixture {
protected:
    LayoutCheck() {
        resize(1920, 1080);
        // Must agree with the size given to resize, as the check compares against this value.
        check.screen = {1920, 1080};
    }
    // Looks at the live canvases on each call, so a test can change an element or an exception and
    // simply ask again.
    std::vector<std::string> faults() { return uiLayoutFaults(ui.canvases(), check); }
    UiLayoutCheck check;
};

TEST_F(LayoutCheck, ApartAndInsideIsClean) {
    // The two cover x -400 to -200 and 200 to 400, with a wide gap between them.
    image("left", nullptr, {-300, 0}, {200, 100});
    image("right", nullptr, {300, 0}, {200, 100});
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheck, FindsSiblingsThatCoverEachOtherUnlessAllowed) {
    // This one reaches from -190 to 10 and the next from -10 to 190, so they share a strip of 20
    // units. The pair is reported once, not once from each side.
    image("again", nullptr, {-90, 0}, {200, 100});
    image("next", nullptr, {90, 0}, {200, 100});
    auto found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("again overlaps next"), std::string::npos) << found[0];
    // Named in the opposite order to the report, so an allowed pair holds both ways round.
    check.allowed = {{"next", "again"}};
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheck, ChildrenOnTheirParentAndBackdropsAreNoOverlap) {
    auto* panel = image("panel", nullptr, {0, 0}, {600, 400});
    image("label", &panel->object(), {0, 0}, {300, 100});
    auto* back = world.createObject("backdrop", canvasObject);
    // Stretched over the whole canvas, it covers its sibling panel completely and still must not
    // count as an overlap.
    back->addComponent<UiRect>()->stretchToParent();
    back->addComponent<UiImage>();
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheck, FindsWhatIsCutByTheScreenEdgeOnly) {
    image("half", nullptr, {960, 0}, {200, 100});     // half over the right edge
    image("parked", nullptr, {5000, 0}, {200, 100});  // wholly off: not on show
    // It crosses the left edge just as the first image crosses the right one, so only its zero
    // alpha keeps it out of the list.
    auto* faded = image("faded", nullptr, {-960, 0}, {200, 100});
    faded->color.a = 0;  // clear: not on show
    auto found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("half leaves the screen"), std::string::npos) << found[0];
    check.offScreenAllowed = {"half"};
    EXPECT_TRUE(faults().empty());
}

TEST_F(LayoutCheck, AScrollViewsChildMustBeWhollyInOrOut) {
    auto* view = image("view", nullptr, {0, 0}, {800, 400});
    auto* scroll = view->object().addComponent<UiScroll>();
    auto* content = element("content", &view->object(), {0, 0}, {2400, 400});
    scroll->setContent(content->getComponent<UiRect>());
    image("shown", content, {0, 0}, {200, 200});
    // It lies at x 900 to 1100, across the screen edge at 960, but the viewport ends at 400 and
    // hides it whole. Inside a scroll view the viewport decides, not the screen.
    image("away", content, {1000, 0}, {200, 200});
    EXPECT_TRUE(faults().empty());
    // It covers x 300 to 500, so the viewport's edge at 400 runs through its middle.
    image("cut", content, {400, 0}, {200, 200});
    auto found = faults();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("cut is cut by its scroll view"), std::string::npos) << found[0];
}
