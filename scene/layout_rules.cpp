#include "scene/layout_rules.h"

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
    };
    return c;
}

}  // namespace scene
