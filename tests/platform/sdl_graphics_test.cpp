// The offscreen SDL drawing: what reaches the picture, read back from its PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_view.h"
#include "fixtures.h"
#include "platform/sdl/sdl_graphics.h"
#include "tools/atlaspack/atlaspack.h"

using namespace eng;
using fixtures::Picture;
using fixtures::Rgba;

namespace {

// The three channels all differ, so a picture read or written with its channels swapped would not
// match.
constexpr Rgba kRed{208, 48, 32, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A resource folder with a few sprites and the fonts, and an offscreen picture to draw into.
// Each case runs on loose pictures and on the same pictures packed as the build packs them.
struct OffscreenFixture : ::testing::TestWithParam<bool> {
    // Declared before the graphics and therefore removed after them, when nothing can be reading
    // from the folder any more.
    fixtures::TempDir dir{"gfx"};
    std::unique_ptr<SdlGraphics> g;
    // Filled by addSprite() or by a test directly, and written to disk by open(). An entry added
    // after open() is not seen.
    nlohmann::json list = {{"sprites", nlohmann::json::object()}};

    // Writes the picture and its list entry together, with the listed size equal to the real one,
    // so that no rescaling of pixels per unit comes into play.
    void addSprite(const std::string& name, int w, int h, Rgba colour, double ppu = 100) {
        fixtures::writePng(dir / ("art/" + name + ".png"), w, h, colour);
        list["sprites"][name] = {{"width", w}, {"height", h}, {"ppu", ppu}};
    }
    // The order matters: the list must be on disk before the packer reads it, and the pages must
    // be there before loadResources() looks for them. It returns void because the ASSERT macros
    // need that.
    void open(int width, int height) {
        fixtures::writeText(dir / "art/sprites.json", list.dump());
        fixtures::copyFonts(dir / "fonts");
        std::string error;
        if (GetParam()) {
            // The pages are written beside the loose pictures, so the same loadResources() call
            // serves both parameters.
            ASSERT_TRUE(atlaspack::packManifest(dir / "art/sprites.json", dir / "art", dir / "art", {}, &error))
                << error;
        }
        g = SdlGraphics::createOffscreen(width, height, &error);
        ASSERT_TRUE(g) << error;
        // Silences the callback only. The warnings are still collected in warnings(), which is
        // where warned() looks.
        g->onWarning = [](const std::string&) {};
        ASSERT_TRUE(g->loadResources(dir.str()));
    }
    std::string shoot() {
        std::string path = dir / "shot.png";
        EXPECT_TRUE(g->saveScreenshot(path));
        return path;
    }
    bool warned(const std::string& text) const {
        for (auto& w : g->warnings())
            if (w.find(text) != std::string::npos) return true;
        return false;
    }
    // The matrix sends the unit square to the screen: the first pair is where the picture's width
    // goes, the second where its height goes, the last its top-left corner. So rect(30, 0, 20, 20)
    // covers x 30 to 50 and y 0 to 20.
    static Affine2 rect(float x, float y, float w, float h) { return {w, 0, 0, h, x, y}; }
};

}  // namespace

// The whole path a frame takes: world sprites through the renderer, then text in a layer.
TEST_P(OffscreenFixture, SpriteAndTextLandWhereTheyWereDrawn) {
    addSprite("square", 40, 40, kRed, 40);  // one world unit
    addSprite("bar", 80, 20, kWhite, 40);   // two units by half a unit
    open(640, 360);
    World world;
    Renderer renderer(g.get());
    world.addSystem(&renderer);
    // 360 pixels show 10 units: 36 pixels per unit, the origin at (320, 180).
    auto* square = world.createObject("square");
    // World y points up and picture y down: the centre lands on (320 - 3 * 36, 180 - 1 * 36) =
    // (212, 144), and the 36 pixel square covers x 194 to 230 and y 126 to 162.
    square->setLocalPosition({-3, 1, 0});
    square->addComponent<SpriteView>("square");
    auto* bar = world.createObject("bar");
    bar->setLocalPosition({4, -2, 0});
    bar->setLocalRotation(90);  // stands upright: 18 pixels wide, 72 tall, centred on (464, 252)
    bar->addComponent<SpriteView>("bar")->color = {0, 1, 0, 1};

    TextStyle style;
    style.pixelSize = 32;
    style.color = {1, 1, 0.5f, 1};
    int tw = 0, th = 0;
    TextureId text = g->renderText("Clock 42", style, &tw, &th);
    ASSERT_NE(text, kNoTexture);
    // A place clear of both sprites, so that whatever is lit in or around the text's rectangle
    // comes from the text.
    const int tx = 40, ty = 260;
    // The callback holds the locals by reference and runs inside world.step(), so they must stay
    // alive until the frame has been drawn.
    renderer.addLayer(0, [&](World&, Graphics& gr) {
        gr.drawQuad(text, {0, 0, tw, th}, rect(float(tx), float(ty), float(tw), float(th)), Color::white());
    });
    world.step(1 / 60.0f);

    Picture shot(shoot());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot.w(), 640);
    ASSERT_EQ(shot.h(), 360);
    const Rgba background{13, 18, 31, 255};  // the renderer's clear colour
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    };
    // The probes sit two or three pixels from the square's edges. For the bar, (464, 222) is
    // covered and (476, 252) is bare only if it was turned: lying flat it would span x 428 to 500
    // and y 243 to 261, which gives the opposite at both.
    const Probe probes[] = {
        {"square centre", 212, 144, kRed},
        {"square near its top-left corner", 196, 128, kRed},
        {"just left of the square", 191, 144, background},
        {"just above the square", 212, 123, background},
        {"upright bar, high up", 464, 222, {0, 255, 0, 255}},
        {"beside the upright bar", 476, 252, background},
        {"empty field", 600, 30, background},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(fixtures::near(shot.at(p.x, p.y), p.want)) << p.what << ": " << fixtures::str(shot.at(p.x, p.y));

    // Text: lit pixels inside its rectangle, nothing lit in a band around it.
    int lit = 0, litOutside = 0;
    // Scans the text's rectangle and six more pixels on every side, so that glyphs drawn outside
    // the measured size are caught.
    for (int y = ty - 6; y < ty + th + 6; ++y)
        for (int x = tx - 6; x < tx + tw + 6; ++x) {
            bool inside = x >= tx && x < tx + tw && y >= ty && y < ty + th;
            // The wider tolerance of 8 lets a barely tinted pixel pass as background.
            bool on = !fixtures::near(shot.at(x, y), background, 8);
            (inside ? lit : litOutside) += on ? 1 : 0;
        }
    // Glyphs cover only part of their rectangle; a twentieth of it is enough to tell text from an
    // empty texture.
    EXPECT_GT(lit, tw * th / 20);
    EXPECT_EQ(litOutside, 0);
    g->releaseTexture(text);
}

