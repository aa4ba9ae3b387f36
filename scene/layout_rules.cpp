#include "scene/layout_rules.h"

namespace clockhop {

namespace scene {

eng::UiLayoutCheck layoutRules(eng::Vec2 screen) {
    eng::UiLayoutCheck c;
    c.screen = screen;
    c.allowed = {
        // An icon or a label sits on its own pill or disc.
        {"*", "*Icon"},
        {"*", "*Label"},
        // A clock's layers: the body, the face and the hand drawn one over the other.
        {"face", "hand"},
        // A star lights in its empty slot, in a ring that flashes wider as it does.
        {"starSlot*", "star*"},
        {"ring*", "star*"},
        {"ring*", "ring*"},
        {"ring*", "starSlot*"},
        // The pause title comes to rest on its ribbon.
        {"pauseTitle", "pauseTitleRibbon"},
        // The time figure stands in the gap of the play panel, and over survival's "BEST".
        {"TimeGame", "timeAndBullets"},
        {"TimeGame", "survivalData"},
    };
    return c;
}

}  // namespace scene

}  // namespace clockhop
