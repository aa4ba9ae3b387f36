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
#include "engine/ui/ui_text.h"
#include "platform/sdl/sdl_offscreen.h"
#include "scene/layout_rules.h"
#include "scene/readability.h"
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

// Every home window opens whole; on a tall screen in its own arrangement; on a phone's shape held
// either way, a thumb's and an eye's size throughout.
TEST_P(WindowShape, HomeWindowsAreWholeAndOnAPhoneReadable) {
    build();
    frames(60);
    click("quoteClose");
    frames(30);
    const bool phone = scene::phoneShape({float(GetParam().w), float(GetParam().h)});
    struct Window {
        const char* open;
        const char* also;  // a tab to choose once it is open
        const char* close;
    };
    const Window windows[] = {
        {"optionsButton", nullptr, "optionsClose"},     {"optionsButton", "statisticsTab", "optionsClose"},
        {"shopButton", nullptr, "shopClose"},           {"authorButton", nullptr, "authorClose"},
        {"infoButton", nullptr, "infoClose"},           {"achToggle", "achievementsButton", "recordsClose"},
        {"leaderboardsButton", nullptr, "recordsClose"}};
    for (const Window& win : windows) {
        click(win.open);
        frames(30);
        if (win.also) {
            click(win.also);
            frames(5);
        }
        const std::string where = std::string(win.open) + (win.also ? std::string(" ") + win.also : "");
        expectClean(where.c_str());
        if (phone) {
            std::string all;
            for (const auto& f : scene::readabilityFaults(game->ui->canvases(),
                                                          scene::readabilityRules(eng::uiOutputSize(game->world))))
                all += "\n  " + f;
            EXPECT_EQ(all, "") << where;
        }
        click(win.close);
        frames(30);
    }
    // The buy button of a track: a thumb's size on either shape.
    eng::Vec2 buy = find("buyNB")->getComponent<eng::UiRect>()->sizeDelta();
    EXPECT_EQ(buy.x, 220);
    EXPECT_EQ(buy.y, 136);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShape,
                         ::testing::Values(Shape{"four_by_three", 1024, 768}, Shape{"sixteen_by_nine", 1920, 1080},
                                           Shape{"twenty_one_by_nine", 2560, 1080},
                                           Shape{"nine_by_sixteen", 1080, 1920},
                                           Shape{"nine_by_twenty_one", 720, 1680}),
                         [](const auto& i) { return std::string(i.param.name); });

// A phone turned while a window is open: the window takes the arrangement of the new shape, and
// back again.
class TurnedScreen : public testing_support::SceneFixture {
protected:
    // Before the scene is built: a host of this size, with the fonts when asked.
    void startAt(int w, int h, bool fonts) {
        eng::HeadlessOptions o;
        o.width = w;
        o.height = h;
        o.graphics = fonts;
        if (fonts) o.offscreen = eng::sdlOffscreen();
        host.reset();
        host = std::make_unique<eng::HeadlessHost>(game->world, o);
    }
    // The screen turned or resized under a running game: with nothing drawn, the UI's output is
    // the camera's.
    void turnTo(int w, int h) { game->world.camera().setOutputSize(w, h); }
    eng::Vec2 sizeOf(const std::string& name) { return find(name)->getComponent<eng::UiRect>()->sizeDelta(); }
    int fontOf(const std::string& name) { return find(name)->getComponent<eng::UiText>()->fontSize; }
};

TEST_F(TurnedScreen, AnOpenWindowFollowsTheShape) {
    startAt(1920, 1080, false);
    build();
    frames(60);
    click("quoteClose");
    frames(30);
    click("shopButton");
    frames(30);
    EXPECT_EQ(sizeOf("shopWindow").x, 1840);
    EXPECT_EQ(sizeOf("grant10").x, 260);
    EXPECT_EQ(fontOf("grant10Stars"), 48);
    turnTo(1080, 1920);
    frames(2);
    EXPECT_EQ(sizeOf("shopWindow").x, 1030);
    EXPECT_EQ(sizeOf("grant10").x, 240);
    EXPECT_EQ(fontOf("grant10Stars"), 52);
    EXPECT_EQ(find("shopNote")->getComponent<eng::UiText>()->horizontalFit, eng::UiHorizontalFit::Wrap);
    turnTo(1920, 1080);
    frames(2);
    EXPECT_EQ(sizeOf("shopWindow").x, 1840);
    EXPECT_EQ(sizeOf("grant10").x, 260);
    EXPECT_EQ(fontOf("grant10Stars"), 48);
    EXPECT_EQ(find("shopNote")->getComponent<eng::UiText>()->horizontalFit, eng::UiHorizontalFit::Overflow);
    click("shopClose");
    frames(30);
    // A closed window turned follows as soon as it opens again.
    turnTo(1080, 1920);
    frames(2);
    click("shopButton");
    frames(30);
    EXPECT_EQ(sizeOf("grant10").x, 240);
}

// The saying's lines are balanced: its rectangle narrows to the least width that keeps as few
// lines, which takes the lone word of the last line into company.
TEST_F(TurnedScreen, TheSayingsLinesAreBalanced) {
    startAt(720, 1560, true);
    build();
    frames(3);
    auto* saying = find("quoteText")->getComponent<eng::UiText>();
    saying->text = "Every bubble is a tiny world. Hop from one to the next and see them all.";
    frames(2);
    auto* rect = find("quoteText")->getComponent<eng::UiRect>();
    const float balanced = rect->sizeDelta().x;
    const float height = saying->preferredSize().y;
    EXPECT_LT(balanced, 920 - 100) << "as wide as its room: the last line holds one word";
    // The same words a little narrower need one more line: no narrower width keeps them as few.
    rect->setSizeDelta({balanced - 12, rect->sizeDelta().y});
    EXPECT_GT(saying->preferredSize().y, height + 1);
    // Given new words, it balances them in its whole room again.
    rect->setSizeDelta({balanced, rect->sizeDelta().y});
    saying->text = "A bubble never worries about how long it will last.";
    frames(2);
    const float again = rect->sizeDelta().x, lines = saying->preferredSize().y;
    EXPECT_LT(again, 920);
    rect->setSizeDelta({920, rect->sizeDelta().y});
    EXPECT_EQ(saying->preferredSize().y, lines) << "balancing never adds a line";
    rect->setSizeDelta({again, rect->sizeDelta().y});
}

}  // namespace
