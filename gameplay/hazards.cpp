// The per-level hazard table: obstacles and clock modifiers for the levels
// that have them. Levels without a row add nothing.
#include "gameplay/level_control.h"

void LevelControl::addHazards() { addClockModifiers(); }
void LevelControl::addClockModifiers() {}
void LevelControl::removeClockModifiers() {
    RemoveBubbleScaller();
    RemoveInvisibleBubbles();
}
void LevelControl::InvisibleBubbles() {}
void LevelControl::RemoveInvisibleBubbles() {}
void LevelControl::BubbleScaller() {}
void LevelControl::RemoveBubbleScaller() {}
void LevelControl::Level56() {}
