/*
 * Keeps a button's state tint on its target image and runs its click listeners. Each frame the
 * wanted tint is worked out from the interactable flags and the press; a change restarts a fade
 * whose ends, progress and shown colour are members shared by the enable, frame and catch-up
 * paths. Clicks take a separate path, which checks the groups and the canvas and then calls the
 * listeners.
 */
#include "engine/ui/ui_button.h"

#include <algorithm>
#include <exception>

#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"

namespace eng {

namespace {

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

UiImage* UiButton::target() const {
    // The image is looked up on each call. Once a target was set, losing it gives nullptr, not a
    // fall back to this object's own image.
    if (!targetSet_) return object().getComponent<UiImage>();
    SceneObject* o = targetObject_.get();
    return o ? o->getComponent<UiImage>() : nullptr;
}

void UiButton::setTarget(UiImage* image) {
    UiImage* old = target();
    // White multiplies to no change, so the image let go doesn't keep the last state's tint.
    if (old && old != image) old->setStateTint(Color::white());
    targetSet_ = image != nullptr;
    targetObject_ = image ? ObjectRef(&image->object()) : ObjectRef();
    if (image && isActiveAndEnabled()) image->setStateTint(current_);
}

bool UiButton::clickable() const {
    if (!isActiveAndEnabled() || !interactable) return false;
    if (!groups_.of(object()).interactable) return false;
    UiPlacement p = uiPlacement(object());
    if (!p.canvas || !p.canvas->isActiveAndEnabled()) return false;
    return !uiCollapsed(p.toCanvas);
}

void UiButton::callAll(std::vector<std::function<void()>>& list, const char* what) {
    // A listener may change the list (or destroy this button's object); run what was there.
    auto copy = list;
    for (auto& fn : copy) {
        if (!fn) continue;
        // Caught per listener, so one that throws doesn't keep the later ones from running.
        try {
            fn();
        } catch (const std::exception& e) {
            world().log().warn(std::string(what) + " on " + object().name() + " failed: " + e.what());
        } catch (...) {
            world().log().warn(std::string(what) + " on " + object().name() + " failed");
        }
    }
}

bool UiButton::click() {
    if (!clickable()) return false;
    callAll(onClick, "a click");
    return true;
}

Color UiButton::wantedTint() const {
    // Disabled wins over pressed: a button turned off while held shows disabledColor.
    bool usable = interactable && groups_.of(object()).interactable;
    if (!usable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void UiButton::onEnable() {
    // Both ends are set alike, so the button appears in its state's tint without a fade.
    current_ = from_ = to_ = wantedTint();
    fade_ = 1;
    if (auto* img = target()) img->setStateTint(current_);
}

void UiButton::onDisable() {
    pressed_ = false;
    current_ = from_ = to_ = normalColor;
    fade_ = 1;
    if (auto* img = target()) img->setStateTint(normalColor);
}

bool UiButton::scaledAway() const {
    // Asked every frame: the walk up is only made again after a scale turned to or from zero.
    const std::uint64_t now = world().inheritedVersion() + 1;
    if (awayVersion_ != now) {
        away_ = object().scaledAway();
        awayVersion_ = now;
    }
    return away_;
}

void UiButton::onFrame(float) {
    const Time& time = world().time();
    if (scaledAway()) {
        UiImage* img = target();
        // An image on another object may still be on screen, and then the fade has to go on.
        if (!img || img->object().scaledAway()) {
            awayFrom_ = time.unscaledTime - time.unscaledDeltaTime;  // this frame is skipped too
            skipFramesWhileScaledAway();
            return;
        }
    }
    Color want = wantedTint();
    if (want != to_) {
        // Starting from the shown colour avoids a jump when the state changes mid-fade.
        from_ = current_;
        to_ = want;
        fade_ = 0;
    }
    float dt = time.unscaledDeltaTime;
    // With a duration of 0.1 and a frame of 0.02, fade_ grows by 0.2; a duration of zero or less
    // ends the fade at once.
    fade_ = fadeDuration > 0 ? std::min(1.0f, fade_ + dt / fadeDuration) : 1.0f;
    current_ = mix(from_, to_, fade_);
    if (auto* img = target()) img->setStateTint(current_);
}

void UiButton::onFramesGivenBack() {
    // The frames skipped up to this one: what the fade would have done meanwhile.
    const Time& time = world().time();
    Color want = wantedTint();
    if (want != to_) {
        current_ = from_ = to_ = want;
        fade_ = 1;
    } else {
        // Skipping from 4.98 and returning in a 0.02 frame at 5.04 gives 0.04 away, which moves a
        // 0.1 fade on by 0.4.
        float away = float(time.unscaledTime - time.unscaledDeltaTime - awayFrom_);
        fade_ = fadeDuration > 0 ? std::min(1.0f, fade_ + std::max(0.0f, away) / fadeDuration) : 1.0f;
        current_ = mix(from_, to_, fade_);
    }
    if (auto* img = target()) img->setStateTint(current_);
}

void UiButton::onDestroy() {
    if (auto* img = target()) img->setStateTint(Color::white());
}

}  // namespace eng
