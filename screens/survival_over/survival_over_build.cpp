// The survival-over window.
#include "screens/survival_over/survival_over_build.h"

#include "engine/core/world.h"
#include "screens/kit/ui_build.h"
#include "screens/survival_over/survival_over.h"

namespace clockhop {

namespace screens::survival_over {

using eng::Vec2;
using namespace screens::kit;

SurvivalOverWindow* build(eng::World& w, eng::SceneObject* canvas, Navigator& nav) {
    auto* so = canvas->addComponent<SurvivalOverWindow>();
    // Kept off until SurvivalOverWindow::open enables it; enabling is what starts the window
    // growing.
    so->setEnabled(false);

    // Survival over.
    eng::SceneObject* sBackdrop = fill(w, canvas, "survivalOverBackdrop");
    // Built fully clear: the component finds this image through options and hands it to
    // stepResultWindow with the window.
    image(sBackdrop, kFlat, {0, 0, 0, 0}, true);
    // Scale zero hides the backdrop and everything under it, so it covers nothing until onEnable
    // scales it up.
    sBackdrop->setLocalScale({0, 0, 0});
    eng::SceneObject* sWindow = node(w, sBackdrop, "survivalOverWindow", kCentre, {0, 0}, {900, 620});
    sWindow->setLocalScale({0, 0, 0});
    image(sWindow, "panel");
    text(node(w, sWindow, "survivalOverTitle", kTop, {0, -90}, {800, 100}), "GAME OVER", 64, kWarm);
    // Both figures are placeholders that open replaces with the run's score and the earlier best.
    so->score = text(node(w, sWindow, "survivalScore", kCentre, {0, 40}, {800, 90}), "SCORE: 0", 60);
    so->best = text(node(w, sWindow, "survivalHighScore", kCentre, {0, -50}, {800, 60}), "HIGH SCORE: 0", 40, kMuted);
    so->newBest = node(w, sWindow, "survivalNewBest", kCentre, {0, 135}, {600, 60}, false);
    text(so->newBest, "NEW BEST", 44, kInk);
    // Both buttons hold the navigator by reference, so it must outlive them. They leave the
    // closing to it and do not call the window themselves.
    labelButton(
        w, sWindow, "survivalRestart", kBottom, {170, 110}, {330, 132}, "AGAIN", [&nav] { nav.ResetButton(); }, true,
        "icon_restart");
    labelButton(
        w, sWindow, "survivalHome", kBottom, {-190, 110}, {320, 132}, "HOME", [&nav] { nav.LoadLevelMenu(); }, false,
        "icon_home");
    // Needed before the first open: onEnable scales the backdrop and looks up the window's rect
    // through these two.
    so->window = sWindow;
    so->options = sBackdrop;
    return so;
}

}  // namespace screens::survival_over

}  // namespace clockhop
