#pragma once
// A group fades and locks a whole branch of a UI tree at once: its opacity multiplies into every
// image and text below it, and it can make everything below it ignore taps or stop clicking.
#include "engine/core/scene.h"

namespace eng {

class UiGroup : public Component {
public:
    float alpha = 1;                  // multiplies the opacity of everything in this branch
    bool interactable = true;         // false: buttons in this branch show disabled and do not click
    bool catchesTaps = true;          // false: taps pass through everything in this branch
    bool ignoreParentGroups = false;  // start afresh instead of combining with the groups above

    bool wantsFrames() const override { return false; }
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

}  // namespace eng
