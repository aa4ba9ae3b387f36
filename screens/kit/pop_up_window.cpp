/*
 * Zooms windows open and shut in fixed steps per call, with no clock of its own. cacheWindow must
 * run first, as it finds the images and the rectangle that windowStep colours and scales. Each
 * windowStep reads start afresh and moves scale towards open or closed, and a true result marks
 * the end of a closing. SteppedWindow uses that result to stop itself, while stepResultWindow runs
 * a like zoom for callers that hold the scale themselves.
 */
#include "screens/kit/pop_up_window.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

// ---- pop-up windows ---------------------------------------------------------------------

void PopUpWindow::cacheWindow() {
    optionImage = componentOf<eng::UiImage>(options);
    windowImage = componentOf<eng::UiImage>(window);
    windowRect = componentOf<eng::UiRect>(window);
    if (scale > 0) return;
    // Closed: nothing of the window shows and the backdrop lets every tap through.
    scaleRect(windowRect, 0);
    tint(optionImage, eng::Color::clear());
    if (style_.backdropCatchesTaps && optionImage) optionImage->catchesTaps = false;
    if (fade_) tint(windowImage, {1, 1, 1, 0});
    if (style_.hidesBackdrop) setActive(options, false);
}

bool PopUpWindow::windowStep() {
    if (start) {
        // The backdrop keeps taps from whatever lies behind the window.
        if (style_.backdropCatchesTaps && optionImage) optionImage->catchesTaps = true;
        if (style_.showsBackdrop) setActive(options, true);
        // Not clamped: a reopening from -0.03 runs 0.02, 0.07 and on to 1.02, and this test ends
        // it there.
        if (scale >= 1) return false;
        scale += 0.05f;
        if (fade_) *fade_ += 0.05f;
        if (scale < 0.6f) tint(optionImage, {0, 0, 0, scale});
        if (fade_ && *fade_ < 0.92f) tint(windowImage, {1, 1, 1, *fade_});
        scaleRect(windowRect, scale);
        return false;
    }

    // The backdrop stopped darkening just under 0.6, so the snap brings the scale level with its
    // opacity. The step below follows in the same call: 0.53 first, then down to 0.04 and, at the
    // ninth, -0.03.
    if (scale > 0.6f)
        scale = 0.6f;
    else if (scale <= 0)
        return false;
    scale -= 0.07f;
    if (fade_) *fade_ -= 0.15f;  // not held at 0: it goes below after seven steps
    if (scale > 0) {
        tint(optionImage, {0, 0, 0, scale});
        if (fade_) tint(windowImage, {1, 1, 1, *fade_});
        scaleRect(windowRect, scale);
        return false;
    }

    // The last step. The scale keeps what it reached, a little below 0, for the next opening.
    if (style_.settlesAtZero) {
        tint(optionImage, eng::Color::clear());
        if (style_.backdropCatchesTaps && optionImage) optionImage->catchesTaps = false;
        if (fade_) tint(windowImage, {1, 1, 1, 0});
        scaleRect(windowRect, 0);
    } else {
        scaleRect(windowRect, scale);
    }
    if (style_.hidesBackdrop) setActive(options, false);
    return true;
}

void SteppedWindow::onStart() {
    cacheWindow();
    buttonClick = clickSound(world());
}

void SteppedWindow::onFrame(float /*dt*/) {
    if (!exec) return;
    // Opening steps return false, so exec stays set on an open window and a later close needs only
    // start cleared.
    if (windowStep()) exec = false;
}

void SteppedWindow::click() { play(buttonClick); }

namespace screens::kit {

bool stepResultWindow(bool start, float& scale, eng::UiImage* backdrop, eng::SceneObject* window) {
    bool closed = false;
    if (start) {
        if (scale >= 1) return false;
        scale = std::min(scale + 0.05f, 1.0f);
        if (scale < 0.6f && backdrop) backdrop->color = {0, 0, 0, scale};
    } else {
        if (scale > 0.6f) {
            scale = 0.6f;
        } else if (scale <= 0) {
            return false;
        }
        scale -= 0.07f;
        if (scale > 0) {
            if (backdrop) backdrop->color = {0, 0, 0, scale};
        } else {
            // The backdrop keeps the tint of the step before; the window still takes the negative
            // scale below.
            closed = true;
        }
    }
    if (window) window->setLocalScale({scale, scale, 0});
    return closed;
}

}  // namespace screens::kit

}  // namespace clockhop
