// The fade-in from black when the game starts.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "scene/start_fade.h"

using namespace clockhop;

namespace {

using eng::Color;
using eng::SceneObject;

TEST(CamFade, AdvancesOnEveryGuiPassAndTakesItselfOffWhenClear) {
    eng::World w;
    w.guiPassesPerFrame = 2;
    SceneObject* cam = w.createObject("Main Camera");
    auto* fade = cam->addComponent<StartFade>();
    fade->fadeTexture = "black";
    w.step(0.1f);
    // Each pass takes 0.2 * 0.1 = 0.02, so two passes leave 0.96.
    EXPECT_NEAR(fade->alpha, 1 - 2 * 0.2f * 0.1f, 1e-6);
    ASSERT_EQ(w.guiDraws().size(), 2u);
    EXPECT_EQ(w.guiDraws()[0].texture, "black");
    EXPECT_EQ(w.guiDraws()[0].depth, -1000);
    // The first draw already shows 0.98: alpha drops before the pass draws.
    EXPECT_NEAR(w.guiDraws()[0].tint.a, 1 - 0.2f * 0.1f, 1e-6);
    EXPECT_EQ(w.guiDraws()[1].tint, (Color{0, 0, 0, fade->alpha}));

    int frames = 1;
    // The cap ends the loop if the fade never removes itself.
    while (cam->getComponent<StartFade>() && frames < 100) {
        w.step(0.1f);
        ++frames;
    }
    EXPECT_NEAR(frames, 25, 1);  // 50 passes of 0.02
    EXPECT_EQ(cam->getComponent<StartFade>(), nullptr);
    // The last step's draws outlive the component, and the final one is fully clear; the next step
    // empties the list.
    EXPECT_EQ(w.guiDraws().back().tint.a, 0);
    w.step(0.1f);
    EXPECT_TRUE(w.guiDraws().empty());
}

}  // namespace