TEST_P(OffscreenFixture, AtlasPagesGiveEverySpriteItsOwnPixels) {
    // Many small sprites share pages; a wide one gets a page of its own. Each
    // has a frame of one colour around a middle of another, so a picture read
    // from a pixel off its place shows.
    struct Painted {
        std::string name;
        Rgba middle, edge;
    };
    // Kept in the order of adding; the cells filled in below use the same index, which is how a
    // probe finds its colours.
    std::vector<Painted> sprites;
    // Every picture is at least 6 by 5 pixels, so that a middle remains inside the one-pixel
    // frame. The entry lists the size but no pixels per unit, which does not matter here since the
    // quads are placed in pixels.
    auto paint = [&](const std::string& name, int w, int h, Rgba middle, Rgba edge) {
        fixtures::writePng(dir / ("art/" + name + ".png"), w, h, middle, [&](int x, int y, Rgba& c) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) c = edge;
        });
        list["sprites"][name] = {{"width", w}, {"height", h}};
        sprites.push_back({name, middle, edge});
    };
    for (int i = 0; i < 30; ++i)
        paint("s" + std::to_string(i), 6 + (i * 17) % 50, 5 + (i * 29) % 45,
              {40 + i * 7, 250 - i * 6, (i * 53) % 256, 255}, {255 - i * 5, i * 8, 128, 255});
    paint("wide", 1100, 30, {90, 10, 200, 255}, {250, 250, 0, 255});
    open(1200, 700);
    EXPECT_EQ(g->spriteCount(), sprites.size());
    // One page holds the thirty small sprites and the other the 1100 pixel wide one.
    EXPECT_EQ(g->atlasCount(), 2);

    // Each drawn 1:1 in its own cell.
    g->beginFrame(Color::black());
    int x = 0, y = 0, rowH = 0;
    struct Cell {
        int x, y, w, h;
    };
    std::vector<Cell> cells;
    for (auto& s : sprites) {
        const SpriteFrame* f = g->sprite(s.name);
        ASSERT_NE(f, nullptr) << s.name;
        // Cells are laid out in rows: when the next one would pass the right side, a new row
        // starts four pixels below the tallest cell of the current one.
        if (x + f->rect.w > 1200) {
            x = 0;
            y += rowH + 4;
            rowH = 0;
        }
        // Drawn at exactly the size of its source rectangle, so each screen pixel stands for one
        // pixel of the page and the probes can be exact.
        g->drawQuad(f->texture, f->rect, rect(float(x), float(y), float(f->rect.w), float(f->rect.h)), Color::white());
        cells.push_back({x, y, f->rect.w, f->rect.h});
        x += f->rect.w + 4;
        rowH = std::max(rowH, f->rect.h);
    }
    g->endFrame();
    Picture shot(shoot());
    ASSERT_TRUE(shot);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        struct Probe {
            int x, y;
            Rgba want;
        };
        // Four corners must show the frame and two pixels diagonally inside it the middle, which
        // fixes position and size together. The last probe lies in the gap right of the cell and
        // must stay black, or the quad has taken in pixels of a neighbour.
        const Probe probes[] = {
            {c.x, c.y, sprites[i].edge},
            {c.x + c.w - 1, c.y, sprites[i].edge},
            {c.x, c.y + c.h - 1, sprites[i].edge},
            {c.x + c.w - 1, c.y + c.h - 1, sprites[i].edge},
            {c.x + 1, c.y + 1, sprites[i].middle},
            {c.x + c.w - 2, c.y + c.h - 2, sprites[i].middle},
            {c.x + c.w, c.y + c.h / 2, {0, 0, 0, 255}},
        };
        for (const auto& p : probes)
            EXPECT_TRUE(fixtures::near(shot.at(p.x, p.y), p.want))
                << sprites[i].name << " at " << p.x << "," << p.y << ": " << fixtures::str(shot.at(p.x, p.y));
    }
}

