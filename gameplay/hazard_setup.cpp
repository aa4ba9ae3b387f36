/*
 * Gives a level its hazards by walking the level's row of steps: some place a copy of a template,
 * others attach fade or pulse modifiers to the clocks. A fresh level first strips old modifiers,
 * then runs its row. A restart works from its own detach and attach lists and places no templates;
 * removeForRestart has to run before addAfterRestart, so that new pulses start from restored
 * sizes. Attaching passes over the active clock, so the clocks' looks must be set beforehand.
 */
#include "gameplay/hazard_setup.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/sprite_view.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/hazards.h"

namespace clockhop {

namespace hazards {

namespace {

// A full-opacity main sprite, and the full size of a pulse that started.
void restoreLook(eng::SceneObject& clock) {
    // Until its onStart has run a pulse has startX 0, and restoring from it would shrink the clock
    // to nothing.
    if (auto* pulse = clock.getComponent<BubblePulse>(); pulse && pulse->started())
        clock.setLocalScale({pulse->startX, pulse->startX, 0});
    if (eng::SceneObject* body = clock.findChild("mainClock"))
        if (auto* s = body->getComponent<eng::SpriteView>()) s->color.a = 1;
}

// Loops because attaching does not check for a modifier already there, so a clock might carry
// several. It relies on getComponent no longer finding a component once it is removed. Returns how
// many were taken off.
template <class T>
int removeAll(eng::SceneObject& o) {
    int n = 0;
    while (T* c = o.getComponent<T>()) {
        o.removeComponent(c);
        ++n;
    }
    return n;
}

// Every clock the shot point does not sit on, deactivated ones included.
template <class Modifier>
void attachToWaitingClocks(eng::SceneObject& list, int skipChild = -1) {
    // The default skipChild of -1 matches no index, so no child is skipped by position. Children
    // without a ClockControl are passed over.
    for (std::size_t i = 0; i < list.childCount(); ++i) {
        if (int(i) == skipChild) continue;
        eng::SceneObject* child = list.child(i);
        auto* cc = child->getComponent<ClockControl>();
        if (cc && !cc->clockData.isActive) child->addComponent<Modifier>();
    }
}

}  // namespace

void clearClockModifiers(eng::SceneObject& container) {
    for (const auto& child : container.children()) {
        bool had = child->getComponent<BubbleFade>() || child->getComponent<BubblePulse>();
        if (!had) continue;
        // The look is restored before the removal because the full size is kept in the pulse
        // itself.
        restoreLook(*child);
        removeAll<BubbleFade>(*child);
        removeAll<BubblePulse>(*child);
    }
}

void HazardSetUp::addHazards(int level) {
    // Whatever the level played before left on the clocks goes first.
    clearClockModifiers(container_);
    for (const Step& s : rowFor(level)) {
        switch (s.kind) {
            case Step::Kind::InvisibleBubbles:
                fadeWaitingClocks();
                break;
            case Step::Kind::BubbleScaler:
                pulseWaitingClocks();
                break;
            case Step::Kind::Level56:
                fadeThirdPulseOthers();
                break;
            case Step::Kind::Place:
                // A missing template skips this step only; the rest of the row still runs. Scale,
                // position and rotation are optional, and one that is not given leaves the
                // template's own value.
                if (eng::SceneObject* copy = place(level, s.asset)) {
                    if (s.scale) copy->setLocalScale({s.scale->x, s.scale->y, 0});
                    if (s.position) copy->setPosition({s.position->x, s.position->y, 0});
                    if (s.rotation) copy->setLocalEuler({0, 0, *s.rotation});
                    if (s.named) copy->setName("obstacle");
                }
                break;
        }
    }
}

eng::SceneObject* HazardSetUp::place(int level, const char* asset) {
    eng::SceneObject* copy = world_.instantiate(asset);
    if (!copy)
        world_.log().warn(std::string("level ") + std::to_string(level) + ": no hazard template \"" + asset + "\"");
    return copy;
}

// Unlike addHazards this takes nothing off first; that is the part of removeForRestart. A Place
// step in the list would be ignored.
void HazardSetUp::addAfterRestart(int level) {
    for (Step::Kind k : restartColumns(level).attach) {
        if (k == Step::Kind::InvisibleBubbles)
            fadeWaitingClocks();
        else if (k == Step::Kind::BubbleScaler)
            pulseWaitingClocks();
        else if (k == Step::Kind::Level56)
            fadeThirdPulseOthers();
    }
}

void HazardSetUp::removeForRestart(int level) {
    // A restart shows every clock afresh: full opacity, and a pulsing clock at
    // its full size (the pulse put on again reads its size from the clock).
    for (const auto& child : container_.children()) restoreLook(*child);
    for (Detach d : restartColumns(level).detach) {
        if (d == Detach::InvisibleBubbles)
            removeFading();
        else
            removePulsing();
    }
}

// Modifiers go on the children of the scene's "ListClock" object; container_ stands in when there
// is none.
eng::SceneObject& HazardSetUp::modifiedContainer() {
    eng::SceneObject* list = world_.find("ListClock");
    return list ? *list : container_;
}

void HazardSetUp::fadeWaitingClocks() { attachToWaitingClocks<BubbleFade>(modifiedContainer()); }

void HazardSetUp::pulseWaitingClocks() { attachToWaitingClocks<BubblePulse>(modifiedContainer()); }

void HazardSetUp::fadeThirdPulseOthers() {
    // The index counts from 0, so 2 is the third child. With five clocks and the first one active,
    // the third fades and the second, fourth and fifth pulse.
    constexpr std::size_t kFading = 2;
    eng::SceneObject& list = modifiedContainer();
    if (eng::SceneObject* third = list.child(kFading)) {
        auto* cc = third->getComponent<ClockControl>();
        // If the third clock is the active one it gets no modifier at all, since the pulse pass
        // below skips it too.
        if (cc && !cc->clockData.isActive) third->addComponent<BubbleFade>();
    } else {
        // With fewer than three children nothing fades, but the waiting clocks still get their
        // pulse.
        world_.log().warn("level 56 needs at least three clocks");
    }
    attachToWaitingClocks<BubblePulse>(list, int(kFading));
}

void HazardSetUp::removeFading() {
    // Nothing to take off when there is no clock container in the scene.
    eng::SceneObject* list = world_.find("ListClock");
    if (!list) return;
    for (const auto& child : list->children()) removeAll<BubbleFade>(*child);
}

void HazardSetUp::removePulsing() {
    eng::SceneObject* list = world_.find("ListClock");
    if (!list) return;
    for (const auto& child : list->children()) {
        int n = removeAll<BubblePulse>(*child);
        for (int i = 0; i < n; ++i) world_.log().info("sdsd");
    }
}

}  // namespace hazards

}  // namespace clockhop
