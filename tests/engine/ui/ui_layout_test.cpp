/*
 * Checks where UI rectangles end up, from the canvas scale down to single corners in pixels.
 * Elements are placed in canvas units with y up, relative to their parent; the canvas scale then
 * turns them into output pixels with y down, which is why the expected values mix W, H and
 * multiples of the scale. The parameterized suites repeat the same placement at several window
 * sizes, pivots or layouts. The later tests cover the scene object's own transform, which shares
 * its position with the rectangle: a change on either side has to show on the other. Nothing is
 * drawn or stepped, so the results come from asking the rectangles directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

// The tolerance is a twentieth of a pixel or unit, room for float rounding through scale and
// parents but not for a layout mistake; the text tells which corner failed.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.05f) << what;
    EXPECT_NEAR(got.y, want.y, 0.05f) << what;
}

}  // namespace

// ---- canvas scaling -----------------------------------------------------------

struct ScaleCase {
    int w, h;
    float match;
};

class CanvasScale : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, BlendsWidthAndHeightGeometrically) {
    auto c = GetParam();
    resize(c.w, c.h);
    canvas->match = c.match;
    // The match is the weight of the height: 0 takes the width's ratio alone, 1 the height's. At
    // 2560×1080 the ratios are 1.333 and 1, so 0.5 gives about 1.155. At 960×2160 they are 0.5 and
    // 2, which cancel out to 1, where a plain average would give 1.25.
    float want = std::pow(float(c.w) / 1920.0f, 1 - c.match) * std::pow(float(c.h) / 1080.0f, c.match);
    EXPECT_NEAR(canvas->scaleFactor(), want, 1e-4f);
    // The canvas always covers the whole output.
    EXPECT_NEAR(canvas->size().x * want, float(c.w), 0.01f);
    EXPECT_NEAR(canvas->size().y * want, float(c.h), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CanvasScale,
                         ::testing::Values(ScaleCase{1920, 1080, 0.5f}, ScaleCase{3840, 2160, 0.5f},
                                           ScaleCase{1280, 960, 0.5f}, ScaleCase{2560, 1080, 0.5f},
                                           ScaleCase{2560, 1080, 0.0f}, ScaleCase{2560, 1080, 1.0f},
                                           ScaleCase{960, 2160, 0.5f}));

// Both ratios are 2 here, so the result does not depend on the canvas's match. As a TEST_F it has
// no parameter and must not call GetParam().
TEST_F(CanvasScale, FollowsTheCameraWhenNothingDraws) {
    world.setService<Graphics>(nullptr);
    world.camera().pixelWidth = 3840;
    world.camera().pixelHeight = 2160;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

// ---- anchored layout at several window sizes ----------------------------------

struct Window {
    int w, h;
};

class AnchoredLayout : public UiFixture, public ::testing::WithParamInterface<Window> {
protected:
    float s = 1, W = 0, H = 0;
    // The window size has to be set before the scale is read, since the canvas derives one from
    // the other. The tests multiply by s instead of a fixed number, so they hold for whatever
    // match the canvas starts with.
    void SetUp() override {
        resize(GetParam().w, GetParam().h);
        s = canvas->scaleFactor();
        W = float(GetParam().w);
        H = float(GetParam().h);
    }
    // The element's pixel rectangle: top-left and bottom-right corners.
    static void corners(const UiRect& r, Vec2& topLeft, Vec2& bottomRight) {
        UiBox b = r.pixelBounds();
        topLeft = {b.x, b.y};
        bottomRight = {b.x + b.w, b.y + b.h};
    }
};

TEST_P(AnchoredLayout, CornerAnchoredElementKeepsItsMarginToThatCorner) {
    // Anchor and pivot are both the upper-right corner, so the position is the margin itself,
    // negative because it points inwards. At 1920×1080 the badge spans pixels 1800..1900 across
    // and 20..70 down.
    auto* r = element("badge", nullptr, {-20, -20}, {100, 50}, {1, 1}, {1, 1})->getComponent<UiRect>();
    Vec2 tl, br;
    corners(*r, tl, br);
    expectNear(br, {W - 20 * s, 70 * s}, "bottom-right");
    expectNear(tl, {W - 120 * s, 20 * s}, "top-left");
}

TEST_P(AnchoredLayout, StretchedElementKeepsItsInsetsFromEveryEdge) {
    auto* o = world.createObject("panel", canvasObject);
    auto* r = o->addComponent<UiRect>();
    r->setAnchors({0, 0}, {1, 1});
    // Offsets run from the matching anchor to the corner with y up, so a positive minimum and a
    // negative maximum both point inwards. The bottom inset of 20 therefore shows in the lower
    // pixel edge, H - 20 * s, and the top inset of 40 in the upper one.
    r->setOffsetMin({10, 20});    // left, bottom
    r->setOffsetMax({-30, -40});  // right, top
    Vec2 tl, br;
    corners(*r, tl, br);
    expectNear(tl, {10 * s, 40 * s}, "top-left");
    expectNear(br, {W - 30 * s, H - 20 * s}, "bottom-right");
    // The size is in canvas units, so the window is divided by the scale first: at 1920×1080 it is
    // 1880 by 1020.
    EXPECT_NEAR(r->size().x, W / s - 40, 0.01f);
    EXPECT_NEAR(r->size().y, H / s - 60, 0.01f);
}

TEST_P(AnchoredLayout, BottomCentredElementStandsOnItsOffsetAboveTheBottom) {
    // With the pivot on the bottom edge the height grows upwards from the offset: at 1920×1080 the
    // element covers 930..1030 down the screen, 50 above the bottom.
    auto* r = element("play", nullptr, {0, 50}, {300, 100}, {0.5f, 0}, {0.5f, 0})->getComponent<UiRect>();
    Vec2 tl, br;
    corners(*r, tl, br);
    expectNear(tl, {W / 2 - 150 * s, H - 150 * s}, "top-left");
    expectNear(br, {W / 2 + 150 * s, H - 50 * s}, "bottom-right");
}

TEST_P(AnchoredLayout, SpreadAnchorsTakeTheirShareOfTheParent) {
    auto* o = world.createObject("left half", canvasObject);
    auto* r = o->addComponent<UiRect>();
    r->setAnchors({0, 0}, {0.5f, 1});
    // A zero size delta with the anchors apart leaves just the span between them, here half the
    // width and the full height.
    r->setSizeDelta({0, 0});
    Vec2 tl, br;
    corners(*r, tl, br);
    expectNear(tl, {0, 0}, "top-left");
    expectNear(br, {W / 2, H}, "bottom-right");
}

TEST_P(AnchoredLayout, PivotDecidesWhichPointSitsOnTheAnchor) {
    auto* r = element("tile", nullptr, {0, 0}, {200, 100}, {0.5f, 0.5f}, {0, 0})->getComponent<UiRect>();
    Vec2 tl, br;
    corners(*r, tl, br);
    // The lower-left corner sits on the centre of the screen.
    expectNear(tl, {W / 2, H / 2 - 100 * s}, "top-left");
    expectNear(br, {W / 2 + 200 * s, H / 2}, "bottom-right");
}

TEST_P(AnchoredLayout, ChildrenAreLaidOutInsideTheirParent) {
    // A panel on the right half; a button at its lower-left corner, inset by 10.
    auto* panel = world.createObject("panel", canvasObject);
    auto* pr = panel->addComponent<UiRect>();
    pr->setAnchors({0.5f, 0}, {1, 1});
    pr->setSizeDelta({0, 0});
    // The button's anchor is the panel's lower-left corner, which is the middle of the screen's
    // bottom edge. At 1920×1080 the button spans 970..1050 across and 1030..1070 down; measured
    // from the canvas instead, it would start at 10.
    auto* r = element("b", panel, {10, 10}, {80, 40}, {0, 0}, {0, 0})->getComponent<UiRect>();
    Vec2 tl, br;
    corners(*r, tl, br);
    expectNear(tl, {W / 2 + 10 * s, H - 50 * s}, "top-left");
    expectNear(br, {W / 2 + 90 * s, H - 10 * s}, "bottom-right");
}

// At 1920×1080 the scale is 1, so a forgotten factor would not show there; the wider, squarer and
// upright windows bring it out.
INSTANTIATE_TEST_SUITE_P(Windows, AnchoredLayout,
                         ::testing::Values(Window{1920, 1080}, Window{1280, 960}, Window{2560, 1080},
                                           Window{800, 1280}));

// ---- offsets -------------------------------------------------------------------

class Offsets : public UiFixture, public ::testing::WithParamInterface<Vec2> {};

TEST_P(Offsets, SettingOneCornerLeavesTheOtherWhereItWas) {
    Vec2 pivot = GetParam();
    auto* r = element("e", nullptr, {30, -40}, {200, 120}, {0.25f, 0.5f}, pivot)->getComponent<UiRect>();
    UiBox before = r->rect();
    Vec2 maxBefore = r->offsetMax();

    // Moving one corner changes both the size and the pivot's place, so the result must not depend
    // on the pivot. With a centred pivot the offsets start at (-70, -100) and (130, 20);
    // afterwards the size is 230 by 110 and the maximum is still (130, 20).
    r->setOffsetMin({-100, -90});
    EXPECT_EQ(r->offsetMin(), Vec2(-100, -90));
    expectNear(r->offsetMax(), maxBefore, "offsetMax after setOffsetMin");
    expectNear(r->rect().max(), before.max(), "upper-right corner");
    // The lower-left corner now sits at the offset from the lower-left anchor (the canvas's
    // quarter-width, half-height point, relative to the canvas centre).
    expectNear(r->rect().min(), Vec2{-480 - 100, -90}, "lower-left corner");

    UiBox mid = r->rect();
    r->setOffsetMax({50, 60});
    expectNear(r->offsetMin(), {-100, -90}, "offsetMin after setOffsetMax");
    expectNear(r->rect().min(), mid.min(), "lower-left corner kept");
    // The anchor at a quarter of the width lies 480 units left of the canvas centre, hence the
    // -480. The size is then 50 + 100 by 60 + 90.
    expectNear(r->rect().max(), Vec2{-480 + 50, 60}, "upper-right corner");
    expectNear(r->size(), Vec2{150, 150}, "size");
}

INSTANTIATE_TEST_SUITE_P(Pivots, Offsets, ::testing::Values(Vec2{0, 0}, Vec2{0.5f, 0.5f}, Vec2{1, 0.25f}));

// ---- everything at once ----------------------------------------------------------------

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, size, pos;
};

class LayoutAtOnce : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

// setLayout places the element once; where it ends must be exactly where the four setters one
// after the other leave it, also for an element whose object was moved since it was placed.
TEST_P(LayoutAtOnce, EndsWhereTheFourSettersEnd) {
    const LayoutCase& c = GetParam();
    // The panel is off centre and has an uneven pivot, so a mix-up between the parent's pivot and
    // its centre would move the children.
    auto* panel = element("panel", nullptr, {35, -12}, {700, 500}, {0.5f, 0.5f}, {0.25f, 0.75f});
    // Each pass makes a fresh pair, so the second starts from the same placement as the first and
    // differs only in the move.
    for (bool moved : {false, true}) {
        auto* one = element("one", panel, {5, 5}, {60, 60})->getComponent<UiRect>();
        auto* four = element("four", panel, {5, 5}, {60, 60})->getComponent<UiRect>();
        if (moved) {
            for (UiRect* r : {one, four}) r->object().setLocalPosition({17.5f, -3.25f, 0});
        }
        one->setLayout(c.anchorMin, c.anchorMax, c.pivot, c.size, c.pos);
        four->setAnchors(c.anchorMin, c.anchorMax);
        four->setPivot(c.pivot);
        four->setSizeDelta(c.size);
        four->setAnchoredPosition(c.pos);
        // Position and rectangle are compared exactly, not within a tolerance: both ways have to
        // end in the same floats.
        EXPECT_EQ(one->object().localPosition(), four->object().localPosition()) << "moved " << moved;
        EXPECT_EQ(one->rect(), four->rect()) << "moved " << moved;
        EXPECT_EQ(one->anchoredPosition(), c.pos) << "moved " << moved;
        expectNear(one->rect().center(), four->rect().center(), "centre");
    }
}

// The last case has a negative width, which makes sense only as a difference from the span between
// its spread anchors.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAtOnce,
    ::testing::Values(LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {30, -40}},
                      LayoutCase{"corner pivot", {1, 0}, {1, 0}, {1, 0}, {44, 44}, {-10, 10}},
                      LayoutCase{"spread anchors", {0.1f, 0.2f}, {0.9f, 0.7f}, {0.3f, 0.6f}, {-20, 8}, {3.5f, -7.25f}}),
    uitest::CaseName{});

TEST_F(UiFixture, StretchingKeepsEveryInset) {
    auto* panel = element("panel", nullptr, {35, -12}, {700, 500}, {0.5f, 0.5f}, {0.25f, 0.75f});
    auto* r = world.createObject("fill", panel)->addComponent<UiRect>();
    r->object().setLocalPosition({40, 40, 0});  // a move before the stretch counts for nothing
    r->stretchToParent({10, 20}, {30, 40});
    // The parent's localRect() and the child's rect() are in the same space, the parent's own, so
    // their corners can be subtracted. The child ends up 660 by 440 in a panel of 700 by 500.
    UiBox parent = panel->getComponent<UiRect>()->localRect();
    UiBox own = r->rect();
    expectNear(own.min(), parent.min() + Vec2{10, 20}, "lower-left inset");
    expectNear(own.max(), parent.max() - Vec2{30, 40}, "upper-right inset");
    expectNear(r->offsetMin(), {10, 20}, "offsetMin");
    expectNear(r->offsetMax(), {-30, -40}, "offsetMax");
}

// ---- the scene object's own transform ----------------------------------------------

TEST_F(UiFixture, ScaleAndRotationTurnTheElementAboutItsPivot) {
    auto* panel = element("panel", nullptr, {0, 0}, {400, 200});
    panel->setLocalScale({2, 2, 1});
    panel->setLocalRotation(90);
    // The dot's upper-right corner is its pivot and sits on the panel's. Its local origin is that
    // pivot, so mapping (0, 0) gives the corner: (200, 100) doubled is (400, 200), turned a
    // quarter it is (-200, 400).
    auto* dot = element("dot", panel, {0, 0}, {10, 10}, {1, 1}, {1, 1});
    // The panel's upper-right corner (200, 100) doubled and turned a quarter to the left.
    Vec2 corner = dot->getComponent<UiRect>()->toPixels().apply({0, 0});
    expectNear(corner, px(-200, 400), "dot's pivot");

    // Doubled and turned with the panel, the dot covers canvas units -200..-180 across and
    // 380..400 up. The probes lie inside that square, just past its corner, and where an unturned
    // layout would look.
    struct Probe {
        Vec2 at;
        bool inside;
    } probes[] = {
        {px(-190, 390), true}, {px(-210, 410), false}, {px(0, 0), false}, {px(150, 350), false}, {px(-185, 385), true}};
    auto* r = dot->getComponent<UiRect>();
    for (auto& p : probes) EXPECT_EQ(r->containsScreenPoint(p.at), p.inside) << p.at.x << "," << p.at.y;
    // The turned panel is taller than wide on screen.
    UiBox b = panel->getComponent<UiRect>()->pixelBounds();
    EXPECT_NEAR(b.w, 400, 0.01f);
    EXPECT_NEAR(b.h, 800, 0.01f);
}

TEST_F(UiFixture, AnElementScaledToNothingContainsNoPoint) {
    auto* o = element("hidden", nullptr, {0, 0}, {400, 400});
    auto* r = o->getComponent<UiRect>();
    ASSERT_TRUE(r->containsScreenPoint(px(0, 0)));
    // A zero scale on one axis cannot be undone, so no local point belongs to a screen point and
    // screenToLocal() has to report failure. The check before it shows that the same point was
    // inside at full size.
    o->setLocalScale({1, 0, 1});
    EXPECT_FALSE(r->containsScreenPoint(px(0, 0)));
    Vec2 local;
    EXPECT_FALSE(r->screenToLocal(px(0, 0), local));
}

TEST_F(UiFixture, AnElementOnNoCanvasContainsNoPoint) {
    auto* o = world.createObject("loose");
    auto* r = o->addComponent<UiRect>();
    EXPECT_EQ(r->canvas(), nullptr);
    EXPECT_FALSE(r->containsScreenPoint(px(0, 0)));
}

TEST_F(UiFixture, ObjectPositionAndAnchoredPositionStayInStep) {
    auto* o = element("edge", nullptr, {-50, 0}, {40, 40}, {1, 0.5f}, {1, 0.5f});
    auto* r = o->getComponent<UiRect>();
    EXPECT_NEAR(o->localPosition().x, 960 - 50, 0.01f);  // the pivot relative to the canvas centre

    // A wider window moves the element with its edge but leaves its offset alone.
    resize(2560, 1080);
    // The edge is read back from the canvas because its width in units at 2560×1080 depends on the
    // scale.
    float right = canvas->size().x / 2;
    EXPECT_EQ(r->anchoredPosition(), Vec2(-50, 0));
    EXPECT_NEAR(r->localPosition().x, right - 50, 0.01f);
    EXPECT_NEAR(o->localPosition().x, right - 50, 0.01f);

    // Moving the scene object moves the element by as much.
    o->setLocalPosition({o->localPosition().x - 25, 10, 0});
    expectNear(r->anchoredPosition(), {-75, 10}, "after the object moved");
    // The pivot is on the right edge, so the centre of the 40-unit element lies 20 further left
    // than its position.
    expectNear(r->rect().center(), {right - 75 - 20, 10}, "rect follows");

    // And the other way round.
    r->setAnchoredPosition({-10, -10});
    EXPECT_NEAR(o->localPosition().x, right - 10, 0.01f);
    EXPECT_NEAR(o->localPosition().y, -10, 0.01f);
}

TEST_F(UiFixture, APlainObjectCarriesItsChildrenWithoutAReshape) {
    // An object with no rectangle of its own is a group: it fills its parent and moves by its
    // own local position.
    auto* panel = element("panel", nullptr, {0, 0}, {600, 300});
    auto* group = world.createObject("group", panel);
    group->setLocalPosition({100, 0, 0});
    // The group has no rectangle, so the anchor (0, 0) is the panel's corner at (-300, -150),
    // carried 100 to the right by the group's position.
    auto* r = element("corner", group, {0, 0}, {20, 20}, {0, 0}, {0, 0})->getComponent<UiRect>();
    expectNear(r->toPixels().apply({0, 0}), px(-300 + 100, -150), "corner pivot");
}
