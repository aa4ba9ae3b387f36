/*
 * Opens and closes the options window, swaps its two panels, and makes texts and a scroll view
 * follow its opacity. The shared state is alpha: the window hands its address to SteppedWindow,
 * and the followers read it each frame. Both panels stay in place as objects and only their
 * offsets change, so opening the window keeps the tab chosen last.
 */
#include "screens/options/options_window.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

void OptionsWindow::onStart() {
    world().time().targetFrameRate = 300;
    SteppedWindow::onStart();
    // upg1 and stat must be set by now, since the tab switches move the rects found here.
    upgradeRect = componentOf<eng::UiRect>(upg1);
    statRect = componentOf<eng::UiRect>(stat);
}

void OptionsWindow::openOptions() {
    exec = true;
    click();
    start = true;
    // Each opening starts from clear, even if the last closing had not finished.
    alpha = 0;
}

void OptionsWindow::closeOptions() {
    click();
    start = false;
}

// The chosen tab's panel is pulled into place and the other pushed far out to the right.
void OptionsWindow::openUpgrade() {
    exec = true;
    click();
    if (title) title->text = "Upgrade";
    setOffsetMin(upgradeRect, {0, 0});
    setOffsetMin(statRect, {36666, 0});
}

void OptionsWindow::openStats() {
    exec = true;
    click();
    if (title) title->text = "Statistics";
    setOffsetMin(statRect, {36.5f, 0});
    setOffsetMin(upgradeRect, {100000, 0});
}

// ---- texts that follow the options window -----------------------------------------------

void OptionsWindowText::onStart() { text = object().getComponent<eng::UiText>(); }

void OptionsWindowText::onFrame(float /*dt*/) { tint(text, {1, 1, 1, optionsMenu ? optionsMenu->alpha : 0.0f}); }

// ---- a scroll inside the window -------------------------------------------------------

void ScrollWhileOptionsShow::onStart() { timer = 0; }
void ScrollWhileOptionsShow::onEnable() { timer = 0; }
void ScrollWhileOptionsShow::onDisable() { timer = 0; }

void ScrollWhileOptionsShow::onFrame(float dt) {
    timer += dt;
    if (timer > 1) {
        timer = 0;
        if (s) s->setEnabled(true);
    }
    // This check comes after the timed enabling so that a closed window wins within the same
    // frame. Once the window is open, the scroll can wait about a second for the next enabling.
    const float alpha = optionsMenu ? optionsMenu->alpha : 0.0f;
    if (alpha < 0.2f && s) s->setEnabled(false);
}

}  // namespace clockhop
