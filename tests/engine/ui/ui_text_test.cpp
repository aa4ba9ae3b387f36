/*
 * Checks how a text element turns words into a texture: when it renders again, at what size, where
 * the quad lands, and how wrapping, truncation and best fit choose lines and size. Tests change
 * the component or its rectangle, call draw() and read what the fake graphics recorded as live
 * textures, quads and rendered styles. In the fake a glyph is half the pixel size wide and a line
 * is one pixel size high, so expected sizes are plain arithmetic. The default window maps one
 * canvas unit to one pixel, and 3840 by 2160 doubles that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UiFixture;

class TextFixture : public UiFixture {
protected:
    UiText* text = nullptr;
    UiRect* rect = nullptr;
    void SetUp() override {
        auto* o = element("label", nullptr, {0, 0}, {400, 200});
        rect = o->getComponent<UiRect>();
        text = o->addComponent<UiText>();
        // The font size stays at the component's default of 40, which makes "abcd" 80 by 40
        // pixels.
        text->text = "abcd";
    }
    const uitest::FakeGraphics::Quad& onlyQuad() {
        // A fatal assertion cannot be used in a function that returns a value, so at() is what
        // stops the test when nothing was drawn. Fetch the reference again after each draw, which
        // replaces the quads.
        EXPECT_EQ(gfx.quads.size(), 1u);
        return gfx.quads.at(0);
    }
};

// ---- caching ------------------------------------------------------------------------

struct ChangeCase {
    const char* name;
    // Also receives the graphics, so that a case can resize the window.
    std::function<void(UiText&, UiRect&, uitest::FakeGraphics&)> change;
    bool rendersAgain;
};

class TextCache : public TextFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TextCache, RendersAgainOnlyWhenTheLooksOfTheWordsChange) {
    auto c = GetParam();
    draw();
    draw();
    ASSERT_EQ(text->renderCount(), 1) << "the same text twice renders once";
    c.change(*text, *rect, gfx);
    // Drawing twice shows that a change costs one more render and not one per frame.
    draw();
    draw();
    EXPECT_EQ(text->renderCount(), c.rendersAgain ? 2 : 1) << c.name;
    // Never more than the one texture alive.
    EXPECT_EQ(gfx.live.size(), 1u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TextCache,
    ::testing::Values(
        ChangeCase{"text", [](UiText& tx, UiRect&, auto&) { tx.text = "abce"; }, true},
        ChangeCase{"same text again", [](UiText& tx, UiRect&, auto&) { tx.text = std::string("ab") + "cd"; }, false},
        ChangeCase{"colour",
                   [](UiText& tx, UiRect&, auto&) {
                       // The colour is part of the rendered texture, while a change of alpha
                       // alone, as in the next case, keeps it.
                       tx.color = {1, 0, 0, 1};
                   },
                   true},
        ChangeCase{"opacity only", [](UiText& tx, UiRect&, auto&) { tx.color.a = 0.3f; }, false},
        ChangeCase{"size", [](UiText& tx, UiRect&, auto&) { tx.fontSize = 50; }, true},
        ChangeCase{"font", [](UiText& tx, UiRect&, auto&) { tx.font = "bold"; }, true},
        ChangeCase{"wrap width",
                   [](UiText&, UiRect& r, auto&) {
                       // The 80 pixels of "abcd" still fit in 300, but the wrap width is part of
                       // the rendered style, so it counts as a change.
                       r.setSizeDelta({300, 200});
                   },
                   true},
        ChangeCase{"height only",
                   [](UiText&, UiRect& r, auto&) {
                       // Height decides only how much of the finished texture is drawn, and the
                       // single line of 40 fits in 100.
                       r.setSizeDelta({400, 100});
                   },
                   false},
        ChangeCase{"moved",
                   [](UiText&, UiRect& r, auto&) {
                       // Only the quad moves; the texture stays the same.
                       r.setAnchoredPosition({50, 80});
                   },
                   false},
        ChangeCase{"scaled object",
                   [](UiText& tx, UiRect&, auto&) {
                       // An object's own scale stretches the quad, unlike the canvas scale, which
                       // changes the rendered size.
                       tx.object().setLocalScale({2, 2, 1});
                   },
                   false},
        ChangeCase{"window size", [](UiText&, UiRect&, auto& g) { g.width = 3840, g.height = 2160; }, true}),
    uitest::CaseName());

TEST_F(TextFixture, TheTextureGoesBackWhenTheTextIsDestroyed) {
    draw();
    // Without this, the last check would also pass for a text that never had a texture.
    ASSERT_EQ(gfx.live.size(), 1u);
    world.destroy(&text->object());
    frame();
    EXPECT_TRUE(gfx.live.empty());
}

TEST_F(TextFixture, EmptyTextHoldsNoTexture) {
    // Makes a texture first, so the checks below show that it was given back.
    draw();
    text->text.clear();
    draw();
    EXPECT_TRUE(gfx.live.empty());
    EXPECT_TRUE(gfx.quads.empty());
}

TEST_F(TextFixture, RenderedAtTheSizeItIsShown) {
    resize(3840, 2160);
    draw();
    ASSERT_EQ(gfx.rendered.size(), 1u);
    // The canvas scale is 2 here, so size 40 becomes 80 pixels and the 400 wide box wraps at 800.
    EXPECT_EQ(gfx.rendered[0].style.pixelSize, 80);
    EXPECT_EQ(gfx.rendered[0].style.wrapWidth, 800);
    EXPECT_EQ(gfx.rendered[0].style.font, "regular");
    // Drawn one texture pixel to one output pixel.
    auto& q = onlyQuad();
    EXPECT_NEAR(q.bottomRight().x - q.topLeft().x, float(q.src.w), 0.01f);
    EXPECT_NEAR(q.bottomRight().y - q.topLeft().y, float(q.src.h), 0.01f);
}

// ---- placement ----------------------------------------------------------------------

struct AlignCase {
    UiAlign align;
    float left, top;  // expected top-left pixel of "abcd" at size 40 (80×40) in a 400×200 box
    // Alignment of the lines inside the texture, taken from the horizontal half of align: -1 left,
    // 0 centre, 1 right.
    int lineAlign;
};

class TextAlignment : public TextFixture, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheWordsInTheRectangle) {
    auto c = GetParam();
    text->alignment = c.align;
    draw();
    auto& q = onlyQuad();
    // The words leave 400 - 80 = 320 free across and 200 - 40 = 160 down. Centring adds half of
    // that, 760 + 160 = 920 and 440 + 80 = 520; right and lower add all of it, giving 1080 and
    // 600.
    EXPECT_NEAR(q.topLeft().x, c.left, 0.01f);
    EXPECT_NEAR(q.topLeft().y, c.top, 0.01f);
    EXPECT_EQ(gfx.rendered.back().style.align, c.lineAlign);
}

// The box spans x 760..1160 and y 440..640 in pixels.
INSTANTIATE_TEST_SUITE_P(
    Nine, TextAlignment,
    ::testing::Values(AlignCase{UiAlign::UpperLeft, 760, 440, -1}, AlignCase{UiAlign::UpperCenter, 920, 440, 0},
                      AlignCase{UiAlign::UpperRight, 1080, 440, 1}, AlignCase{UiAlign::MiddleLeft, 760, 520, -1},
                      AlignCase{UiAlign::MiddleCenter, 920, 520, 0}, AlignCase{UiAlign::MiddleRight, 1080, 520, 1},
                      AlignCase{UiAlign::LowerLeft, 760, 600, -1}, AlignCase{UiAlign::LowerCenter, 920, 600, 0},
                      AlignCase{UiAlign::LowerRight, 1080, 600, 1}));

TEST_F(TextFixture, OverflowKeepsOneLineAndWrapBreaksAtTheWidth) {
    text->text = "one two three four five six";  // 27 glyphs: 540 px wide at size 40
    draw();
    EXPECT_EQ(gfx.rendered.back().style.wrapWidth, 400);
    // A line of 400 holds 20 glyphs of 20 pixels, so 27 glyphs need a second one.
    EXPECT_EQ(onlyQuad().src.h, 80);  // two lines
    text->horizontalFit = UiHorizontalFit::Overflow;
    text->alignment = UiAlign::UpperCenter;
    draw();
    // A wrap width of 0 stands for no wrapping.
    EXPECT_EQ(gfx.rendered.back().style.wrapWidth, 0);
    auto& q = onlyQuad();
    EXPECT_EQ(q.src.w, 540);
    // Centred on 960, the line starts at 690, which is 70 pixels left of the box.
    EXPECT_NEAR(q.topLeft().x, 960 - 270, 0.01f);  // spills over both sides
}

TEST_F(TextFixture, TruncateLeavesOutTheLinesBelowTheRectangle) {
    text->text = "aaaa bbbb cccc dddd eeee";  // five lines of 40 at a wrap width of 100
    rect->setSizeDelta({100, 100});
    draw();
    // src is the part of the texture that is drawn, and a third line would need a height of 120.
    EXPECT_EQ(onlyQuad().src.h, 80);  // two whole lines fit in 100
    text->verticalFit = UiVerticalFit::Overflow;
    draw();
    EXPECT_EQ(onlyQuad().src.h, 200);
    // A rectangle lower than a line still shows the first line.
    text->verticalFit = UiVerticalFit::Truncate;
    rect->setSizeDelta({100, 20});
    draw();
    EXPECT_EQ(onlyQuad().src.h, 40);
    // One render served all three draws: the vertical fit only changes how much of the texture is
    // shown.
    EXPECT_EQ(text->renderCount(), 1);
}

TEST_F(TextFixture, BestFitTakesTheLargestSizeThatFits) {
    struct Case {
        std::string words;
        int fontSize, minSize;
        Vec2 box;
    } cases[] = {{"abcd", 40, 10, {400, 200}},
                 {"a fairly long line of words that needs shrinking", 60, 10, {400, 120}},
                 {"abcdefghijklmnopqrstuvwxyz", 80, 12, {300, 300}},
                 {"far too many words for so small a box to hold at any size", 40, 30, {100, 30}}};
    text->bestFit = true;
    for (auto& c : cases) {
        text->text = c.words;
        text->fontSize = c.fontSize;
        text->minSize = c.minSize;
        rect->setSizeDelta(c.box);
        draw();
        int size = text->shownSize();
        EXPECT_LE(size, c.fontSize) << c.words;
        EXPECT_GE(size, c.minSize) << c.words;
        // Measures with the same fake, so the expectation follows its metrics instead of fixed
        // sizes. Canvas units serve as pixels here, which holds only while the scale is 1.
        auto fits = [&](int s) {
            TextStyle st;
            st.pixelSize = s;
            st.wrapWidth = int(c.box.x);
            int w = 0, h = 0;
            gfx.measureText(c.words, st, &w, &h);
            return w <= int(c.box.x) && h <= int(c.box.y);
        };
        // At minSize the words may still not fit. In the last case a box of 100 by 30 holds six
        // glyphs at size 30, far fewer than the text has.
        if (size > c.minSize) {
            EXPECT_TRUE(fits(size)) << c.words;
        }
        // One size larger must fail, or a smaller size than necessary was picked. At the full
        // fontSize there is nothing larger to try.
        if (size < c.fontSize) {
            EXPECT_FALSE(fits(size + 1)) << c.words;
        }
        EXPECT_EQ(gfx.rendered.back().style.pixelSize, size) << c.words;
    }
    // Once chosen, the size is kept without measuring or rendering again.
    int renders = text->renderCount();
    draw();
    EXPECT_EQ(text->renderCount(), renders);
}

TEST_F(TextFixture, PreferredSizeMeasuresAtTheFontSize) {
    text->text = "abcdefghij";  // ten glyphs
    text->horizontalFit = UiHorizontalFit::Overflow;
    // Ten glyphs of 20 by one line of 40, measured on request without a draw beforehand.
    EXPECT_EQ(text->preferredSize(), Vec2(200, 40));
    resize(3840, 2160);  // the same in canvas units at any scale
    EXPECT_EQ(text->preferredSize(), Vec2(200, 40));
}
