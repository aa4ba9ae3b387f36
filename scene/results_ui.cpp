// The level-complete window with its stars, and the survival-over window.
#include <string>

#include "gameplay/level_control.h"
#include "progress/achievements.h"
#include "scene/builder.h"
#include "screens/results.h"
#include "screens/ui_control.h"

namespace scene {

using eng::Vec2;
using namespace scene::ui;

// Builds two hidden windows under the canvas and hands their parts to the components that run
// them. It reads h.play.control and writes into uc, so build() calls it only after the playfield
// exists and uc is set.
void Builder::results(eng::SceneObject* canvas) {
    auto* lc = canvas->addComponent<levelComplete>();
    lc->setEnabled(false);
    auto* so = canvas->addComponent<survivalOver>();
    so->setEnabled(false);

    // Level complete.
    eng::SceneObject* backdrop = fill(w, canvas, "levelCompleteBackdrop");
    // The image has zero alpha but still catches taps, so once scaled up it shields what lies
    // beneath. Backdrop and window each start at scale zero, and both must grow before the window
    // can be seen.
    image(backdrop, kFlat, {0, 0, 0, 0}, true);
    backdrop->setLocalScale({0, 0, 0});
    auto* stars = backdrop->addComponent<LevelCompleteStars>();
    stars->levelsThreshold = cfg.levelsThreshold;
    // This is the address of the controller's own state, not a copy, so the stars read live values
    // and the controller has to outlive them.
    stars->play = &h.play.control->state;
    eng::SceneObject* window = node(w, backdrop, "levelCompleteWindow", kCentre, {0, 0}, {900, 720});
    window->setLocalScale({0, 0, 0});
    image(window, "panel");
    text(node(w, window, "levelCompleteTitle", kTop, {0, -90}, {800, 100}), "LEVEL COMPLETE", 64, kWarm);
    eng::SceneObject* ringParents[3];
    eng::SceneObject* starObjs[3];
    for (int i = 0; i < 3; ++i) {
        // The slots land at x = -190, 0 and 190, with the middle one larger and 30 units higher.
        float x = float(i - 1) * 190.0f;
        float y = i == 1 ? 110.0f : 80.0f;
        // The empty slot: a dark, hollow star that the lit star covers.
        Vec2 starSize = i == 1 ? Vec2{170, 170} : Vec2{140, 140};
        image(node(w, window, "starSlot" + std::to_string(i + 1), kCentre, {x, y}, starSize), "star_off");
        eng::SceneObject* ring = node(w, window, "ring" + std::to_string(i + 1), kCentre, {x, y}, {200, 200});
        image(ring, "star_ring", {1, 1, 1, 0.5f});
        eng::SceneObject* star = node(w, window, "star" + std::to_string(i + 1), kCentre, {x, y}, starSize);
        // Alpha starts at 0, so only the empty slot shows until the star's colour is raised.
        image(star, "star_on", {1, 1, 1, 0});
        // The ring carries the animation and points at its star. That is why lc receives the rings
        // below, while stars receives the star objects.
        ring->addComponent<starFrameAnim>()->star = star;
        ringParents[i] = ring;
        starObjs[i] = star;
    }
    stars->star1 = starObjs[0];
    stars->star2 = starObjs[1];
    stars->star3 = starObjs[2];
    stars->score = text(node(w, window, "levelScore", kCentre, {0, -60}, {800, 80}), "SCORE: 0", 56);
    stars->highScore =
        text(node(w, window, "levelHighScore", kCentre, {0, -130}, {800, 60}), "HIGH SCORE: 0", 34, kMuted);
    // The milestones the window checks once it has counted the score up: 50 and
    // 450 stars, 100 and 9000 hits, the first four ids of the service settings.
    stars->ach = canvas->addComponent<achievements>();
    stars->ach->gameService = services.gameService;
    // A short id list yields empty strings instead of reading past its end: with two ids
    // configured, indexes 2 and 3 come back empty.
    auto achievementId = [this](std::size_t i) {
        return i < cfg.achievementIds.size() ? cfg.achievementIds[i] : std::string();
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
    // The handlers copy the uc pointer instead of capturing this, because the Builder is a local
    // of build() and is gone by the time a button is pressed.
    auto next = labelButton(
        w, window, "nextButton", kBottom, {225, 110}, {310, 120}, "NEXT",
        [uc = uc, lc] {
            // The next level opens the window again (through ShowWin): close it after.
            uc->NextButton();
            lc->closeOptions();
        },
        true, "icon_next");
    h.nextButton = &next->object();
    uc->uiData.Next = next;
    labelButton(
        w, window, "winRestart", kBottom, {-95, 110}, {270, 120}, "AGAIN",
        [uc = uc, lc] {
            lc->closeOptions();
            uc->levelWinReset();
            uc->ResetButton();
        },
        false, "icon_restart");
    // Measured from the window's centre, the row spans -395 to -275 (menu), -230 to 40 (AGAIN) and
    // 70 to 380 (NEXT), inside the window's half width of 450.
    iconButton(w, window, "winMenu", kBottom, {-335, 110}, 120, "icon_menu", [uc = uc] { uc->MenuButton(); });
    uc->_levelComplete = lc;

    // Survival over.
    eng::SceneObject* sBackdrop = fill(w, canvas, "survivalOverBackdrop");
    image(sBackdrop, kFlat, {0, 0, 0, 0}, true);
    sBackdrop->setLocalScale({0, 0, 0});
    eng::SceneObject* sWindow = node(w, sBackdrop, "survivalOverWindow", kCentre, {0, 0}, {900, 620});
    sWindow->setLocalScale({0, 0, 0});
    image(sWindow, "panel");
    text(node(w, sWindow, "survivalOverTitle", kTop, {0, -90}, {800, 100}), "GAME OVER", 64, kWarm);
    // Unlike the level window's score texts, these two are not handed to a component here, so
    // their object names matter to any code that looks them up.
    text(node(w, sWindow, "survivalScore", kCentre, {0, 40}, {800, 90}), "SCORE: 0", 60);
    text(node(w, sWindow, "survivalHighScore", kCentre, {0, -50}, {800, 60}), "HIGH SCORE: 0", 36, kMuted);
    labelButton(
        w, sWindow, "survivalRestart", kBottom, {150, 110}, {330, 120}, "AGAIN", [uc = uc] { uc->ResetButton(); }, true,
        "icon_restart");
    labelButton(
        w, sWindow, "survivalHome", kBottom, {-200, 110}, {300, 120}, "HOME", [uc = uc] { uc->LoadLevelMenu(); }, false,
        "icon_home");
    so->window = sWindow;
    so->options = sBackdrop;
}

}  // namespace scene
