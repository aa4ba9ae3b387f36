#pragma once
// Puts a level's hazards on the field: the obstacles of its row in the hazard
// table, and the clock modifiers that make its clocks fade or pulse. A restart
// takes the modifiers off and puts them back; the obstacles stay.
#include "engine/core/scene.h"

namespace eng {
class World;
}

namespace clockhop {

namespace hazards {

class HazardSetUp {
public:
    // `container` holds the clocks; the modifier steps look the container up by
    // its name ("ListClock") and fall back on this one when the name finds nothing.
    HazardSetUp(eng::World& world, eng::SceneObject& container) : world_(world), container_(container) {}

    // The level's whole row, in order, after whatever an earlier level left on
    // the clocks has been taken off.
    void addHazards(int level);
    // What a restart of the level takes off before its clocks restart, and
    // puts back on once the new start clock is chosen.
    void removeForRestart(int level);
    void addAfterRestart(int level);

    // Every clock the shot point does not sit on fades in and out.
    void fadeWaitingClocks();
    // Every clock the shot point does not sit on pulses.
    void pulseWaitingClocks();
    // The third clock fades and every other waiting clock pulses (level 56).
    void fadeThirdPulseOthers();
    // Take the fading, or the pulsing, off every clock again.
    void removeFading();
    void removePulsing();

private:
    eng::SceneObject* place(int level, const char* asset);
    // The container the modifier steps work on.
    eng::SceneObject& modifiedContainer();

    eng::World& world_;
    eng::SceneObject& container_;
};

// Takes every clock modifier off the container's children, whatever level put
// it there, and gives their clocks back a full-opacity main sprite and (for
// modifiers that started) their full size. Used when a new level or a survival
// game starts, so nothing carries over from the level played before.
void clearClockModifiers(eng::SceneObject& container);

}  // namespace hazards

}  // namespace clockhop
