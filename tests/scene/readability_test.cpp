// The size and contrast check of the screens: a thumb's touch area, a readable text size and
// contrast, in dp with the short side of the screen taken as 400 dp.
#include "scene/readability.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/resources/text_assets.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

namespace {

TEST(Readability, ContrastIsTheRatioOfRelativeLuminances) {
    struct Case {
        eng::Color a, b;
        float want;
    };
    const Case cases[] = {
        {eng::Color::white(), eng::Color::black(), 21.0f},
        {eng::Color::black(), eng::Color::white(), 21.0f},
        {{0.5f, 0.2f, 0.9f, 1}, {0.5f, 0.2f, 0.9f, 1}, 1.0f},
        // Grey #767676 on white: just over the 4.5 of small text.
        {{118 / 255.0f, 118 / 255.0f, 118 / 255.0f, 1}, eng::Color::white(), 4.54f},
        // White on a light orange: far under it.
        {eng::Color::white(), {1.0f, 0.75f, 0.45f, 1}, 1.6f},
    };
    for (const auto& c : cases) EXPECT_NEAR(scene::contrastRatio(c.a, c.b), c.want, 0.05f);
}

TEST(Readability, DpFollowTheShortSideAndPhonesAreLong) {
    EXPECT_FLOAT_EQ(scene::pixelsPerDp({1080, 1920}), 2.7f);
    EXPECT_FLOAT_EQ(scene::pixelsPerDp({1920, 1080}), 2.7f);
    EXPECT_FLOAT_EQ(scene::pixelsPerDp({720, 1560}), 1.8f);
    // A tablet's shape: its short side is 600 dp.
    EXPECT_FLOAT_EQ(scene::pixelsPerDp({1024, 768}), 1.28f);
    EXPECT_FLOAT_EQ(scene::pixelsPerDp({768, 1024}), 1.28f);
    EXPECT_TRUE(scene::phoneShape({1080, 2340}));
    EXPECT_TRUE(scene::phoneShape({1280, 720}));
    EXPECT_TRUE(scene::phoneShape({2560, 1080}));
    EXPECT_FALSE(scene::phoneShape({1024, 768}));
    EXPECT_FALSE(scene::phoneShape({1000, 1000}));
}

// The faces the check knows are the gradients the art's sources paint: a change of the art that
// the check would not follow fails here.
TEST(Readability, KnownFacesAreTheArtsOwnGradients) {
    const char* sprites[] = {"panel",        "panel_dark",  "tab_off",           "button",       "tab_on",
                             "button_round", "button_warm", "button_round_warm", "level_button", "banner"};
    for (const char* sprite : sprites) {
        std::string svg =
            eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/assets/art/" + sprite + ".svg").value_or("");
        ASSERT_FALSE(svg.empty()) << sprite;
        // The first gradient, "face": its stops in order.
        std::size_t at = svg.find("id=\"face\"");
        ASSERT_NE(at, std::string::npos) << sprite;
        std::size_t end = svg.find("</linearGradient>", at);
        std::vector<eng::Color> stops;
        for (std::size_t p = svg.find("stop-color=\"#", at); p < end; p = svg.find("stop-color=\"#", p + 1)) {
            unsigned rgb = unsigned(std::stoul(svg.substr(p + 13, 6), nullptr, 16));
            stops.push_back(
                {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, 1});
        }
        std::vector<eng::Color> known = scene::artFace(sprite);
        ASSERT_EQ(known.size(), stops.size()) << sprite;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            EXPECT_NEAR(known[i].r, stops[i].r, 0.002f) << sprite << " stop " << i;
            EXPECT_NEAR(known[i].g, stops[i].g, 0.002f) << sprite << " stop " << i;
            EXPECT_NEAR(known[i].b, stops[i].b, 0.002f) << sprite << " stop " << i;
        }
    }
    EXPECT_TRUE(scene::artFace("info_tap").empty());
}

