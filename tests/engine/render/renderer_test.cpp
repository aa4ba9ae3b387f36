/*
 * Runs the renderer on a real world with a fake drawing backend and checks what arrives there. A
 * test adds pictures to the FakeGraphics, builds objects, steps the world so that the renderer
 * runs as one of its systems, and then reads the recorded calls. Those calls pile up over frames
 * until a test clears them, so the names read back cover every frame since the last clear. The
 * tests look at where corners land, at the order of sprites, layers and GUI, at what is left out
 * or warned about, and at how very large sprites are cut up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_view.h"

using namespace eng;

namespace {

// Records what the renderer asks of the drawing backend.
class FakeGraphics : public Graphics {
public:
    enum class Kind { Begin, Quad, Fill, Clip, End };
    // One recorded call. The overrides below fill it by position, so the order of the fields
    // matters; what a call does not pass, such as the clear colour or the clip rect, is either
    // dropped or left at its default.
    struct Call {
        Kind kind;
        TextureId texture = kNoTexture;
        Affine2 m;
        Color tint;
        PixelRect src;
    };

    int width = 1920, height = 1080;
    std::map<std::string, SpriteFrame> frames;
    std::vector<Call> calls;

    // A sprite of w x h pixels at the given pixels per unit; its texture id tells it apart.
    void addSprite(const std::string& name, int w, int h, float ppu = 100) {
        SpriteFrame f;
        // The id follows from how many frames there are: 10 for the first, 11 for the second. Add
        // each name once: adding one again would not grow the map, and the next new sprite would
        // share its id.
        f.texture = TextureId(frames.size() + 10);
        f.rect = {0, 0, w, h};
        f.pixelsPerUnit = ppu;
        frames[name] = f;
    }
    std::string nameOf(TextureId id) const {
        for (auto& [name, f] : frames)
            if (f.texture == id) return name;
        // An id that belongs to no frame still shows up in the compared lists, as a name no test
        // expects.
        return "?";
    }
    // Names of the textured quads in the order they were drawn. Plain fills have no texture to
    // name and are left out here, while quads() returns them too.
    std::vector<std::string> quadNames() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.kind == Kind::Quad) out.push_back(nameOf(c.texture));
        return out;
    }
    std::vector<Call> quads() const {
        std::vector<Call> out;
        for (auto& c : calls)
            if (c.kind == Kind::Quad || c.kind == Kind::Fill) out.push_back(c);
        return out;
    }

    int outputWidth() const override { return width; }
    int outputHeight() const override { return height; }
    const SpriteFrame* sprite(const std::string& name) override {
        auto it = frames.find(name);
        // The pointer leads into the map itself, whose entries stay where they are when other
        // sprites are added.
        return it == frames.end() ? nullptr : &it->second;
    }
    TextureId renderText(const std::string&, const TextStyle&, int* w, int* h) override {
        *w = *h = 0;
        return kNoTexture;
    }
    void measureText(const std::string&, const TextStyle&, int* w, int* h) override { *w = *h = 0; }
    void releaseTexture(TextureId) override {}
    void beginFrame(Color) override { calls.push_back({Kind::Begin}); }
    void drawQuad(TextureId tex, const PixelRect& src, const Affine2& m, Color tint) override {
        // The source rect comes before the matrix in the arguments but last in Call.
        calls.push_back({Kind::Quad, tex, m, tint, src});
    }
    void fillQuad(const Affine2& m, Color color) override { calls.push_back({Kind::Fill, kNoTexture, m, color}); }
    void setClip(const PixelRect*) override { calls.push_back({Kind::Clip}); }
    void endFrame() override { calls.push_back({Kind::End}); }
    bool saveScreenshot(const std::string&) override { return false; }
};

// The renderer keeps the address of graphics, so graphics is declared first: it is built before
// the renderer and destroyed after it. It is not registered as a service of the world; a test that
// needs this does it itself.
struct RenderFixture : ::testing::Test {
    World world;
    FakeGraphics graphics;
    Renderer renderer{&graphics};
    void SetUp() override { world.addSystem(&renderer); }
    SpriteView* sprite(const std::string& objectName, const std::string& spriteName, SceneObject* parent = nullptr) {
        return world.createObject(objectName, parent)->addComponent<SpriteView>(spriteName);
    }
    // Counts the log lines that hold both "warning" and the text, so a warning repeated for each
    // frame or each sprite raises the number.
    int warningsAbout(const std::string& text) const {
        int n = 0;
        for (auto& line : const_cast<World&>(world).log().lines())
            if (line.find("warning") != std::string::npos && line.find(text) != std::string::npos) ++n;
        return n;
    }
};

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace

// A 100 x 50 pixel sprite at 100 pixels per unit is 1 x 0.5 world units. The
// expected corners are worked out by hand from the camera: the visible height
// is 10 units, so there are height/10 pixels per unit, centred on the camera.
TEST_F(RenderFixture, SpritesLandOnTheExpectedPixels) {
    struct Case {
        const char* name;
        int width, height;
        Vec2 camera;
        Vec2 parentPos;
        float parentScale;
        Vec2 pos;  // local to the parent
        float rotation;
        Vec2 scale;
        bool flipX, flipY;
        Vec2 topLeft, bottomRight;  // where the picture's corners land
    };
    // Full HD has 108 pixels per unit: the centre at (2, 1) lands on (960 + 216, 540 - 108) =
    // (1176, 432), and half the size, 54 x 27, gives the corners. A turn of 90 degrees is
    // counterclockwise: the 144 x 36 pixel picture stands upright and its top-left corner ends up
    // at the lower left, (640 - 18, 360 + 72) = (622, 432). The scaled parent doubles the child's
    // offset as well as its size, so the child's centre is at x 1 + 2 * 0.5 = 2.
    const Case cases[] = {
        {"16:9 full HD", 1920, 1080, {0, 0}, {0, 0}, 1, {2, 1}, 0, {1, 1}, false, false, {1122, 405}, {1230, 459}},
        {"4:3", 1024, 768, {0, 0}, {0, 0}, 1, {2, 1}, 0, {1, 1}, false, false, {627.2f, 288}, {704, 326.4f}},
        {"camera moved", 1280, 720, {1, -1}, {0, 0}, 1, {2, 1}, 0, {1, 1}, false, false, {676, 198}, {748, 234}},
        {"turned and stretched",
         1280,
         720,
         {0, 0},
         {0, 0},
         1,
         {0, 0},
         90,
         {2, 1},
         false,
         false,
         {622, 432},
         {658, 288}},
        {"mirrored across", 1280, 720, {0, 0}, {0, 0}, 1, {0, 0}, 0, {1, 1}, true, false, {676, 342}, {604, 378}},
        {"mirrored upside down", 1280, 720, {0, 0}, {0, 0}, 1, {0, 0}, 0, {1, 1}, false, true, {604, 378}, {676, 342}},
        {"child of a scaled parent",
         1280,
         720,
         {0, 0},
         {1, 0},
         2,
         {0.5f, 0.5f},
         0,
         {1, 1},
         false,
         false,
         {712, 252},
         {856, 324}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // World, backend and renderer are new for each case and the fixture's own are not used, so
        // exactly one quad is expected every time.
        World w;
        FakeGraphics g;
        g.addSprite("card", 100, 50);
        g.width = c.width;
        g.height = c.height;
        Renderer r(&g);
        w.addSystem(&r);
        w.camera().position = c.camera;
        auto* parent = w.createObject("parent");
        parent->setLocalPosition({c.parentPos, 0});
        parent->setLocalScale({c.parentScale, c.parentScale, 1});
        auto* obj = w.createObject("card", parent);
        obj->setLocalPosition({c.pos, 0});
        obj->setLocalRotation(c.rotation);
        obj->setLocalScale({c.scale.x, c.scale.y, 1});
        auto* view = obj->addComponent<SpriteView>("card");
        view->flipX = c.flipX;
        view->flipY = c.flipY;
        w.step(1 / 60.0f);

        auto quads = g.quads();
        ASSERT_EQ(quads.size(), 1u);
        // The matrix takes the unit square to output pixels, with (0, 0) as the picture's own
        // top-left corner. Mirroring therefore has to show in the matrix: with flipX that corner
        // lands on the right, at x 676 instead of 604.
        expectNear(quads[0].m.apply({0, 0}), c.topLeft, "top-left corner");
        expectNear(quads[0].m.apply({1, 1}), c.bottomRight, "bottom-right corner");
        EXPECT_EQ(w.camera().pixelWidth, c.width);
        EXPECT_EQ(w.camera().pixelHeight, c.height);
        // The renderer's matrix and the camera's own mapping agree.
        Vec2 centre = (c.topLeft + c.bottomRight) * 0.5f;
        // The object's position is the middle of its picture, so the midpoint of two opposite
        // corners is the right pixel for the turned and mirrored cases too. The name hides the
        // fixture's world inside this loop.
        Vec2 world = obj->position().xy();
        expectNear(r.worldToPixels(w).apply(world), centre, "world to pixels");
        expectNear(w.camera().worldToScreen(world), centre, "camera world to screen");
    }
}

// The sprites are created in a different order from the one they are drawn in, so creation order
// alone cannot pass. The order of 100 on "back" and of -100 on "front" show that the layer decides
// first and the order counts only within a layer.
TEST_F(RenderFixture, DrawOrderIsLayerThenOrderThenHierarchy) {
    for (const char* n : {"back", "front", "early", "late", "parent", "child", "sibling", "negative", "top"})
        graphics.addSprite(n, 10, 10);
    auto* top = sprite("top", "top");
    top->sortingLayer = 2;
    sprite("late", "late")->order = 1;
    auto* early = sprite("early", "early");
    early->order = 0;
    auto* parent = sprite("parent", "parent");
    auto* child = sprite("child", "child", &parent->object());
    (void)child;
    sprite("sibling", "sibling");
    auto* negative = sprite("negative", "negative");
    negative->order = -5;
    auto* back = sprite("back", "back");
    back->sortingLayer = -1;
    back->order = 100;
    auto* front = sprite("front", "front");
    front->sortingLayer = 1;
    front->order = -100;

    world.step(1 / 60.0f);
    // Equal layer and order: earlier in the hierarchy first, a parent before its child.
    std::vector<std::string> want = {"back", "negative", "early", "parent", "child", "sibling", "late", "front", "top"};
    EXPECT_EQ(graphics.quadNames(), want);
    EXPECT_EQ(renderer.spritesDrawn(), int(want.size()));

    // Reordering takes effect on the next frame.
    graphics.calls.clear();
    // Now below "back", which is on layer -1.
    top->sortingLayer = -2;
    world.step(1 / 60.0f);
    EXPECT_EQ(graphics.quadNames().front(), "top");
}

TEST_F(RenderFixture, HiddenSpritesAreNotDrawn) {
    struct Case {
        const char* name;
        // The cases are lambdas without captures, so they convert to this plain function pointer.
        void (*hide)(SpriteView&);
    };
    const Case cases[] = {
        {"object inactive", [](SpriteView& v) { v.object().setActive(false); }},
        {"parent inactive", [](SpriteView& v) { v.object().parent()->setActive(false); }},
        {"component disabled", [](SpriteView& v) { v.setEnabled(false); }},
        {"not visible", [](SpriteView& v) { v.visible = false; }},
        {"fully transparent", [](SpriteView& v) { v.color.a = 0; }},
        {"no sprite name", [](SpriteView& v) { v.sprite.clear(); }},
        {"destroyed this frame", [](SpriteView& v) { v.world().destroy(&v.object()); }},
        {"component removed", [](SpriteView& v) { v.object().removeComponent(&v); }},
    };
    graphics.addSprite("shown", 10, 10);
    graphics.addSprite("hidden", 10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.calls.clear();
        auto* holder = world.createObject("holder");
        sprite("shown", "shown", holder);
        // The hidden sprite gets a parent of its own. Were it directly under the holder, the
        // "parent inactive" case would hide "shown" as well.
        auto* hidden = sprite("hidden", "hidden", world.createObject("sub", holder));
        // The pointer must not be used after this: two of the cases destroy the object or remove
        // the component.
        c.hide(*hidden);
        world.step(1 / 60.0f);
        EXPECT_EQ(graphics.quadNames(), std::vector<std::string>{"shown"});
        // Clears the case away before the next one, which would otherwise find the old "shown"
        // drawn beside its own. What this extra step records is dropped by the clear at the top of
        // the loop.
        world.destroy(holder);
        world.step(1 / 60.0f);
    }
}

TEST_F(RenderFixture, TintReachesTheBackend) {
    graphics.addSprite("dot", 4, 4);
    sprite("dot", "dot")->color = {0.1f, 0.2f, 0.3f, 0.4f};
    world.step(1 / 60.0f);
    auto quads = graphics.quads();
    ASSERT_EQ(quads.size(), 1u);
    // Compared exactly, not nearly: the colour must arrive as it was set, with the alpha not
    // multiplied into the other channels.
    EXPECT_EQ(quads[0].tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(RenderFixture, UnknownSpriteIsSkippedAndWarnedOnce) {
    graphics.addSprite("known", 10, 10);
    sprite("a", "missing");
    sprite("b", "missing");
    sprite("c", "known");
    // Two sprites with the missing name over three frames make six chances to warn, yet one
    // warning is allowed. spritesDrawn() counts the last frame only, so it is 1 while the backend
    // has recorded "known" three times.
    world.runFrames(3, 1 / 60.0f);
    EXPECT_EQ(warningsAbout("\"missing\""), 1);
    EXPECT_EQ(renderer.spritesDrawn(), 1);
    EXPECT_EQ(graphics.quadNames(), (std::vector<std::string>{"known", "known", "known"}));
}

namespace {

// Asks for full-screen GUI textures on each GUI pass.
struct GuiPainter : Component {
    std::vector<GuiDraw> draws;
    void onGui() override {
        for (auto& d : draws) world().drawGui(d.texture, d.tint, d.depth);
    }
};

}  // namespace

TEST_F(RenderFixture, FrameDrawsSpritesThenLayersThenGuiPass) {
    for (const char* n : {"sprite", "layerA", "layerB", "layerC", "fade", "veil", "flash"}) graphics.addSprite(n, 8, 8);
    sprite("s", "sprite");
    // Makes a layer that draws one named sprite. The name is captured as a pointer, which is fine
    // for string literals, and the frame is used without a check because every name was added
    // above.
    auto drawSprite = [](const char* name) {
        return [name](World&, Graphics& g) {
            const SpriteFrame* f = g.sprite(name);
            g.drawQuad(f->texture, f->rect, {}, Color::white());
        };
    };
    // Added out of order, so the numbers have to sort them. Even layer -1 comes after the sprites:
    // the number ranks layers only among themselves.
    renderer.addLayer(5, drawSprite("layerC"));
    renderer.addLayer(-1, drawSprite("layerA"));
    // Shares its number with layerC but was added later, so it runs after layerC has drawn. The
    // renderer has to catch the exception and log it, for the GUI pass and the end of the frame
    // still follow.
    renderer.addLayer(5, [](World&, Graphics&) { throw std::runtime_error("layer broke"); });
    renderer.addLayer(0, drawSprite("layerB"));
    auto* gui = world.createObject("gui")->addComponent<GuiPainter>();
    // Lower depth is drawn later, on top; equal depths keep the order they were asked in.
    gui->draws = {{"fade", Color::black(), -1000},
                  {"veil", Color::white(), 10},
                  {"flash", Color::white(), 10},
                  {"", {0, 0, 0, 0.5f}, 0}};

    world.step(1 / 60.0f);
    const auto& calls = graphics.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, FakeGraphics::Kind::Begin);
    EXPECT_EQ(calls.back().kind, FakeGraphics::Kind::End);  // a failing layer does not cut the frame short
    EXPECT_EQ(graphics.quadNames(),
              (std::vector<std::string>{"sprite", "layerA", "layerB", "layerC", "veil", "flash", "fade"}));
    EXPECT_EQ(warningsAbout("layer broke"), 1);

    // GUI textures cover the whole output; an empty name is a plain colour.
    std::vector<FakeGraphics::Call> guiCalls;
    // Picks out the fill and "fade". The fill has depth 0 and "fade" has -1000, so the fill was
    // drawn first and is guiCalls[0].
    for (auto& c : graphics.quads())
        if (c.kind == FakeGraphics::Kind::Fill || graphics.nameOf(c.texture) == "fade") guiCalls.push_back(c);
    ASSERT_EQ(guiCalls.size(), 2u);
    EXPECT_EQ(guiCalls[0].kind, FakeGraphics::Kind::Fill);
    EXPECT_EQ(guiCalls[0].tint, (Color{0, 0, 0, 0.5f}));
    for (auto& c : guiCalls) {
        expectNear(c.m.apply({0, 0}), {0, 0}, "GUI top-left");
        expectNear(c.m.apply({1, 1}), {1920, 1080}, "GUI bottom-right");
    }
}

TEST_F(RenderFixture, UnknownGuiTextureIsWarnedOnce) {
    auto* gui = world.createObject("gui")->addComponent<GuiPainter>();
    gui->draws = {{"nothing-here", Color::white(), 0}};
    world.runFrames(2, 1 / 60.0f);
    // Neither a quad nor a fill: an unknown name does not turn into a plain colour the way an
    // empty one does.
    EXPECT_TRUE(graphics.quads().empty());
    EXPECT_EQ(warningsAbout("nothing-here"), 1);
}

TEST_F(RenderFixture, NothingIsDrawnWithoutGraphicsOrOutput) {
    graphics.addSprite("dot", 4, 4);
    sprite("dot", "dot");
    renderer.setGraphics(nullptr);
    world.step(1 / 60.0f);
    EXPECT_TRUE(graphics.calls.empty());
    EXPECT_EQ(renderer.spritesDrawn(), 0);

    // A minimised window reports no output: the frame is skipped and the camera keeps its size.
    renderer.setGraphics(&graphics);
    graphics.width = 0;
    // A value no output here has. A drawn frame writes the output's size into the camera, so
    // finding 800 afterwards shows that the skipped frame did not.
    world.camera().pixelWidth = 800;
    world.step(1 / 60.0f);
    EXPECT_TRUE(graphics.calls.empty());
    EXPECT_EQ(world.camera().pixelWidth, 800);
}

TEST_F(RenderFixture, SpriteViewKnowsItsWorldSize) {
    graphics.addSprite("wide", 300, 150, 50);
    auto* view = sprite("wide", "wide");
    EXPECT_EQ(view->worldSize(), Vec2(0, 0));  // no drawing service yet
    // The view asks the world's Graphics service, not the renderer's backend, so the size was zero
    // until now although the renderer already had graphics. From here on it is pixels over pixels
    // per unit: 300 / 50 = 6 by 150 / 50 = 3.
    world.setService<Graphics>(&graphics);
    EXPECT_EQ(view->worldSize(), Vec2(6, 3));
    view->sprite = "unknown";
    EXPECT_EQ(view->worldSize(), Vec2(0, 0));
}

// A clock scaled far beyond the campaign's sizes once crashed the drawing
// backend. Whatever finite transform a sprite has, what reaches the backend is
// finite, no piece is more than a few hundred pixels across, each piece takes
// whole texels from inside its picture, and the pieces still cover the output.
TEST_F(RenderFixture, LargeSpritesReachTheBackendInBoundedPieces) {
    struct Case {
        const char* name;
        Vec2 scale;
        float rotation;
        Vec2 pos;
        bool covers;  // the picture covers the whole output
        bool drawn;
    };
    // At 108 pixels per unit the 20-unit picture is 2160 pixels wide at scale 1, enough to cover
    // 1920 x 1080. At scale 5 half its side is 5400 pixels, more than the output's half diagonal,
    // so it covers at any angle. At scale 1e6 a single texel is about 10.8 million pixels wide,
    // and as pieces take whole texels, none could stay within the bound.
    const Case cases[] = {
        {"the campaign's largest", {0.08f, 0.08f}, 0, {0, 0}, false, true},
        {"scale 1", {1, 1}, 0, {0, 0}, true, true},
        {"scale 5", {5, 5}, 0, {0, 0}, true, true},
        {"scale -1", {-1, -1}, 0, {0, 0}, true, true},
        {"scale -5 turned", {-5, 5}, 33, {0, 0}, true, true},
        {"stretched thin", {8, 0.01f}, 10, {0, 0}, false, true},
        {"far off the output", {5, 5}, 0, {500, 0}, false, false},
        {"a texel larger than a piece", {1e6f, 1e6f}, 0, {0, 0}, false, false},
        {"near the largest float", {1e30f, 1e30f}, 45, {0, 0}, false, false},
        {"flat", {5, 0}, 0, {0, 0}, false, false},
    };
    graphics.addSprite("bubble", 200, 200, 10);            // 20 world units at scale 1, as the clock's bubble
    // Only the place in the texture changes, the size stays 200 x 200. With an origin other than
    // zero, a piece that left it out would fall outside the bounds checked below.
    graphics.frames["bubble"].rect = {300, 40, 200, 200};  // inside an atlas
    SpriteView* view = sprite("clock", "bubble");
    // The same object goes through every case, so each one sets scale, rotation and position anew.
    // Sharing one world also keeps one log, which the warning count at the end relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->object().setLocalScale({c.scale.x, c.scale.y, 1});
        view->object().setLocalRotation(c.rotation);
        view->object().setLocalPosition({c.pos.x, c.pos.y, 0});
        graphics.calls.clear();
        world.step(1 / 60.0f);
        auto pieces = graphics.quads();
        EXPECT_EQ(!pieces.empty(), c.drawn);
        // A sprite cut into many pieces still counts as one.
        EXPECT_EQ(renderer.spritesDrawn(), c.drawn ? 1 : 0);
        for (const auto& q : pieces) {
            for (float v : {q.m.a, q.m.b, q.m.c, q.m.d, q.m.tx, q.m.ty}) ASSERT_TRUE(std::isfinite(v));
            // The lengths of the piece's two sides in pixels. Taken from the matrix columns, they
            // hold for turned pieces too, where a bounding box would come out larger.
            EXPECT_LE(std::hypot(q.m.a, q.m.b), 257.0f);
            EXPECT_LE(std::hypot(q.m.c, q.m.d), 257.0f);
            // The picture's rect in the atlas: x from 300 to 300 + 200 = 500, y from 40 to 40 +
            // 200 = 240.
            EXPECT_GE(q.src.x, 300);
            EXPECT_GE(q.src.y, 40);
            EXPECT_LE(q.src.x + q.src.w, 500);
            EXPECT_LE(q.src.y + q.src.h, 240);
            EXPECT_GT(q.src.w, 0);
            EXPECT_GT(q.src.h, 0);
        }
        if (!c.covers) continue;
        // Points across the output each lie on some piece.
        for (Vec2 p : {Vec2{1, 1}, Vec2{960, 540}, Vec2{1919, 1079}, Vec2{1919, 1}, Vec2{1, 1079}, Vec2{700, 300}}) {
            bool inside = false;
            for (const auto& q : pieces) {
                // Takes the output pixel back into the piece's unit square, where being inside is
                // a plain range check even for turned or mirrored pieces. The margin of 0.001 is
                // about a quarter of a pixel on the largest piece allowed and keeps points on a
                // seam from failing through rounding.
                Vec2 u = q.m.inverse().apply(p);
                inside = inside || (u.x >= -1e-3f && u.x <= 1.001f && u.y >= -1e-3f && u.y <= 1.001f);
            }
            EXPECT_TRUE(inside) << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(warningsAbout("too large to draw"), 1);  // once, for the first case that was
}
