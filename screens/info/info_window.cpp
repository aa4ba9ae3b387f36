/*
 * Eases the window towards the state the last open or close call asked for: those calls only click
 * and set the target, and timed steps do the moving.
 */
#include "screens/info/info_window.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

void InfoWindow::onStart() { cacheWindow(); }

void InfoWindow::onFrame(float dt) {
    sinceStep_ += dt;
    if (sinceStep_ < 0.005f) return;
    // Left-over time is dropped, not saved for extra steps.
    sinceStep_ = 0;  // at most one step a frame
    windowStep();
}

void InfoWindow::openInfo() {
    play(clickSound(world()));
    start = true;
}

void InfoWindow::closeInfo() {
    play(clickSound(world()));
    start = false;
}

}  // namespace clockhop
