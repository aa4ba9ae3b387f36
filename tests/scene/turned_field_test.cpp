// A tall screen shows the field turned a quarter: the same field, the same play, drawn so that its
// long side runs up the screen. What is played does not depend on which way the screen is held.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "scene/field_view.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

namespace {

class TurnedField : public testing_support::SceneFixture {
protected:
    void at(int w, int h, bool graphics = false) {
        eng::HeadlessOptions o;
        o.width = w;
        o.height = h;
        o.graphics = graphics;
        host.reset();
        host = std::make_unique<eng::HeadlessHost>(game->world, o);
    }
    // A level played by taps at the screen's middle on a fixed beat; the state's hash at the end.
    std::string playByBeat(int w, int h, int level, int surviving = 0) {
        at(w, h);
        build(11);
        frames(150);
        click("quoteClose");
        frames(30);
        if (surviving) {
            click("playButton");
            frames(30);
            click("survivalButton");
            frames(60);
        } else {
            startLevel(level);
        }
        eng::Vec2 out = game->world.camera().outputSize();
        eng::Vec2 middle{out.x / 2, out.y / 2};
        for (int beat = 0; beat < 40; ++beat) {
            game->world.input().pointerDown(middle);
            frames(1);
            game->world.input().pointerUp(middle);
            frames(23 + beat % 7);
        }
        std::string h2 = stateHash(*game);
        TearDown();
        SetUp();
        return h2;
    }
};

TEST_F(TurnedField, TallScreensTurnTheViewAndWideOnesDoNot) {
    struct Case {
        int w, h;
        bool turned;
    };
    for (Case c : {Case{1920, 1080, false}, Case{1024, 768, false}, Case{2560, 1080, false}, Case{1080, 1920, true},
                   Case{720, 1560, true}, Case{1080, 2340, true}}) {
        at(c.w, c.h, true);
        build();
        frames(2);
        const eng::Camera& cam = game->world.camera();
        EXPECT_EQ(cam.quarterTurn(), c.turned) << c.w << "x" << c.h;
        EXPECT_EQ(cam.outputSize(), (eng::Vec2{float(c.w), float(c.h)}));
        // The view keeps the safe area and its clocks whichever way it lies.
        EXPECT_GE(cam.halfWidth(), 7.3f - 1e-3f);
        EXPECT_GE(cam.orthographicSize, 5.0f - 1e-3f);
        // The drawing and the camera agree on where the world lands, and back again.
        auto* renderer = game->world.service<eng::Renderer>();
        ASSERT_NE(renderer, nullptr);
        for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{6.5f, 4.2f}, eng::Vec2{-6.5f, 4.2f}, eng::Vec2{3, -2}}) {
            eng::Vec2 drawn = renderer->worldToPixels(game->world).apply(p);
            eng::Vec2 told = cam.worldToScreen(p);
            EXPECT_NEAR(drawn.x, told.x, 0.01f);
            EXPECT_NEAR(drawn.y, told.y, 0.01f);
            eng::Vec2 back = cam.screenToWorld(told);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_GE(told.x, 0);
            EXPECT_LE(told.x, float(c.w));
            EXPECT_GE(told.y, 0);
            EXPECT_LE(told.y, float(c.h));
        }
        if (c.turned) {
            // The field's right runs up the screen and its top to the left.
            EXPECT_LT(cam.worldToScreen({6, 0}).y, cam.worldToScreen({0, 0}).y);
            EXPECT_LT(cam.worldToScreen({0, 4}).x, cam.worldToScreen({0, 0}).x);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TurnedField, PlayIsTheSameOnATallScreenAsOnAWideOne) {
    // Campaign levels with hazards of several kinds, and survival.
    for (int level : {1, 36, 90}) {
        std::string wide = playByBeat(1920, 1080, level);
        EXPECT_EQ(playByBeat(1080, 1920, level), wide) << "level " << level;
    }
    std::string wide = playByBeat(1920, 1080, 0, 1);
    EXPECT_EQ(playByBeat(1080, 1920, 0, 1), wide) << "survival";
}

TEST_F(TurnedField, ALateLevelFillsMostOfATallScreen) {
    at(1080, 2340);
    build();
    frames(2);
    startLevel(150);
    float top = 1e9f, bottom = -1e9f;
    for (auto& c : game->scene.play.listClock->children()) {
        if (!c->activeSelf()) continue;
        scene::ScreenCircle s = scene::clockOnScreen(game->world, *c);
        top = std::min(top, s.centre.y - s.radius);
        bottom = std::max(bottom, s.centre.y + s.radius);
    }
    EXPECT_GE(bottom - top, 2340 * 0.5f);
}

}  // namespace