TEST_P(OffscreenFixture, TintAndOpacityMixWithWhatIsBelow) {
    addSprite("white", 20, 20, kWhite);
    open(100, 40);
    const SpriteFrame* f = g->sprite("white");
    ASSERT_NE(f, nullptr);
    // The black ground makes the blended values easy to work out: half of white is 127.5, read as
    // about 128, and a quarter of full blue is 63.75, about 64. The white sprite takes on its tint
    // unchanged.
    g->beginFrame(Color::black());
    g->drawQuad(f->texture, f->rect, rect(0, 0, 20, 20), {1, 0, 0, 1});
    g->drawQuad(f->texture, f->rect, rect(30, 0, 20, 20), {1, 1, 1, 0.5f});
    g->fillQuad(rect(60, 0, 20, 20), {0, 0, 1, 0.25f});
    g->endFrame();
    Picture shot(shoot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(fixtures::near(shot.at(10, 10), {255, 0, 0, 255})) << fixtures::str(shot.at(10, 10));
    EXPECT_TRUE(fixtures::near(shot.at(40, 10), {128, 128, 128, 255}, 3)) << fixtures::str(shot.at(40, 10));
    EXPECT_TRUE(fixtures::near(shot.at(70, 10), {0, 0, 64, 255}, 3)) << fixtures::str(shot.at(70, 10));
    // Lies outside all three quads and shows that nothing spilled over.
    EXPECT_TRUE(fixtures::near(shot.at(90, 30), {0, 0, 0, 255}));
}

// The pieces of a stretched picture meet on shared edges that fall between pixels when the screen
// is scaled; nothing of what is below may show through where they meet.
TEST_P(OffscreenFixture, QuadsThatShareAnEdgeBetweenPixelsLeaveNoSeam) {
    addSprite("white", 20, 20, kWhite);
    open(200, 60);
    const SpriteFrame* f = g->sprite("white");
    ASSERT_NE(f, nullptr);
    g->beginFrame(Color::black());
    // Nine pieces of a 3 x 3 grid whose lines stand at thirds of a pixel.
    const float xs[] = {10.0f, 40.333f, 110.667f, 150.5f}, ys[] = {5.0f, 17.333f, 33.667f, 50.5f};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            g->drawQuad(f->texture, f->rect, rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]), Color::white());
    g->endFrame();
    Picture shot(shoot());
    ASSERT_TRUE(shot);
    int dark = 0;
    // Stays about a pixel inside the outer edges at 10, 150.5, 5 and 50.5, which may be partly
    // covered, but crosses every inner edge. A seam would let the black ground through and be
    // counted.
    for (int y = 6; y < 50; ++y)
        for (int x = 11; x < 150; ++x) dark += fixtures::near(shot.at(x, y), kWhite) ? 0 : 1;
    EXPECT_EQ(dark, 0);
}

TEST_P(OffscreenFixture, ClipLimitsDrawingAndAnEmptyClipDrawsNothing) {
    // No sprite is added because fillQuad needs none; an empty list still has to load, packed or
    // not.
    open(100, 100);
    struct Case {
        const char* name;
        PixelRect clip;
        int insideX, insideY;  // a pixel that must be filled (-1: none)
        int outsideX, outsideY;
    };
    // The second clip runs from x -20 to 30 and y 80 to 130, of which only 0 to 30 by 80 to 100
    // lies on the picture, so (5, 95) is filled and (40, 95) is not. An empty clip must shut out
    // everything and not be taken for no clip at all.
    const Case cases[] = {
        {"inside the picture", {10, 10, 30, 30}, 20, 20, 50, 50},
        {"partly outside", {-20, 80, 50, 50}, 5, 95, 40, 95},
        {"empty", {10, 10, 0, 30}, -1, -1, 15, 20},
        {"entirely outside", {200, 200, 10, 10}, -1, -1, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->beginFrame(Color::black());
        g->setClip(&c.clip);
        g->fillQuad(rect(0, 0, 100, 100), Color::white());
        // A null pointer takes the clip off again before the frame ends.
        g->setClip(nullptr);
        g->endFrame();
        Picture shot(shoot());
        ASSERT_TRUE(shot);
        if (c.insideX >= 0) {
            EXPECT_TRUE(fixtures::near(shot.at(c.insideX, c.insideY), kWhite));
        }
        EXPECT_TRUE(fixtures::near(shot.at(c.outsideX, c.outsideY), {0, 0, 0, 255}));
    }
}

TEST_P(OffscreenFixture, QuadsOfOneTextureShareADrawCall) {
    addSprite("a", 8, 8, kRed);
    addSprite("b", 8, 8, kWhite);
    open(200, 200);
    TextStyle style;
    int tw, th;
    TextureId text = g->renderText("x", style, &tw, &th);
    const SpriteFrame* a = g->sprite("a");
    const SpriteFrame* b = g->sprite("b");
    ASSERT_TRUE(a && b);
    // The single draw call expected below depends on this: alternating between two sprites keeps
    // one batch only while they share a texture.
    ASSERT_EQ(a->texture, b->texture);  // both on one page

    g->beginFrame(Color::black());
    for (int i = 0; i < 50; ++i)
        g->drawQuad(i % 2 ? a->texture : b->texture, i % 2 ? a->rect : b->rect, rect(float(i), 0, 8, 8),
                    Color::white());
    g->endFrame();
    EXPECT_EQ(g->quadCount(), 50);
    EXPECT_EQ(g->drawCount(), 1);

    // Switching between the page, a text texture and plain fills breaks the batch each time.
    g->beginFrame(Color::black());
    g->drawQuad(a->texture, a->rect, rect(0, 0, 8, 8), Color::white());
    g->drawQuad(text, {0, 0, tw, th}, rect(0, 0, 8, 8), Color::white());
    g->fillQuad(rect(0, 0, 8, 8), Color::white());
    g->drawQuad(a->texture, a->rect, rect(0, 0, 8, 8), Color::white());
    // It would join the batch of the quad before it, so the draw count could not give it away; the
    // quad count would, by reading 5.
    g->drawQuad(a->texture, a->rect, rect(0, 0, 8, 8), {1, 1, 1, 0});  // invisible: not drawn at all
    g->endFrame();
    EXPECT_EQ(g->quadCount(), 4);
    EXPECT_EQ(g->drawCount(), 4);
}

TEST_P(OffscreenFixture, TextIsMeasuredAsItIsRendered) {
    open(64, 64);
    struct Case {
        const char* name;
        std::string text;
        const char* font;
        int wrap, align;
    };
    const Case cases[] = {
        {"one line", "Level 12", "regular", 0, 0},
        {"bold", "Level 12", "bold", 0, 0},
        {"light", "Level 12", "light", 0, 0},
        {"wrapped, left", "The hand never stops turning, so wait for it.", "regular", 200, -1},
        {"wrapped, centred", "The hand never stops turning, so wait for it.", "regular", 200, 0},
        {"wrapped, right", "The hand never stops turning, so wait for it.", "regular", 200, 1},
        {"line break without wrapping", "first\nsecond", "regular", 0, 0},
        {"accents", "Déjà vu — ça marche", "regular", 0, 0},
    };
    TextStyle plain;
    plain.pixelSize = 30;
    int lineW = 0, lineH = 0;
    // The height of one plain line is the yardstick for the cases with several lines and for the
    // empty text at the end.
    g->measureText("Level 12", plain, &lineW, &lineH);
    ASSERT_GT(lineH, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style;
        style.pixelSize = 30;
        style.font = c.font;
        style.wrapWidth = c.wrap;
        style.align = c.align;
        int mw = -1, mh = -1, rw = -1, rh = -1;
        g->measureText(c.text, style, &mw, &mh);
        // Same text and same style as the measuring call: layout relies on measureText()
        // foretelling the size of the texture that is made later.
        TextureId id = g->renderText(c.text, style, &rw, &rh);
        ASSERT_NE(id, kNoTexture);
        EXPECT_EQ(mw, rw);
        EXPECT_EQ(mh, rh);
        // The wrap width is an upper limit and not the size of the result, and the sentence is
        // long enough to need at least two lines at 200 pixels.
        if (c.wrap > 0) {
            EXPECT_LE(rw, c.wrap);
            EXPECT_GE(rh, 2 * lineH);
        }
        // A line break in the text counts even with a wrap width of 0.
        if (c.text.find('\n') != std::string::npos) {
            EXPECT_GE(rh, 2 * lineH);
        }
        g->releaseTexture(id);
    }
    EXPECT_FALSE(warned("font"));

    // Nothing to draw: no texture, but a line's height for layout.
    int w = -1, h = -1;
    EXPECT_EQ(g->renderText("", plain, &w, &h), kNoTexture);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, lineH);
    g->measureText("", plain, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, lineH);
}

