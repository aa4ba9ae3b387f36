/*
 * Checks what the UI hands to the graphics layer: a test builds a small tree of elements, draws
 * it, and reads the quads and clips that a fake graphics object recorded. Every draw starts a
 * fresh list of quads in drawing order, so tests can address them by position or by a tag in their
 * colour. UiFixture supplies the world, a default canvas and the helpers that create images.
 * Expected boxes follow from a 1920 by 1080 reference canvas with its origin in the centre and y
 * pointing up, while pixels count from the top left corner downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

// Quads are told apart by their red channel.
Color tagged(int n) { return {float(n) / 10, 1, 1, 1}; }
// Undoes tagged: 3 becomes a red of 0.3 and comes back as 3. It rounds because a product just
// below a whole number would lose one if it were cut off. Tags up to 10 keep red within 0 to 1.
int tagOf(const uitest::FakeGraphics::Quad& q) { return int(std::lround(q.tint.r * 10)); }

// The destination box of a quad in pixels: left, top, right, bottom.
struct Box {
    float l, t, r, b;
};
Box boxOf(const uitest::FakeGraphics::Quad& q) {
    Vec2 a = q.topLeft(), c = q.bottomRight();
    return {a.x, a.y, c.x, c.y};
}
// The tolerance absorbs float error from scaling. The checks are not fatal, so one run reports all
// the sides that are wrong.
void expectBox(const Box& got, const Box& want, const std::string& what) {
    EXPECT_NEAR(got.l, want.l, 0.01f) << what;
    EXPECT_NEAR(got.t, want.t, 0.01f) << what;
    EXPECT_NEAR(got.r, want.r, 0.01f) << what;
    EXPECT_NEAR(got.b, want.b, 0.01f) << what;
}

}  // namespace

TEST_F(UiFixture, CanvasesDrawBySortOrderAndParentsBeforeChildren) {
    // The canvas that draws last is created first, so the order of creation cannot produce the
    // expected result.
    auto* top = world.createObject("Top");
    top->addComponent<UiCanvas>()->sortOrder = 3;
    auto* back = world.createObject("Back");
    back->addComponent<UiCanvas>()->sortOrder = -1;
    image("top", top, {0, 0}, {10, 10})->color = tagged(5);
    // Images without a parent land on the fixture's canvas, which has to sort between -1 and 3.
    // The child, tag 3, comes before its parent's next sibling, tag 4, although it has the same
    // position and size.
    auto* a = image("a", nullptr, {0, 0}, {10, 10});
    a->color = tagged(2);
    image("a child", &a->object(), {0, 0}, {10, 10})->color = tagged(3);
    image("b", nullptr, {0, 0}, {10, 10})->color = tagged(4);
    image("back", back, {0, 0}, {10, 10})->color = tagged(1);
    auto* off = image("off", nullptr, {0, 0}, {10, 10});
    off->color = tagged(9);
    // An inactive object draws nothing, so tag 9 must be absent from the order below.
    off->object().setActive(false);
    draw();
    std::vector<int> order;
    for (auto& q : gfx.quads) order.push_back(tagOf(q));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(UiFixture, PlainImagesFillTheirRectangleInPixels) {
    resize(1280, 720);  // two thirds of the reference size
    // The position is the centre: x runs from 150 - 150 = 0 to 300, and y from -150 to 0. At 2/3
    // scale that is 200 by 100 pixels, to the right of and below the centre of the window.
    image("panel", nullptr, {150, -75}, {300, 150});
    draw();
    ASSERT_EQ(gfx.quads.size(), 1u);
    EXPECT_EQ(gfx.quads[0].texture, kNoTexture);
    // Canvas (0..300, −150..0) at 2/3 scale around the centre (640, 360).
    expectBox(boxOf(gfx.quads[0]), {640, 360, 840, 460}, "panel");
}

TEST_F(UiFixture, GroupsMultiplyTheirOpacityIntoTheBranch) {
    auto* panel = image("panel", nullptr, {0, 0}, {400, 400});
    // This alpha belongs to the panel's own picture and is not passed on. The panel draws at 0.8 *
    // 0.5 = 0.4, while the icon below it gets 0.5 * 0.5 = 0.25 from the two groups alone.
    panel->color = {1, 1, 1, 0.8f};
    panel->object().addComponent<UiGroup>()->setAlpha(0.5f);
    auto* inner = world.createObject("inner", &panel->object());
    inner->addComponent<UiGroup>()->setAlpha(0.5f);
    auto* icon = image("icon", inner, {0, 0}, {50, 50});
    icon->color = {1, 1, 1, 1};
    auto* apart = image("apart", inner, {0, 0}, {50, 50});
    auto* own = apart->object().addComponent<UiGroup>();
    // Cuts off both groups above it, so 0.9 is the final opacity and not 0.9 * 0.25.
    own->setIgnoreParentGroups(true);
    own->setAlpha(0.9f);
    draw();
    ASSERT_EQ(gfx.quads.size(), 3u);
    EXPECT_FLOAT_EQ(gfx.quads[0].tint.a, 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(gfx.quads[1].tint.a, 0.25f);
    EXPECT_FLOAT_EQ(gfx.quads[2].tint.a, 0.9f);

    // Fully clear branches draw nothing.
    panel->object().getComponent<UiGroup>()->setAlpha(0);
    // This group has to be cleared separately: it ignores the panel's group, and its image would
    // still draw at 0.9.
    own->setAlpha(0);
    draw();
    EXPECT_TRUE(gfx.quads.empty());
}

TEST_F(UiFixture, SpritesDrawTheirWholePictureStretchedOrFitted) {
    gfx.addSprite("logo", 100, 50);
    // A square of 200 around the centre (960, 540) covers x 860 to 1060 and y 440 to 640.
    auto* img = image("logo", nullptr, {0, 0}, {200, 200});
    img->sprite = "logo";
    draw();
    ASSERT_EQ(gfx.quads.size(), 1u);
    EXPECT_EQ(gfx.quads[0].texture, 7);
    EXPECT_EQ(gfx.quads[0].src.w, 100);
    expectBox(boxOf(gfx.quads[0]), {860, 440, 1060, 640}, "stretched");

    // The picture is twice as wide as high. Fitted into the square it keeps the full width of 200
    // and gets a height of 100, so y runs from 540 - 50 to 540 + 50.
    img->preserveAspect = true;
    draw();
    expectBox(boxOf(gfx.quads[0]), {860, 490, 1060, 590}, "fitted and centred");

    // Filling the square: the middle half of the wide picture, the rectangle covered.
    const eng::PixelRect whole = gfx.quads[0].src;
    img->preserveAspect = false;
    // Here the picture is cut and the rectangle stays whole: of 100 by 50 pixels a 50 by 50 part
    // is used, starting (100 - 50) / 2 = 25 pixels in.
    img->cropToFill = true;
    draw();
    ASSERT_EQ(gfx.quads.size(), 1u);
    EXPECT_EQ(gfx.quads[0].src.x, whole.x + 25);
    EXPECT_EQ(gfx.quads[0].src.w, 50);
    EXPECT_EQ(gfx.quads[0].src.h, 50);
    expectBox(boxOf(gfx.quads[0]), {860, 440, 1060, 640}, "covered, its sides cut off");
    // Eight times as wide as high: a strip across the middle, 12.5 pixels rounded.
    img->object().getComponent<UiRect>()->setSizeDelta({200, 25});
    draw();
    EXPECT_EQ(gfx.quads[0].src.w, 100);
    // 100 / 8 = 12.5 rows become 13. The strip starts 18 rows down, which leaves 19 of the 50 rows
    // below it.
    EXPECT_EQ(gfx.quads[0].src.h, 13);
    EXPECT_EQ(gfx.quads[0].src.y, whole.y + 18);
    img->cropToFill = false;

    // Gives the rectangle the picture's own 100 by 50 in place of the 200 by 25 set above. With an
    // unknown sprite there is no size to take, and the call returns false.
    ASSERT_TRUE(img->setNativeSize());
    EXPECT_EQ(img->object().getComponent<UiRect>()->size(), Vec2(100, 50));
    img->sprite = "nothing";
    EXPECT_FALSE(img->setNativeSize());
}

TEST_F(UiFixture, AMissingSpriteDrawsNothingAndWarnsOnce) {
    auto* img = image("x", nullptr, {0, 0}, {100, 100});
    img->sprite = "no_such_art";
    draw();
    // The second draw is the point of the test: a sprite missing in every frame must not fill the
    // log.
    draw();
    EXPECT_TRUE(gfx.quads.empty());
    int warnings = 0;
    for (auto& l : world.log().lines()) warnings += l.find("no_such_art") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// A 64×64 picture with 16-pixel borders, in a rectangle at the canvas centre.
struct SliceCase {
    const char* name;
    Vec2 size;
    // Divides the drawn border size: 16 pixels at a multiplier of 2 give corners of 8.
    float multiplier;
    float corner;        // expected corner size in pixels (scale 1)
    std::size_t slices;  // slices with any area left
};

class NineSlice : public UiFixture, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(NineSlice, CornersKeepTheirSizeAndTheRestStretches) {
    auto c = GetParam();
    // Borders of 16 on all sides cut the 64 pixels into parts of 16, 32 and 16 in both directions.
    gfx.addSprite("panel", 64, 64, 16, 16, 16, 16);
    auto* img = image("panel", nullptr, {0, 0}, c.size);
    img->sprite = "panel";
    img->pixelsPerUnitMultiplier = c.multiplier;
    draw();
    // Slices without area are left out. In the 20 by 20 case two borders of 16 do not fit, so each
    // shrinks to 10, and only the four corners remain.
    ASSERT_EQ(gfx.quads.size(), c.slices) << c.name;
    // Each slice takes its own part of the picture (which starts at 10, 20 in its texture):
    // columns from x 10, 26 and 58, rows from y 20, 36 and 68.
    auto slice = [&](int srcX, int srcY) -> const uitest::FakeGraphics::Quad* {
        // Slices are found by where they start in the texture, so the test does not depend on the
        // order they are drawn in. The pointer is good until the next draw replaces the list.
        for (auto& q : gfx.quads)
            if (q.src.x == srcX && q.src.y == srcY) return &q;
        return nullptr;
    };
    // For the wide case this gives x from 810 to 1110 and y from 490 to 590.
    float l = 960 - c.size.x / 2, t = 540 - c.size.y / 2, r = 960 + c.size.x / 2, b = 540 + c.size.y / 2;
    struct Corner {
        const char* name;
        int srcX, srcY;
        Box want;
    } corners[] = {{"top-left", 10, 20, {l, t, l + c.corner, t + c.corner}},
                   {"top-right", 58, 20, {r - c.corner, t, r, t + c.corner}},
                   {"bottom-left", 10, 68, {l, b - c.corner, l + c.corner, b}},
                   {"bottom-right", 58, 68, {r - c.corner, b - c.corner, r, b}}};
    for (auto& k : corners) {
        auto* q = slice(k.srcX, k.srcY);
        ASSERT_NE(q, nullptr) << c.name << " " << k.name;
        // The part taken from the picture stays 16 by 16 even where the corner is drawn at 8 or 10
        // pixels: corners are scaled, not cropped.
        EXPECT_EQ(q->src.w, 16);
        EXPECT_EQ(q->src.h, 16);
        expectBox(boxOf(*q), k.want, std::string(c.name) + " " + k.name);
    }
    // Missing in the cramped case, hence the if; in the others the slice count above already
    // demands it. The wide case expects x 826 to 1094 and y 506 to 574.
    if (auto* middle = slice(26, 36)) {
        EXPECT_EQ(middle->src.w, 32);
        EXPECT_EQ(middle->src.h, 32);
        expectBox(boxOf(*middle), {l + c.corner, t + c.corner, r - c.corner, b - c.corner},
                  std::string(c.name) + " middle");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NineSlice,
                         ::testing::Values(SliceCase{"wide", {300, 100}, 1, 16, 9},
                                           SliceCase{"denser", {300, 100}, 2, 8, 9},
                                           // Borders shrink to fit; nothing is left between them.
                                           SliceCase{"cramped", {20, 20}, 1, 10, 4}));

struct FillCase {
    const char* name;
    // sliced has an effect only together with sprite; a plain colour has no borders.
    bool sprite, sliced, fromRight;
    float fill;
};

class Fill : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, OnlyTheFilledPartIsDrawn) {
    auto c = GetParam();
    gfx.addSprite("bar", 100, 20);
    gfx.addSprite("frame", 100, 20, 10, 5, 10, 5);
    auto* img = image("bar", nullptr, {0, 0}, {400, 40});
    if (c.sprite) img->sprite = c.sliced ? "frame" : "bar";
    img->fillAmount = c.fill;
    img->fillFromRight = c.fromRight;
    draw();
    ASSERT_FALSE(gfx.quads.empty()) << c.name;
    // Starts beyond any real position, so the first quad sets both ends. Together they give the
    // outer extent of all the quads, however many slices there are.
    float left = 1e9f, right = -1e9f;
    int srcPixels = 0;
    for (auto& q : gfx.quads) {
        Box b = boxOf(q);
        left = std::min(left, b.l);
        right = std::max(right, b.r);
        // Sprites start at y 20 in the fake's texture, so this counts only one row of slices and
        // no width twice.
        if (q.src.y == 20) srcPixels += q.src.w;  // the top row of slices (or the one picture)
    }
    float l0 = 960 - 200, r0 = 960 + 200;
    if (c.fromRight) {
        // With a fill of 0.3 from the right, 120 of the 400 pixels remain, and the left edge is
        // 1160 - 120 = 1040.
        EXPECT_NEAR(left, r0 - 400 * c.fill, 0.01f) << c.name;
        EXPECT_NEAR(right, r0, 0.01f) << c.name;
    } else {
        EXPECT_NEAR(left, l0, 0.01f) << c.name;
        // The sliver of 0.01 ends at 760 + 4 = 764, inside the 10-pixel border on the left, so
        // even a border slice has to be cut.
        EXPECT_NEAR(right, l0 + 400 * c.fill, 0.01f) << c.name;
    }
    // Only an unsliced picture loses source pixels in proportion to the fill, 50 of 100 at one
    // half. Borders do not stretch with the middle, so the sum would not hold for slices.
    if (c.sprite && !c.sliced) {
        EXPECT_EQ(srcPixels, int(100 * c.fill)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Fill,
                         ::testing::Values(FillCase{"colour quarter", false, false, false, 0.25f},
                                           FillCase{"picture half", true, false, false, 0.5f},
                                           FillCase{"picture from the right", true, false, true, 0.3f},
                                           FillCase{"sliced half", true, true, false, 0.5f},
                                           FillCase{"sliced sliver", true, true, false, 0.01f}));

TEST_F(UiFixture, NothingIsDrawnAtZeroFill) {
    // Kept apart from the Fill cases, which require at least one quad.
    image("bar", nullptr, {0, 0}, {400, 40})->fillAmount = 0;
    draw();
    EXPECT_TRUE(gfx.quads.empty());
}

TEST_F(UiFixture, AScrollViewClipsItsChildrenOnly) {
    resize(1280, 720);
    auto* view = image("view", nullptr, {0, 0}, {600, 300});
    view->object().addComponent<UiScroll>();
    auto* content = element("content", &view->object(), {0, 0}, {1800, 300});
    view->object().getComponent<UiScroll>()->setContent(content->getComponent<UiRect>());
    image("seen", content, {0, 0}, {100, 100})->color = tagged(2);
    // It covers x 750 to 850 and the viewport ends at 300. It is dropped entirely and not sent
    // with a clip, which is why three quads are expected and not four.
    image("far away", content, {800, 0}, {100, 100})->color = tagged(3);  // past the viewport's right edge
    image("after", nullptr, {0, 0}, {10, 10})->color = tagged(4);
    draw();
    ASSERT_EQ(gfx.quads.size(), 3u);
    EXPECT_FALSE(gfx.quads[0].clip.has_value());  // the viewport's own picture
    // Fatal, because the clip is dereferenced below.
    ASSERT_TRUE(gfx.quads[1].clip.has_value());
    EXPECT_EQ(tagOf(gfx.quads[1]), 2);
    // The viewport is 600×300 canvas units at 2/3 scale around the centre (640, 360).
    eng::PixelRect clip = *gfx.quads[1].clip;
    EXPECT_EQ(clip.x, 440);
    EXPECT_EQ(clip.y, 260);
    EXPECT_EQ(clip.w, 400);
    EXPECT_EQ(clip.h, 200);
    EXPECT_EQ(tagOf(gfx.quads[2]), 4);
    EXPECT_FALSE(gfx.quads[2].clip.has_value());
    // The last clip call must lift the clip, or whatever is drawn next would still be cut to the
    // viewport.
    EXPECT_FALSE(gfx.clipCalls.back().has_value());
}
