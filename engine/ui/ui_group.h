#pragma once
// A group fades and locks a whole branch of a UI tree at once: its opacity multiplies into every
// image and text below it, and it can make everything below it ignore taps or stop clicking.
// What the groups above an element add up to is kept by those who ask every frame (buttons) and
// worked out again only after a group changed (World::inheritedVersion).
#include "engine/core/scene.h"

namespace eng {

class UiGroup : public Component {
public:
    // Multiplies the opacity of everything in this branch.
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    // False: buttons in this branch show disabled and do not click.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // False: taps pass through everything in this branch.
    bool catchesTaps() const { return catchesTaps_; }
    void setCatchesTaps(bool on);
    // Start afresh instead of combining with the groups above.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on);

    void onEnable() override;
    void onDisable() override;
    bool wantsFrames() const override { return false; }

private:
    void changed();

    float alpha_ = 1;
    bool interactable_ = true;
    bool catchesTaps_ = true;
    bool ignoreParentGroups_ = false;
};

// What the groups on an object and above it add up to.
struct UiGroupState {
    float alpha = 1;
    bool interactable = true;
    bool catchesTaps = true;
    // This state as changed by the group on o itself (when it has an enabled one).
    UiGroupState under(const SceneObject& o) const;
};
UiGroupState uiGroupState(const SceneObject& o);

// uiGroupState of one object, worked out again only when a group or the tree changed.
class UiGroupCache {
public:
    UiGroupState of(const SceneObject& o) const;

private:
    mutable UiGroupState state_;
    mutable std::uint64_t version_ = 0;
    mutable bool known_ = false;
};

}  // namespace eng
