/*
 * Shows the result of a survival run, then puts itself away. Calling open enables the component,
 * and onEnable sets the scale to zero and raises start; from then on onFrame passes both to
 * stepResultWindow. Clearing start, through closeOptions or stop, asks for the closing, and once
 * the step returns true the component switches itself off.
 */
#include "screens/survival_over/survival_over.h"

#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/pop_up_window.h"

namespace clockhop {

namespace {

void setScale(eng::SceneObject* o, eng::Vec3 s) {
    if (o) o->setLocalScale(s);
}

}  // namespace

using screens::kit::stepResultWindow;

// ---- survival over ---------------------------------------------------------------

void SurvivalOverWindow::onCreate() { optionImage = options ? options->getComponent<eng::UiImage>() : nullptr; }

void SurvivalOverWindow::onEnable() {
    // The window is built as the backdrop's child, so it cannot be seen until the backdrop's own
    // scale leaves zero.
    setScale(options, {1, 1, 0});
    start = true;
    scale = 0;
    windowRect = window ? window->getComponent<eng::UiRect>() : nullptr;
    if (optionImage) optionImage->setEnabled(true);
}

void SurvivalOverWindow::onDisable() { setScale(window, {0, 0, 0}); }

void SurvivalOverWindow::onFrame(float /*dt*/) {
    if (!stepResultWindow(start, scale, optionImage, window)) return;
    setEnabled(false);
    setScale(window, {0, 0, 0});
    if (closesWith) closesWith->setEnabled(false);
    setScale(options, {0, 0, 0});
}

void SurvivalOverWindow::openOptions() { start = true; }

// A tie is not a new best: a run of 40 against a best of 40 leaves the mark hidden, 41 shows it.
void SurvivalOverWindow::open(int runScore, int bestScore) {
    setEnabled(true);
    if (score) score->text = "SCORE: " + std::to_string(runScore);
    if (best) best->text = "HIGH SCORE: " + std::to_string(bestScore);
    // The best shown is the one before this run; the mark says when the run beat it.
    if (newBest) newBest->setActive(runScore > bestScore);
}
void SurvivalOverWindow::closeOptions() { start = false; }

void SurvivalOverWindow::resetAll() {
    scale = 0;
    setScale(options, {0, 0, 0});
}

}  // namespace clockhop
