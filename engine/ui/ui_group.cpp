/*
 * Folds group settings down a branch: opacities multiply and the two switches combine by AND. A
 * setter that changes nothing returns early, so UiGroupCache objects need not repeat their walk up
 * the parents.
 */
#include "engine/ui/ui_group.h"

#include "engine/core/world.h"

namespace eng {

void UiGroup::changed() {
    if (isActiveAndEnabled()) world().inheritedStateChanged();
}

void UiGroup::setAlpha(float a) {
    if (alpha_ == a) return;
    alpha_ = a;
    changed();
}

void UiGroup::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    changed();
}

void UiGroup::setCatchesTaps(bool on) {
    if (catchesTaps_ == on) return;
    catchesTaps_ = on;
    changed();
}

void UiGroup::setIgnoreParentGroups(bool on) {
    if (ignoreParentGroups_ == on) return;
    ignoreParentGroups_ = on;
    changed();
}

// A group that starts or stops counting changes what the branch below it adds up to.
void UiGroup::onEnable() { world().inheritedStateChanged(); }
void UiGroup::onDisable() { world().inheritedStateChanged(); }

UiGroupState UiGroupState::under(const SceneObject& o) const {
    const UiGroup* g = o.getComponent<UiGroup>();
    if (!g || !g->isActiveAndEnabled()) return *this;
    // Drops what was gathered above: a 0.5 group under a 0.2 one gives 0.5 here, not 0.1.
    if (g->ignoreParentGroups()) return {g->alpha(), g->interactable(), g->catchesTaps()};
    return {alpha * g->alpha(), interactable && g->interactable(), catchesTaps && g->catchesTaps()};
}

UiGroupState uiGroupState(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    return (parent ? uiGroupState(*parent) : UiGroupState{}).under(o);
}

UiGroupState UiGroupCache::of(const SceneObject& o) const {
    const std::uint64_t now = o.world().inheritedVersion();
    // The object asked about is not remembered, so one cache must serve one object. known_ forces
    // the first walk, when version_ means nothing yet.
    if (!known_ || version_ != now) {
        state_ = uiGroupState(o);
        version_ = now;
        known_ = true;
    }
    return state_;
}

}  // namespace eng