// A panel of our own on the real canvas at a phone's size: a button and a text on a plain colour.
class ReadabilityOnScreen : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        eng::HeadlessOptions o;
        o.width = 1080;
        o.height = 1920;
        o.graphics = true;
        host.reset();
        host = std::make_unique<eng::HeadlessHost>(game->world, o);
        build();
        frames(2);
        panel = game->world.createObject("testPanel", game->scene.canvas);
        auto* r = panel->addComponent<eng::UiRect>();
        r->setLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 800}, {});
        panelImage = panel->addComponent<eng::UiImage>();
        panelImage->color = {1.0f, 0.75f, 0.45f, 1};
        button = game->world.createObject("testButton", panel);
        button->addComponent<eng::UiRect>()->setLayout({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 60}, {0, 20});
        button->addComponent<eng::UiImage>();
        button->addComponent<eng::UiButton>();
        label = game->world.createObject("testLabel", panel);
        label->addComponent<eng::UiRect>()->setLayout({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {700, 100}, {0, -20});
        text = label->addComponent<eng::UiText>();
        text->text = "HIGH SCORE: 0";
        text->fontSize = 24;
        text->color = eng::Color::white();
        frames(1);
    }
    std::string faultsOf(const std::string& name) {
        std::string all;
        for (const auto& f :
             scene::readabilityFaults(game->ui->canvases(), scene::readabilityRules(eng::uiOutputSize(game->world))))
            if (f.find(name) != std::string::npos) all += f + "\n";
        return all;
    }
    eng::SceneObject *panel = nullptr, *button = nullptr, *label = nullptr;
    eng::UiImage* panelImage = nullptr;
    eng::UiText* text = nullptr;
};

TEST_F(ReadabilityOnScreen, NamesWhatIsTooSmallOrTooFaint) {
    // The canvas is 1080 units wide on a 1080 px screen: 2.7 units a dp.
    std::string button0 = faultsOf("testButton"), label0 = faultsOf("testLabel");
    EXPECT_NE(button0.find("touch area"), std::string::npos) << button0;  // 60 units = 22 dp
    EXPECT_NE(label0.find("dp, under 14"), std::string::npos) << label0;  // 24 units = 8.9 dp
    EXPECT_NE(label0.find("contrast"), std::string::npos) << label0;      // white on light orange

    button->getComponent<eng::UiRect>()->setSizeDelta({300, 130});  // 48.1 dp
    text->fontSize = 38;                                            // 14.1 dp
    text->color = {0.25f, 0.12f, 0.0f, 1};                          // dark brown on light orange
    frames(1);
    EXPECT_EQ(faultsOf("testButton"), "");
    EXPECT_EQ(faultsOf("testLabel"), "");

    // A caption may be smaller, down to 12 dp; a button out of sight or faded out is not counted.
    text->fontSize = 33;  // 12.2 dp
    frames(1);
    EXPECT_NE(faultsOf("testLabel"), "");
    auto rules = scene::readabilityRules(eng::uiOutputSize(game->world));
    rules.captions = {"testLab*"};
    bool any = false;
    for (const auto& f : scene::readabilityFaults(game->ui->canvases(), rules))
        any = any || f.find("testLabel") != std::string::npos;
    EXPECT_FALSE(any);
    button->getComponent<eng::UiRect>()->setSizeDelta({40, 40});
    button->setActive(false);
    frames(1);
    EXPECT_EQ(faultsOf("testButton"), "");
}

TEST_F(ReadabilityOnScreen, TextOnArtIsJudgedByTheArtsFace) {
    // White on the dark panel reads, whatever the white tint says of it.
    panelImage->sprite = "panel_dark";
    panelImage->color = eng::Color::white();
    text->fontSize = 40;
    frames(1);
    EXPECT_EQ(faultsOf("testLabel"), "");
    // Art of a known face is measured by its colours: white words on the warm pill are too faint,
    // dark ones read on every colour of its gradient.
    panelImage->sprite = "button_warm";
    frames(1);
    EXPECT_NE(faultsOf("testLabel").find("contrast"), std::string::npos);
    text->color = {0.22f, 0.12f, 0.02f, 1};
    frames(1);
    EXPECT_EQ(faultsOf("testLabel"), "");
    // Tinted, the face darkens with its tint: dark words on a dark-tinted tile are too faint.
    panelImage->sprite = "level_button";
    panelImage->color = {0.2f, 0.2f, 0.25f, 1};
    frames(1);
    EXPECT_NE(faultsOf("testLabel").find("contrast"), std::string::npos);
    // Art of no known face makes the back unknown: no contrast is claimed on it.
    panelImage->sprite = "info_tap";
    frames(1);
    EXPECT_EQ(faultsOf("testLabel").find("contrast"), std::string::npos);
    text->color = eng::Color::white();
    // A plain colour drawn over the art is known again.
    panelImage->sprite.clear();
    panelImage->color = eng::Color::white();
    frames(1);
    EXPECT_NE(faultsOf("testLabel").find("contrast"), std::string::npos);
}

}  // namespace
