// A headless screenshot of real play: the clocks are drawn where they stand and
// the time is drawn inside its text's rectangle.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/ui_rect.h"
#include "gameplay/level_control.h"
#include "platform/sdl/sdl_offscreen.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    // Brightness 0..255 of a pixel.
    int light(int x, int y) const {
        auto* p = static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch + std::ptrdiff_t(x) * 4;
        return (p[0] + p[1] + p[2]) / 3;
    }
};

TEST_F(SceneFixture, ScreenshotShowsClocksWhereTheyStandAndTheTimeInItsRect) {
    eng::HeadlessOptions drawn;
    drawn.offscreen = eng::sdlOffscreen();  // the game's own software renderer draws the picture
    host.reset();
    host = std::make_unique<eng::HeadlessHost>(game->world, drawn);
    build();
    seconds(5.1);  // the start-up fade from black has cleared
    ui().flow.startLevel(1);
    frames(60);
    LevelControl* control = game->scene.play.control;
    ASSERT_TRUE(control->object().activeSelf());
    std::string path = extraLevels + "/play.png";
    std::string error;
    ASSERT_TRUE(host->screenshot(path, &error)) << error;
    Picture pic(path);
    ASSERT_NE(pic.s, nullptr) << IMG_GetError();
    const auto& cam = game->world.camera();
    EXPECT_EQ(pic.s->w, cam.pixelWidth);

    for (auto& c : control->object().children()) {
        if (!c->activeSelf()) continue;
        eng::Vec2 px = cam.worldToScreen(c->position().xy());
        // Just inside the bubble's rim, beside the hand: the face is light when idle, dark when active.
        float rimPx = 0.6f * 10.0f * c->lossyScale().x * float(cam.pixelHeight) / (2 * cam.orthographicSize);
        int inside = pic.light(int(px.x - rimPx), int(px.y));
        int between = pic.light(int(px.x), int(px.y + 3 * rimPx));
        EXPECT_NE(inside, between) << c->position().x;
        EXPECT_GT(std::abs(inside - between), 25) << "clock at x=" << c->position().x;
    }
    // Between two clocks lies the dark field.
    eng::Vec2 gap = cam.worldToScreen({-2, 0});
    EXPECT_LT(pic.light(int(gap.x), int(gap.y)), 80);

    // The time's digits: bright pixels inside the text's rectangle.
    auto* rect = find("TimeGame")->getComponent<eng::UiRect>();
    eng::UiBox box = rect->pixelBounds();
    int bright = 0;
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x)
            if (x >= 0 && y >= 0 && x < pic.s->w && y < pic.s->h && pic.light(x, y) > 200) ++bright;
    EXPECT_GT(bright, 200);
}

}  // namespace
