#include "screens/play_hud/restart_fade.h"

#include "engine/core/world.h"
#include "engine/ui/ui_image.h"

namespace clockhop {

void RestartFade::onCreate() {
    if (transitionImage) image = transitionImage->getComponent<eng::UiImage>();
}

void RestartFade::onEnable() {
    // Nothing behind the overlay can be pressed while it darkens.
    if (image) image->catchesTaps = true;
    if (transitionImage) transitionImage->setActive(true);
}

void RestartFade::onFrame(float dt) {
    timer += dt;
    if (!(timer > 0.02f)) return;
    timer = 0;  // the surplus is dropped: at most one step a frame
    if (plus) {
        alpha += 0.3f;
    } else {
        alpha -= 0.07f;
        if (alpha < 0.5f && image) image->catchesTaps = false;
    }
    if (image) image->color = {0, 0, 0, alpha};
    if (alpha < 0) {
        alpha = 0;
        plus = true;
        setEnabled(false);
        if (transitionImage) transitionImage->setActive(false);
    }
    if (alpha >= 1.25f) {
        plus = false;
        alpha = 1;
        // Play resumes at the darkest tick.
        if (navigator) navigator->restartAtFadePeak();
    }
}

}  // namespace clockhop