TEST_P(OffscreenFixture, AnUnknownFontStandsInWithAWarning) {
    open(64, 64);
    TextStyle style;
    // There is no such file among the copied fonts; the text must still come out, with a warning
    // naming the path that was tried.
    style.font = "fancy";
    int w = 0, h = 0;
    TextureId id = g->renderText("Hop", style, &w, &h);
    EXPECT_NE(id, kNoTexture);
    EXPECT_GT(w, 0);
    EXPECT_TRUE(warned("fonts/fancy.ttf"));
    std::size_t warnings = g->warnings().size();
    // Uses the same missing font again; the count taken just before must not grow, or a text drawn
    // every frame would flood the list.
    g->measureText("Hop", style, &w, &h);
    EXPECT_EQ(g->warnings().size(), warnings);  // once
}

TEST_P(OffscreenFixture, ReleasedTexturesAreReusedAndAtlasesStay) {
    addSprite("a", 8, 8, kRed);
    open(64, 64);
    TextStyle style;
    int w, h;
    TextureId first = g->renderText("one", style, &w, &h);
    g->releaseTexture(first);
    g->releaseTexture(first);  // twice is harmless
    TextureId second = g->renderText("two", style, &w, &h);
    // A released id is handed out again for the next texture, so an id kept past its release may
    // later stand for another text.
    EXPECT_EQ(second, first);

    const SpriteFrame* a = g->sprite("a");
    ASSERT_NE(a, nullptr);
    // An atlas page belongs to the graphics and is shared by its sprites: the release is refused
    // with a warning, and the quad drawn next shows that the page is still there.
    g->releaseTexture(a->texture);
    EXPECT_TRUE(warned("atlas"));
    g->beginFrame(Color::black());
    g->drawQuad(a->texture, a->rect, rect(0, 0, 8, 8), Color::white());
    g->endFrame();
    EXPECT_EQ(g->quadCount(), 1);
    // Drawing with a texture that does not exist is ignored.
    g->beginFrame(Color::black());
    g->drawQuad(9999, a->rect, rect(0, 0, 8, 8), Color::white());
    g->drawQuad(kNoTexture, a->rect, rect(0, 0, 8, 8), Color::white());
    g->endFrame();
    // The counter starts anew with each frame, so 0 here means that both quads were turned away.
    EXPECT_EQ(g->quadCount(), 0);
}

TEST_P(OffscreenFixture, ScreenshotWaitsForTheFrameToEnd) {
    open(32, 32);
    g->beginFrame(Color::black());
    // In the middle of a frame the call fails and warns; the same call succeeds once endFrame()
    // has run.
    EXPECT_FALSE(g->saveScreenshot(dir / "mid.png"));
    EXPECT_TRUE(warned("between frames"));
    g->endFrame();
    EXPECT_TRUE(g->saveScreenshot(dir / "after.png"));
    // The target folder is not created on the way, and an empty path is refused as well.
    EXPECT_FALSE(g->saveScreenshot(dir / "no-such-folder/x.png"));
    EXPECT_FALSE(g->saveScreenshot(""));
}

