/*
 * Finds an object's combined opacity and tap state by recursing to the root first, then folding in
 * an enabled group at each step back down.
 */
#include "engine/ui/ui_group.h"

namespace eng {

UiGroupState UiGroupState::under(const SceneObject& o) const {
    const UiGroup* g = o.getComponent<UiGroup>();
    if (!g || !g->isActiveAndEnabled()) return *this;
    if (g->ignoreParentGroups) return {g->alpha, g->interactable, g->catchesTaps};
    return {alpha * g->alpha, interactable && g->interactable, catchesTaps && g->catchesTaps};
}

UiGroupState uiGroupState(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    return (parent ? uiGroupState(*parent) : UiGroupState{}).under(o);
}

}  // namespace eng
