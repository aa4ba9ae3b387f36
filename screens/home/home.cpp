/*
 * Fades groups of buttons in and out and sways the title, one small step at a time. For a group,
 * buttonShow() only flips the flag and the taps; onFrame() then moves two opacities towards that
 * state, and applyColours() writes them to the images.
 */
#include "screens/home/home.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

// ---- button groups ----------------------------------------------------------------------

void FadingButtonGroup::onStart() {
    // The images are looked up once, so the members must be filled in before the group starts; a
    // button assigned later would not be tinted.
    button1Image_ = componentOf<eng::UiImage>(button1);
    button2Image_ = componentOf<eng::UiImage>(button2);
    buttonFBImage_ = componentOf<eng::UiImage>(buttonFB);
    moreGamesImage_ = componentOf<eng::UiImage>(moreGames);
    image1Image_ = componentOf<eng::UiImage>(image1);
    image2Image_ = componentOf<eng::UiImage>(image2);
    imageFBImage_ = componentOf<eng::UiImage>(imageFB);
    image3Image_ = componentOf<eng::UiImage>(image3);
    image4Image_ = componentOf<eng::UiImage>(image4);
}

void FadingButtonGroup::setAccepting(bool on) {
    for (eng::UiButton* b : {button1, button2, buttonFB, moreGames})
        if (b) b->interactable = on;
}

void FadingButtonGroup::applyColours() {
    const eng::Color buttons{1, 1, 1, buttonTransparency};
    const eng::Color icons{1, 1, 1, imageTransparency};
    for (eng::UiImage* i : {button1Image_, button2Image_, buttonFBImage_, moreGamesImage_}) tint(i, buttons);
    for (eng::UiImage* i : {image1Image_, image2Image_, imageFBImage_}) tint(i, icons);
    tint(more, icons);
    for (eng::UiImage* i : {image3Image_, image4Image_}) tint(i, {1, 0.44f, 0.44f, imageTransparency});
}

void FadingButtonGroup::onFrame(float /*dt*/) {
    if (shown) {
        // From 0 both fades end on the 36th frame: 36 x 0.02 = 0.72 and 36 x 0.025 = 0.9, the
        // first values past their limits.
        if (buttonTransparency < 0.71f) buttonTransparency += 0.02f;
        if (imageTransparency < 0.88f) imageTransparency += 0.025f;
    } else {
        // Not held at 0: the last step may leave them a little below.
        if (buttonTransparency > 0) buttonTransparency -= 0.04f;
        // The icons go first: 0.9 is gone in about 6 frames, the buttons' 0.72 in about 18.
        if (imageTransparency > 0) imageTransparency -= 0.15f;
    }
    applyColours();
}

void FadingButtonGroup::buttonShow() {
    play(clickSound(world()));
    shown = !shown;
    setAccepting(shown);
}

// Hides the buttons at once; they still take taps until the group is toggled.
void FadingButtonGroup::hideAll() {
    buttonTransparency = 0;
    shown = false;
    applyColours();
}

// ---- title ------------------------------------------------------------------------------

void TitleSway::onStart() { titleRect = object().getComponent<eng::UiRect>(); }

void TitleSway::onFrame(float dt) {
    timer += dt;
    if (timer < 0.02f) return;
    timer = 0;  // the surplus is dropped: at most one step a frame
    if (up) {
        scaler += 0.0001f;
        counter += 1;
        rotation += 0.05f;
        scale += scaler;
        if (counter >= 30) up = false;
    } else {
        scaler -= 0.0001f;
        counter -= 1;
        rotation -= 0.05f;
        scale -= scaler;
        if (counter <= 0) {
            scaler = 0;
            // The way out adds 0.0001 x (1 + ... + 30) = 0.0465, the way back takes off only
            // 0.0001 x (29 + ... + 0) = 0.0435, as scaler shrinks before it is used. Setting 0.9
            // outright drops the 0.003 left over, which would otherwise add up cycle by cycle.
            scale = 0.9f;
            up = true;
        }
    }
    if (titleRect) {
        titleRect->object().setLocalScale({scale, scale, 0});
        titleRect->object().setLocalEuler({0, 0, rotation});
    }
}

}  // namespace clockhop
