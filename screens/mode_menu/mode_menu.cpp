/*
 * Unfolds and folds two buttons and the lines beside them through one number, scale, which sets
 * the lines' opacity and the buttons' size. A click only flips start; onFrame then walks scale
 * towards that end, so a click halfway reverses the motion from where it stands. onStart finds the
 * images and rects those steps write to.
 */
#include "screens/mode_menu/mode_menu.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

// ---- play button ------------------------------------------------------------------------

void UnfoldingPlayButton::onStart() {
    leftLineImage = componentOf<eng::UiImage>(leftLine);
    rightLineImage = componentOf<eng::UiImage>(rightLine);
    storyRect = componentOf<eng::UiRect>(story);
    survivalRect = componentOf<eng::UiRect>(survival);
    buttonClick = clickSound(world());
}

void UnfoldingPlayButton::apply() {
    tint(leftLineImage, {1, 1, 1, scale});
    tint(rightLineImage, {1, 1, 1, scale});
    scaleRect(storyRect, scale);
    scaleRect(survivalRect, scale);
}

void UnfoldingPlayButton::onFrame(float /*dt*/) {
    if (start) {
        if (scale >= 1) return;
        // The step is per frame, whatever dt is: fifteen of 0.07 pass 1, so scale rests near 1.05.
        scale += 0.07f;
        apply();
    } else if (scale > 0) {
        scale -= 0.07f;
        apply();
    } else {
        // Folding can step past 0, so the size is set flat here.
        scaleRect(storyRect, 0);
        scaleRect(survivalRect, 0);
    }
}

void UnfoldingPlayButton::onPlayClick() {
    play(buttonClick);
    start = !start;
}

void UnfoldingPlayButton::playClose() {
    scale = 0;
    start = false;
    tint(leftLineImage, {1, 1, 1, 0});
    tint(rightLineImage, {1, 1, 1, 0});
    scaleRect(storyRect, 0);
    scaleRect(survivalRect, 0);
}

}  // namespace clockhop
