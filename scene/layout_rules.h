#pragma once
// What the layout check of the game's screens allows: the siblings that are meant to lie on one
// another, and what may stand past the screen's edge.
#include "engine/ui/ui_layout_check.h"

namespace clockhop {

namespace scene {

eng::UiLayoutCheck layoutRules(eng::Vec2 screen);

}  // namespace scene

}  // namespace clockhop