TEST_P(OffscreenFixture, ListedSizeKeepsWorldSizeAndScalesBorders) {
    // Drawn at twice the listed density: 64 x 32 pixels for a 32 x 16 listing.
    fixtures::writePng(dir / "art/panel.png", 64, 32, kWhite);
    // The picture has twice the listed size, so the density doubles from 100 to 200 and the border
    // from 4, 2 to 8, 4 pixels. The world size stays 64 / 200 = 0.32 by 32 / 200 = 0.16, the same
    // as the listing alone would give.
    list["sprites"]["panel"] = {{"width", 32}, {"height", 16}, {"ppu", 100}, {"border", {4, 2, 4, 2}}};
    fixtures::writePng(dir / "art/plain.png", 10, 10, kWhite);
    list["sprites"]["plain"] = nlohmann::json::object();
    open(64, 64);
    const SpriteFrame* panel = g->sprite("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rect.w, 64);
    EXPECT_FLOAT_EQ(panel->pixelsPerUnit, 200);
    EXPECT_NEAR(panel->worldSize().x, 0.32f, 1e-6);
    EXPECT_NEAR(panel->worldSize().y, 0.16f, 1e-6);
    EXPECT_EQ(std::vector<int>(panel->border, panel->border + 4), (std::vector<int>{8, 4, 8, 4}));
    // Nothing listed: the picture's own size at 100 pixels per unit, no border.
    const SpriteFrame* plain = g->sprite("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->pixelsPerUnit, 100);
    EXPECT_EQ(std::vector<int>(plain->border, plain->border + 4), (std::vector<int>{0, 0, 0, 0}));
    // A picture denser than its listing is fine as long as its shape is the same; only another
    // shape brings a warning.
    EXPECT_TRUE(g->warnings().empty());
}

// Bool() yields false and true, so every TEST_P of the fixture runs once on loose and once on
// packed pictures. That includes the one defined further down, since the place of this line does
// not matter to the test library.
INSTANTIATE_TEST_SUITE_P(Art, OffscreenFixture, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& packed) { return packed.param ? "Packed" : "Loose"; });

TEST(SpriteList, ProblemsAreWarnedAndTheRestLoads) {
    struct Case {
        const char* name;
        const char* list;  // nullptr: no list at all
        // False when the list as a whole cannot be used. A single bad entry does not make loading
        // fail.
        bool loads;
        std::size_t sprites;
        const char* warning;
    };
    // A missing picture or a malformed entry costs that sprite, while a bad number or border only
    // costs the setting, so "ok" survives. The border of 6 + 6 needs 12 of 10 pixels. The 10 x 40
    // listing for a 10 x 10 picture would ask for a scale of 1 across and 1/4 down, which no
    // single density can give.
    const Case cases[] = {
        {"no list", nullptr, false, 0, "no sprite list"},
        {"not JSON", "{\"sprites\": {", false, 0, "not valid JSON"},
        {"no sprites object", "{\"sprite\": {}}", false, 0, "no \"sprites\""},
        {"a picture is missing", R"({"sprites": {"ok": {}, "gone": {}}})", true, 1, "gone.png"},
        {"entry is not an object", R"({"sprites": {"ok": {}, "odd": 3}})", true, 1, "\"odd\" is not an object"},
        {"bad pixels per unit", R"({"sprites": {"ok": {"ppu": -4}}})", true, 1, "\"ppu\" must be a positive"},
        {"border of three", R"({"sprites": {"ok": {"border": [1, 2, 3]}}})", true, 1, "four non-negative"},
        {"border wider than the picture", R"({"sprites": {"ok": {"border": [6, 0, 6, 0]}}})", true, 1,
         "wider than the picture"},
        {"listed with another shape", R"({"sprites": {"ok": {"width": 10, "height": 40}}})", true, 1, "but listed as"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no list or picture of the case before is left in it.
        fixtures::TempDir dir("list");
        fixtures::writePng(dir / "art/ok.png", 10, 10, kRed);
        if (c.list) fixtures::writeText(dir / "art/sprites.json", c.list);
        auto g = SdlGraphics::createOffscreen(16, 16);
        ASSERT_TRUE(g);
        std::vector<std::string> heard;
        g->onWarning = [&](const std::string& line) { heard.push_back(line); };
        EXPECT_EQ(g->loadSprites(dir / "art"), c.loads);
        EXPECT_EQ(g->spriteCount(), c.sprites);
        bool found = false;
        for (auto& line : heard) found = found || line.find(c.warning) != std::string::npos;
        EXPECT_TRUE(found) << "expected a warning about: " << c.warning;
        // The callback and the stored list must receive the same lines in the same order.
        EXPECT_EQ(heard, g->warnings());
        if (c.sprites) {
            const SpriteFrame* ok = g->sprite("ok");
            ASSERT_NE(ok, nullptr);
            // A rejected border falls back to zeros and leaves the sprite usable.
            EXPECT_EQ(std::vector<int>(ok->border, ok->border + 4), (std::vector<int>{0, 0, 0, 0}));
        }
    }
}

TEST(SpriteList, LoadingAgainReplacesTheSprites) {
    fixtures::TempDir dir("reload");
    fixtures::writePng(dir / "one/a.png", 4, 4, kRed);
    fixtures::writeText(dir / "one/sprites.json", R"({"sprites": {"a": {}}})");
    fixtures::writePng(dir / "two/b.png", 4, 4, kRed);
    fixtures::writeText(dir / "two/sprites.json", R"({"sprites": {"b": {}}})");
    auto g = SdlGraphics::createOffscreen(16, 16);
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->loadSprites(dir / "one"));
    // The second load replaces the first: the old name is gone, and the single atlas shows that
    // the old page was not kept beside the new one.
    ASSERT_TRUE(g->loadSprites(dir / "two"));
    EXPECT_EQ(g->sprite("a"), nullptr);
    EXPECT_NE(g->sprite("b"), nullptr);
    EXPECT_EQ(g->atlasCount(), 1);
}

TEST(SdlGraphicsCreation, RefusesAnEmptyPicture) {
    std::string error;
    // A side of zero gives a null pointer with the reason in the error text.
    EXPECT_EQ(SdlGraphics::createOffscreen(0, 100, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// Packed art that does not fit its list: what is wrong is warned, the rest loads.
TEST(PackedArt, ProblemsAreWarnedAndTheRestLoads) {
    struct Case {
        const char* name;
        // Damages the folder after packing and before loading. The lambdas capture nothing, which
        // lets them be stored as plain function pointers.
        void (*spoil)(const fixtures::TempDir& dir);
        std::size_t sprites;
        const char* warning;
    };
    const Case cases[] = {
        {"a sprite listed after packing",
         [](const fixtures::TempDir& dir) {
             // Only the list is rewritten and the pages stay as they were packed, so "a" and "b"
             // still load.
             fixtures::writeText(dir / "art/sprites.json", R"({"sprites": {"a": {}, "b": {}, "late": {}}})");
         },
         2, "\"late\" is not on the atlas pages"},
        {"a page cut short",
         [](const fixtures::TempDir& dir) { std::filesystem::resize_file(dir / "art/atlas_0.argb", 100); }, 0,
         "does not hold"},
        {"a page gone", [](const fixtures::TempDir& dir) { std::filesystem::remove(dir / "art/atlas_0.argb"); }, 0,
         "cannot open atlas page"},
        {"not an atlas", [](const fixtures::TempDir& dir) { fixtures::writeText(dir / "art/atlas.json", "[1]"); }, 0,
         "is not an atlas"},
        {"a place off its page",
         [](const fixtures::TempDir& dir) {
             std::ifstream in(dir / "art/atlas.json");
             auto doc = nlohmann::json::parse(in);
             // Moves "a" far beyond the side of its page; "b" keeps its place and is the one
             // sprite left.
             doc["sprites"]["a"]["x"] = 4000;
             fixtures::writeText(dir / "art/atlas.json", doc.dump());
         },
         1, "\"a\" lies outside its atlas page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir dir("packed");
        fixtures::writePng(dir / "art/a.png", 10, 10, kRed);
        fixtures::writePng(dir / "art/b.png", 6, 8, kWhite);
        fixtures::writeText(dir / "art/sprites.json", R"({"sprites": {"a": {}, "b": {}}})");
        std::string error;
        ASSERT_TRUE(atlaspack::packManifest(dir / "art/sprites.json", dir / "art", dir / "art", {}, &error)) << error;
        c.spoil(dir);
        auto g = SdlGraphics::createOffscreen(16, 16);
        ASSERT_TRUE(g);
        std::vector<std::string> heard;
        g->onWarning = [&](const std::string& line) { heard.push_back(line); };
        // The list itself is readable, so loading succeeds even where no sprite is left. The loose
        // pictures still lie in the folder in those cases, but they do not stand in for a damaged
        // atlas.
        EXPECT_TRUE(g->loadSprites(dir / "art"));
        EXPECT_EQ(g->spriteCount(), c.sprites);
        bool found = false;
        for (auto& line : heard) found = found || line.find(c.warning) != std::string::npos;
        EXPECT_TRUE(found) << "expected a warning about: " << c.warning;
    }
}

// A page packed to its sprites' extent has sides that are no power of two; drawn scaled, each sprite
// still takes the very pixels it takes from a power-of-two page (the software renderer picks the
// nearest pixel, so a coordinate a hair short would take its neighbour).
TEST(PackedArt, ScaledSpritesTakeThePixelsAPowerOfTwoPageGives) {
    fixtures::TempDir dir("sampling");
    nlohmann::json list = {{"sprites", nlohmann::json::object()}};
    // Columns and rows of their own colour, on pages of odd sizes.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "s" + std::to_string(i);
        // Sizes run from 13 x 9 to 90 x 64.
        const int w = 13 + i * 7, h = 9 + i * 5;
        fixtures::writePng(dir / ("art/" + name + ".png"), w, h, kWhite, [&](int x, int y, Rgba& c) {
            // Red steps by 37 from column to column and green by 53 from row to row, both modulo
            // 256, so a sample taken one pixel off changes the colour clearly.
            c = {(x * 37) % 256, (y * 53) % 256, (i * 19 + x + y) % 256, 255};
        });
        list["sprites"][name] = {{"width", w}, {"height", h}};
    }
    fixtures::writeText(dir / "art/sprites.json", list.dump());
    // Draws the same scene from whatever the folder holds at the time, so any difference between
    // two shots comes from the pages.
    auto shoot = [&](const std::string& shot) {
        auto g = SdlGraphics::createOffscreen(700, 500);
        EXPECT_TRUE(g && g->loadSprites(dir / "art"));
        if (!g) return;
        g->beginFrame(Color::black());
        float x = 0, y = 0;
        for (int i = 0; i < 12; ++i) {
            const SpriteFrame* f = g->sprite("s" + std::to_string(i));
            ASSERT_NE(f, nullptr);
            // The scale runs from 1.37 to 2.58 and is never a whole number, so the sampling points
            // fall at ever new places within the source pixels.
            const float k = 1.37f + 0.11f * float(i);
            if (x + k * float(f->rect.w) > 700) {
                x = 0;
                y += 110;
            }
            g->drawQuad(f->texture, f->rect, {k * float(f->rect.w), 0, 0, k * float(f->rect.h), x, y}, Color::white());
            x += k * float(f->rect.w) + 3;
        }
        g->endFrame();
        EXPECT_TRUE(g->saveScreenshot(shot));
    };
    // Must come before the packing: afterwards the folder holds an atlas, and the loose pictures
    // would no longer be what is loaded.
    shoot(dir / "loose.png");
    std::string error;
    ASSERT_TRUE(atlaspack::packManifest(dir / "art/sprites.json", dir / "art", dir / "art", {}, &error)) << error;
    shoot(dir / "packed.png");
    Picture loose(dir / "loose.png"), packed(dir / "packed.png");
    ASSERT_TRUE(loose && packed);
    int differ = 0;
    for (int y = 0; y < loose.h(); ++y)
        for (int x = 0; x < loose.w(); ++x) differ += fixtures::near(loose.at(x, y), packed.at(x, y), 0) ? 0 : 1;
    EXPECT_EQ(differ, 0);
}

// Packed pages are uploaded when first drawn and given back when idle; a screen of 1280 x 720 or
// less draws the two-thirds set; an opaque page is copied unless it is drawn see-through.
TEST(PackedArt, PagesComeWhenDrawnAndTheScreenPicksTheSet) {
    fixtures::TempDir dir("sets");
    const Rgba blue{20, 40, 220, 255}, glass{20, 200, 20, 128};
    // The two sets have different colours and sizes for "a", so both the frame's width and the
    // pixels on screen tell which set was taken.
    fixtures::writePng(dir / "art/a.png", 10, 10, kRed);
    fixtures::writePng(dir / "small/a.png", 7, 7, blue);
    fixtures::writePng(dir / "art/b.png", 4, 4, glass);
    fixtures::writePng(dir / "small/b.png", 3, 3, glass);
    // The group puts "b" on a page other than that of "a", which the upload counts of 1 and 2
    // below depend on.
    fixtures::writeText(dir / "art/sprites.json",
                        R"({"sprites": {"a": {"width": 10, "height": 10}, "b": {"width": 4, "height": 4,
                           "group": "other"}}})");
    std::string error;
    ASSERT_TRUE(atlaspack::packManifest(dir / "art/sprites.json", dir / "art", dir / "art", {}, &error)) << error;
    // The second set is packed from the same list but from the smaller pictures, and goes into the
    // same folder under its own name, beside the full set.
    ASSERT_TRUE(
        atlaspack::packManifest(dir / "art/sprites.json", dir / "small", dir / "art", {.name = "atlas_720"}, &error))
        << error;
    // "b" is see-through; its page claims to be opaque, to show what the claim does.
    {
        std::ifstream in(dir / "art/atlas.json");
        auto doc = nlohmann::json::parse(in);
        // Finds the page through the sprite's own entry. Only the full set's file is changed, so
        // the small set keeps its true flag and still blends "b".
        doc["pages"][doc["sprites"]["b"]["page"].get<std::size_t>()]["opaque"] = true;
        fixtures::writeText(dir / "art/atlas.json", doc.dump());
    }
    auto draw = [](SdlGraphics& g, const char* name, float x, float alpha = 1) {
        const SpriteFrame* f = g.sprite(name);
        ASSERT_NE(f, nullptr);
        g.drawQuad(f->texture, f->rect, {20, 0, 0, 20, x, 0}, {1, 1, 1, alpha});
    };

    struct Case {
        int w, h;
        int side;  // the picture "a" is drawn from
        Rgba colour;
    };
    // A turned 720 x 1280 screen counts as small too, while one pixel more than 1280 is enough to
    // switch to the full set.
    for (const Case c :
         {Case{1280, 720, 7, blue}, Case{720, 1280, 7, blue}, Case{1281, 720, 10, kRed}, Case{1920, 1080, 10, kRed}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto g = SdlGraphics::createOffscreen(c.w, c.h, &error);
        ASSERT_TRUE(g) << error;
        // Any warning fails the case, so neither choosing a set nor dropping a page may produce
        // one.
        g->onWarning = [](const std::string& line) { ADD_FAILURE() << line; };
        ASSERT_TRUE(g->loadSprites(dir / "art"));
        EXPECT_EQ(g->sprite("a")->rect.w, c.side);
        // Loading reads the places of the sprites but uploads no page yet.
        EXPECT_EQ(g->uploadedPageCount(), 0);
        g->beginFrame(Color::white());
        draw(*g, "a", 0);
        g->endFrame();
        EXPECT_EQ(g->uploadedPageCount(), 1);  // only the page of what was drawn
        ASSERT_TRUE(g->saveScreenshot(dir / "first.png"));
        Picture shot(dir / "first.png");
        EXPECT_TRUE(fixtures::near(shot.at(10, 10), c.colour)) << fixtures::str(shot.at(10, 10));

        // Nothing drawn for longer than the keep time: the page goes, and comes back when drawn.
        g->setPageKeepTime(0);
        // A frame without a draw is needed here, so that the page can be seen to go.
        g->beginFrame(Color::white());
        g->endFrame();
        EXPECT_EQ(g->uploadedPageCount(), 0);
        // Raised again so that both pages drawn in the next frame are still held when they are
        // counted.
        g->setPageKeepTime(5000);
        g->beginFrame(Color::white());
        draw(*g, "a", 0);
        draw(*g, "a", 30, 0.5f);  // an opaque page drawn see-through is blended
        // With its alpha of 128, "b" blended over white gives 20 * 128 / 255 + 127 = 137 in red
        // and blue and 227 in green. Copied, it keeps 20, 200, 20.
        draw(*g, "b", 60);
        g->endFrame();
        EXPECT_EQ(g->uploadedPageCount(), 2);
        ASSERT_TRUE(g->saveScreenshot(dir / "again.png"));
        Picture again(dir / "again.png");
        EXPECT_TRUE(fixtures::near(again.at(10, 10), c.colour)) << fixtures::str(again.at(10, 10));
        // Half opacity over white is the mean with 255: the blue's 20, 40, 220 becomes 137, 147,
        // 237.
        const Rgba half{(c.colour.r + 255) / 2, (c.colour.g + 255) / 2, (c.colour.b + 255) / 2, 255};
        EXPECT_TRUE(fixtures::near(again.at(40, 10), half, 3)) << fixtures::str(again.at(40, 10));
        if (c.side == 10)  // the full set's "b" page says opaque: copied, not blended over white
            EXPECT_TRUE(fixtures::near(again.at(70, 10), {20, 200, 20, 255}, 3)) << fixtures::str(again.at(70, 10));
        else
            EXPECT_TRUE(fixtures::near(again.at(70, 10), {137, 227, 137, 255}, 3)) << fixtures::str(again.at(70, 10));
    }
}

// An opaque picture over the whole output hides what was drawn before it: that is never drawn.
// Drawn see-through, or under a clip, it hides nothing.
TEST(PackedArt, AnOpaquePictureOverTheWholeOutputHidesWhatCameBefore) {
    fixtures::TempDir dir("cover");
    const Rgba blue{20, 40, 220, 255};
    fixtures::writePng(dir / "art/cover.png", 8, 8, blue);
    fixtures::writePng(dir / "art/dot.png", 4, 4, {250, 20, 20, 200});
    // The group keeps the cover off the dot's page. Opacity is noted per page, and the dot's alpha
    // of 200 would make a shared page see-through.
    fixtures::writeText(dir / "art/sprites.json", R"({"sprites": {"cover": {"group": "bg"}, "dot": {}}})");
    std::string error;
    ASSERT_TRUE(atlaspack::packManifest(dir / "art/sprites.json", dir / "art", dir / "art", {}, &error)) << error;
    auto g = SdlGraphics::createOffscreen(40, 20, &error);
    ASSERT_TRUE(g) << error;
    g->onWarning = [](const std::string& line) { ADD_FAILURE() << line; };
    ASSERT_TRUE(g->loadSprites(dir / "art"));
    const SpriteFrame* cover = g->sprite("cover");
    const SpriteFrame* dot = g->sprite("dot");
    ASSERT_TRUE(cover && dot);

    struct Case {
        const char* name;
        float alpha;
        bool clipped;
        // Three quads are drawn in every case; the opaque cover drops the first dot and leaves two
        // draws.
        int draws;
        bool dotShows;
    };
    for (const Case c : {Case{"opaque", 1, false, 2, false}, Case{"see-through", 0.5f, false, 3, true},
                         Case{"under a clip", 1, true, 3, true}}) {
        SCOPED_TRACE(c.name);
        g->beginFrame(Color::black());
        g->drawQuad(dot->texture, dot->rect, {10, 0, 0, 10, 0, 0}, Color::white());
        const PixelRect most{10, 0, 30, 20};  // leaves the first dot out
        if (c.clipped) g->setClip(&most);
        // Exactly as large as the 40 x 20 output, which is the condition for hiding what came
        // before.
        g->drawQuad(cover->texture, cover->rect, {40, 0, 0, 20, 0, 0}, {1, 1, 1, c.alpha});
        if (c.clipped) g->setClip(nullptr);
        g->drawQuad(dot->texture, dot->rect, {10, 0, 0, 10, 30, 10}, Color::white());  // over the cover
        g->endFrame();
        EXPECT_EQ(g->drawCount(), c.draws);
        ASSERT_TRUE(g->saveScreenshot(dir / "shot.png"));
        Picture shot(dir / "shot.png");
        const Rgba under = shot.at(5, 5);
        // The first dot alone gives a red of 250 * 200 / 255 = 196, and the half-opaque cover
        // brings it to about 108, still above 100. Under the opaque cover only the blue's 20 is
        // left.
        EXPECT_EQ(under.r > 100, c.dotShows) << fixtures::str(under);
        EXPECT_GT(shot.at(35, 15).r, 150);  // what came after the cover shows in every case
    }
}

// A turned quad, mirrored or not, shows each corner of its picture where its matrix puts it (the
// software renderer draws turned quads as turned copies).
TEST_P(OffscreenFixture, TurnedAndMirroredQuadsLandWhereTheirMatrixPutsThem) {
    // With the red and white constants this gives each quarter of the picture its own colour, so a
    // turn, a mirroring or a swap of corners each shows.
    const Rgba blue{20, 40, 220, 255}, green{30, 200, 60, 255};
    fixtures::writePng(dir / "art/quarters.png", 20, 10, kRed,
                       [&](int x, int y, Rgba& c) { c = y < 5 ? (x < 10 ? kRed : blue) : (x < 10 ? green : kWhite); });
    list["sprites"]["quarters"] = {{"width", 20}, {"height", 10}};
    open(140, 40);
    const SpriteFrame* f = g->sprite("quarters");
    ASSERT_NE(f, nullptr);
    g->beginFrame(Color::black());
    // The width runs 20 pixels down and the height 10 pixels to the left from the corner (50, 10),
    // so the quad covers x 40 to 50 and y 10 to 30. The red quarter ends up at the upper right and
    // the green one at the upper left.
    g->drawQuad(f->texture, f->rect, {0, 20, -10, 0, 50, 10}, Color::white());  // turned a quarter clockwise
    // Here the height runs to the right instead, so the quad covers x 60 to 70 and red and green
    // change sides.
    g->drawQuad(f->texture, f->rect, {0, 20, 10, 0, 60, 10}, Color::white());   // the same, mirrored
    // 14.142 is 20 times the cosine of 45 degrees and 7.071 is 10 times it, so the picture keeps
    // its size of 20 x 10 while it is turned.
    g->drawQuad(f->texture, f->rect, {14.1421356f, 14.1421356f, -7.0710678f, 7.0710678f, 85, 5},
                Color::white());  // an eighth
    // The red tint removes green and blue and the opacity halves the rest over black: the white
    // quarter reads 128, and the blue one, with a red of 20, reads 10.
    g->drawQuad(f->texture, f->rect, {14.1421356f, 14.1421356f, -7.0710678f, 7.0710678f, 120, 5},
                {1, 0, 0, 0.5f});  // tinted and see-through
    g->endFrame();
    Picture shot(shoot());
    ASSERT_TRUE(shot);
    struct Spot {
        int x, y;
        Rgba colour;
    };
    for (const Spot& s :
         {Spot{47, 14, kRed}, Spot{43, 14, green}, Spot{47, 26, blue}, Spot{43, 26, kWhite}, Spot{63, 14, kRed},
          Spot{67, 14, green}, Spot{63, 26, blue}, Spot{67, 26, kWhite}, Spot{87, 10, kRed}, Spot{94, 17, blue},
          Spot{82, 14, green}, Spot{125, 21, {128, 0, 0, 255}}, Spot{129, 17, {10, 0, 0, 255}}})
        EXPECT_TRUE(fixtures::near(shot.at(s.x, s.y), s.colour, 8))
            << s.x << "," << s.y << ": " << fixtures::str(shot.at(s.x, s.y));
}
