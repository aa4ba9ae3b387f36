#include "screens/home.h"

#include <cmath>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace {

eng::SoundSource* clickSound(eng::World& w) {
    eng::SceneObject* o = w.find("buttonClick");
    return o ? o->getComponent<eng::SoundSource>() : nullptr;
}

void scaleRect(eng::UiRect* r, float s) {
    if (r) r->object().setLocalScale({s, s, 0});
}

}  // namespace

void playButton::onStart() {
    leftLineImage = leftLine ? leftLine->getComponent<eng::UiImage>() : nullptr;
    rightLineImage = rightLine ? rightLine->getComponent<eng::UiImage>() : nullptr;
    storyRect = story ? story->object().getComponent<eng::UiRect>() : nullptr;
    survivalRect = survival ? survival->object().getComponent<eng::UiRect>() : nullptr;
    buttonClick = clickSound(world());
    scaleRect(storyRect, 0);
    scaleRect(survivalRect, 0);
}

void playButton::apply() {
    for (auto* img : {leftLineImage, rightLineImage})
        if (img) img->color = {1, 1, 1, scale};
    scaleRect(storyRect, scale);
    scaleRect(survivalRect, scale);
}

void playButton::onFrame(float /*dt*/) {
    if (start) {
        if (scale >= 1) return;
        scale += 0.07f;
        apply();
    } else if (scale > 0) {
        scale -= 0.07f;
        apply();
    } else {
        scaleRect(storyRect, 0);
        scaleRect(survivalRect, 0);
    }
}

void playButton::onPlayClick() {
    if (buttonClick) buttonClick->play();
    start = !start;
}

void playButton::playClose() {
    scale = 0;
    start = false;
    for (auto* img : {leftLineImage, rightLineImage})
        if (img) img->color = {1, 1, 1, 0};
    scaleRect(storyRect, 0);
    scaleRect(survivalRect, 0);
}

void titleAnimation::onStart() { titleRect = object().getComponent<eng::UiRect>(); }

void titleAnimation::onFrame(float dt) {
    // A slow sway and breath of the title.
    counter += dt;
    rotation = -3.0f * std::sin(counter * 1.1f);
    scale = 1.0f + 0.025f * std::sin(counter * 2.2f);
    object().setLocalRotation(rotation);
    object().setLocalScale({scale, scale, 1});
}

void showButtons::buttonShow() {
    if (auto* click = clickSound(world())) click->play();
    klik = !klik;
    for (auto* b : {button1, button2})
        if (b) b->interactable = klik;
}

void showButtons::hideAll() {
    klik = false;
    for (auto* b : {button1, button2})
        if (b) b->interactable = false;
}
