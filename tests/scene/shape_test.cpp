// The game at window shapes from 4:3 to 21:9 wide and from 9:16 to 9:21 tall: the camera keeps the
// field's safe area (and the largest clock on its edge) in view, and home and level select show
// nothing cut off or covered, in the arrangement of their shape.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "platform/sdl/sdl_offscreen.h"
#include "scene/layout_rules.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

namespace {

struct Shape {
    const char* name;
    int w, h;
};

class WindowShape : public testing_support::SceneFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        eng::HeadlessOptions o;
        o.width = GetParam().w;
        o.height = GetParam().h;
        o.graphics = true;  // the check measures the words of every text
        o.offscreen = eng::sdlOffscreen();
        host.reset();
        host = std::make_unique<eng::HeadlessHost>(game->world, o);
    }
    void expectClean(const char* where) {
        auto faults = eng::uiLayoutFaults(game->ui->canvases(), scene::layoutRules(eng::uiOutputSize(game->world)));
        std::string all;
        for (const auto& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << where << all;
    }
    eng::Vec2 centreOf(const std::string& name) {
        eng::UiBox b = find(name)->getComponent<eng::UiRect>()->pixelBounds();
        return b.center();
    }
};

TEST_P(WindowShape, TheCameraHoldsTheSafeAreaAndItsClocks) {
    build();
    frames(2);
    const auto& cam = game->world.camera();
    EXPECT_GE(cam.halfWidth(), 7.3f - 1e-3f);
    EXPECT_GE(cam.orthographicSize, 5.0f - 1e-3f);
}

TEST_P(WindowShape, HomeAndLevelSelectAreWholeAndApart) {
    build();
    frames(60);
    expectClean("home with the saying");
    click("quoteClose");
    frames(30);
    click("playButton");
    frames(30);
    expectClean("home with the modes out");
    // Tall: the two modes stacked under the play button; wide: beside it.
    eng::Vec2 campaign = centreOf("campaignButton"), survival = centreOf("survivalButton");
    bool tall = GetParam().h > GetParam().w;
    if (tall) {
        EXPECT_NEAR(campaign.x, survival.x, 1.0f);
        EXPECT_LT(campaign.y, survival.y);
    } else {
        EXPECT_NEAR(campaign.y, survival.y, 1.0f);
        EXPECT_LT(campaign.x, survival.x);
    }
    click("campaignButton");
    frames(60);
    expectClean("level select");
}

// The dump says where things are on the screen: a clock's centre and radius are the camera's own
// mapping of its position and rim, and a tap inside a button's rectangle presses that button.
TEST_P(WindowShape, TheDumpSaysWhereThingsStandOnScreen) {
    build();
    frames(60);
    click("quoteClose");
    frames(30);
    auto home = nlohmann::json::parse(dumpState(*game));
    ASSERT_TRUE(home["ui"].contains("playButton"));
    auto r = home["ui"]["playButton"];
    eng::Vec2 middle{r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    EXPECT_GT(r[2].get<float>(), 0);
    game->world.input().pointerDown(middle);
    frames(1);
    game->world.input().pointerUp(middle);
    frames(30);
    EXPECT_TRUE(find("campaignButton") && find("campaignButton")->activeInHierarchy());
    auto modes = nlohmann::json::parse(dumpState(*game));
    EXPECT_GT(modes["ui"]["campaignButton"][2].get<float>(), 0) << "the unfolded mode has a size on screen";

    startLevel(150);
    auto play = nlohmann::json::parse(dumpState(*game));
    const auto& cam = game->world.camera();
    int shown = 0;
    for (const auto& c : play["clocks"]) {
        if (!c["active"].get<bool>()) continue;
        ++shown;
        eng::Vec2 at{c["position"][0].get<float>(), c["position"][1].get<float>()};
        float radiusWorld = 10.0f * std::fabs(c["scale"][0].get<float>());
        eng::Vec2 centre = cam.worldToScreen(at);
        eng::Vec2 rim = cam.worldToScreen({at.x + radiusWorld, at.y});
        EXPECT_NEAR(c["screen"]["centre"][0].get<float>(), centre.x, 0.5f);
        EXPECT_NEAR(c["screen"]["centre"][1].get<float>(), centre.y, 0.5f);
        EXPECT_NEAR(c["screen"]["radius"].get<float>(), std::hypot(rim.x - centre.x, rim.y - centre.y), 0.5f);
    }
    EXPECT_GT(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShape,
                         ::testing::Values(Shape{"four_by_three", 1024, 768}, Shape{"sixteen_by_nine", 1920, 1080},
                                           Shape{"twenty_one_by_nine", 2560, 1080},
                                           Shape{"nine_by_sixteen", 1080, 1920},
                                           Shape{"nine_by_twenty_one", 720, 1680}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
