// The UI drawn as a layer of the real renderer, over the world's sprites.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace eng;

namespace {

// A step of the world draws a frame here, since the renderer is both a service, which install()
// looks up, and a system, which the step runs.
class Installed : public ::testing::Test {
protected:
    World world;
    uitest::FakeGraphics gfx;
    Renderer renderer{&gfx};
    UiSystem ui{world};

    Installed() {
        world.setService<Renderer>(&renderer);
        world.addSystem(&renderer);
    }
};

}  // namespace

TEST_F(Installed, CanvasesAreDrawnInTheRenderersFrameThroughItsGraphics) {
    ASSERT_TRUE(ui.install());
    EXPECT_EQ(ui.graphics(), &gfx);  // no Graphics service: found through the renderer
    auto* canvas = world.createObject("Canvas");
    canvas->addComponent<UiCanvas>();
    auto* panel = world.createObject("panel", canvas);
    panel->addComponent<UiRect>()->setSizeDelta({200, 100});
    panel->addComponent<UiImage>()->color = {0.2f, 0.4f, 0.6f, 1};
    // The size is set before the step because the canvas scales by it: 1280×720 is 2/3 of
    // 1920×1080 on both axes, so 200 units become about 133.3 pixels.
    gfx.width = 1280;
    gfx.height = 720;
    world.step(1.0f / 60);
    ASSERT_EQ(gfx.quads.size(), 1u);
    EXPECT_FLOAT_EQ(gfx.quads[0].tint.b, 0.6f);
    // The canvas followed the renderer's output size.
    EXPECT_NEAR(gfx.quads[0].bottomRight().x - gfx.quads[0].topLeft().x, 200 * 2.0f / 3, 0.01f);
}

TEST_F(Installed, WithoutARendererServiceNothingIsHookedUp) {
    // The constructor has already set the service, so it is cleared here before install() looks
    // for it.
    world.setService<Renderer>(nullptr);
    EXPECT_FALSE(ui.install());
    EXPECT_EQ(world.service<UiSystem>(), &ui);  // routing still works
}

TEST(InstalledLifetime, ALayerOfAGoneUiSystemDrawsNothing) {
    World world;
    uitest::FakeGraphics gfx;
    Renderer renderer{&gfx};
    world.setService<Renderer>(&renderer);
    world.addSystem(&renderer);
    auto* canvas = world.createObject("Canvas");
    canvas->addComponent<UiCanvas>();
    world.createObject("panel", canvas)->addComponent<UiRect>();
    canvas->findChild("panel")->addComponent<UiImage>();
    {
        // The inner block ends the UI system's life while the renderer that got its layer goes on
        // being stepped.
        UiSystem ui{world};
        ui.install();
        world.step(1.0f / 60);
        EXPECT_EQ(gfx.quads.size(), 1u);
    }
    EXPECT_EQ(world.service<UiSystem>(), nullptr);
    world.step(1.0f / 60);
    // The first step left one quad, so an empty list shows that the second frame started afresh
    // and drew no panel.
    EXPECT_TRUE(gfx.quads.empty());
}
