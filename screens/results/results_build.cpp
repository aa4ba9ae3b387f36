// The level-complete window with its stars.
#include "screens/results/results_build.h"

#include <string>

#include "engine/core/world.h"
#include "progress/achievements.h"
#include "screens/kit/ui_build.h"
#include "screens/results/results.h"

namespace clockhop {

namespace screens::results {

using eng::Vec2;
using namespace screens::kit;

LevelCompleteWindow* build(eng::World& w, eng::SceneObject* canvas, const Setup& setup, Navigator& nav) {
    auto* lc = canvas->addComponent<LevelCompleteWindow>();
    lc->setEnabled(false);

    // Level complete.
    eng::SceneObject* backdrop = fill(w, canvas, "levelCompleteBackdrop");
    image(backdrop, kFlat, {0, 0, 0, 0}, true);
    backdrop->setLocalScale({0, 0, 0});
    auto* stars = backdrop->addComponent<LevelCompleteStars>();
    stars->levelsThreshold = setup.levelsThreshold;
    stars->play = setup.play;
    eng::SceneObject* window = node(w, backdrop, "levelCompleteWindow", kCentre, {0, 0}, {1000, 720});
    window->setLocalScale({0, 0, 0});
    image(window, "panel");
    text(node(w, window, "levelCompleteTitle", kTop, {0, -90}, {800, 100}), "LEVEL COMPLETE", 64, kWarm);
    eng::SceneObject* ringParents[3];
    eng::SceneObject* starObjs[3];
    for (int i = 0; i < 3; ++i) {
        float x = float(i - 1) * 190.0f;
        float y = i == 1 ? 110.0f : 80.0f;
        // The empty slot: a dark, hollow star that the lit star covers.
        Vec2 starSize = i == 1 ? Vec2{170, 170} : Vec2{140, 140};
        image(node(w, window, "starSlot" + std::to_string(i + 1), kCentre, {x, y}, starSize), "star_off");
        eng::SceneObject* ring = node(w, window, "ring" + std::to_string(i + 1), kCentre, {x, y}, {200, 200});
        image(ring, "star_ring", {1, 1, 1, 0.5f});
        eng::SceneObject* star = node(w, window, "star" + std::to_string(i + 1), kCentre, {x, y}, starSize);
        image(star, "star_on", {1, 1, 1, 0});
        ring->addComponent<StarRing>()->star = star;
        ringParents[i] = ring;
        starObjs[i] = star;
    }
    stars->star1 = starObjs[0];
    stars->star2 = starObjs[1];
    stars->star3 = starObjs[2];
    stars->score = text(node(w, window, "levelScore", kCentre, {0, -60}, {800, 80}), "SCORE: 0", 56);
    stars->highScore =
        text(node(w, window, "levelHighScore", kCentre, {0, -130}, {800, 60}), "HIGH SCORE: 0", 40, kMuted);
    // The milestones the window checks once it has counted the score up: 50 and
    // 450 stars, 100 and 9000 hits, the first four ids of the service settings.
    stars->ach = canvas->addComponent<AchievementChecks>();
    stars->ach->gameService = setup.gameService;
    auto achievementId = [&setup](std::size_t i) {
        return i < setup.achievementIds.size() ? setup.achievementIds[i] : std::string();
    };
    stars->ach->stars50Id = achievementId(0);
    stars->ach->stars450Id = achievementId(1);
    stars->ach->hits100Id = achievementId(2);
    stars->ach->hits9000Id = achievementId(3);
    lc->window = window;
    lc->options = backdrop;
    lc->s1 = ringParents[0];
    lc->s2 = ringParents[1];
    lc->s3 = ringParents[2];
    auto next = labelButton(
        w, window, "nextButton", kBottom, {320, 110}, {300, 132}, "NEXT",
        [&nav, lc] {
            // The next level opens the window again (through ShowWin): close it after.
            nav.NextButton();
            lc->closeOptions();
        },
        true, "icon_next");
    lc->next = next;
    labelButton(
        w, window, "winRestart", kBottom, {-15, 110}, {280, 132}, "AGAIN",
        [&nav, lc] {
            lc->closeOptions();
            nav.levelWinReset();
            nav.ResetButton();
        },
        false, "icon_restart");
    // The level select, labelled as on the pause and loss screens.
    labelButton(
        w, window, "winMenu", kBottom, {-340, 110}, {310, 132}, "LEVELS", [&nav] { nav.MenuButton(); }, false,
        "icon_menu");
    return lc;
}

}  // namespace screens::results

}  // namespace clockhop
