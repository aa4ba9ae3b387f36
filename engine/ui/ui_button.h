#pragma once
// A button: a press and a release on it while it can be clicked make a click. Its target image
// shows the state by a tint multiplied into the image's own colour.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui_group.h"

namespace eng {

class UiImage;

class UiButton : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  // unscaled seconds from one state's tint to the next

    // Called in order on every click.
    std::vector<std::function<void()>> onClick;
    // Called in order when a press lands on the button while it can be clicked.
    std::vector<std::function<void()>> onPress;

    // The image that shows the state; the one on this object unless another is set.
    UiImage* target() const;
    void setTarget(UiImage* image);

    // Active, enabled and interactable (also by its groups), on an active canvas and not scaled to nothing.
    bool clickable() const;
    // Clicks from code or a script: calls onClick when the button is clickable; returns whether it did.
    bool click();

    // Held down by a press that is still over it (set by the UI system's pointer routing).
    bool pressed() const { return pressed_; }
    void setPressed(bool on) { pressed_ = on; }
    // The state tint now shown (mid-fade while it changes).
    Color tint() const { return current_; }

    void onEnable() override;
    void onDisable() override;
    // On a screen scaled away (and with its image there too) it skips its frames; the tint it
    // shows catches up when it is given them back (a change of state meanwhile shows at once).
    void onFrame(float dt) override;
    void onFramesGivenBack() override;
    void onDestroy() override;

private:
    Color wantedTint() const;
    void callAll(std::vector<std::function<void()>>& list, const char* what);

    bool scaledAway() const;

    UiGroupCache groups_;
    mutable bool away_ = false;              // object().scaledAway() when last asked
    mutable std::uint64_t awayVersion_ = 0;  // ... at this World::inheritedVersion (0: never)
    ObjectRef targetObject_;
    bool targetSet_ = false;
    bool pressed_ = false;
    Color current_ = Color::white(), from_ = Color::white(), to_ = Color::white();
    float fade_ = 1;
    double awayFrom_ = 0;  // unscaled time when it began to skip frames
};

}  // namespace eng
