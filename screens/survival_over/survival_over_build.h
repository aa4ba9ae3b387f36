#pragma once
// Builds the survival-over window.
#include "engine/core/scene.h"
#include "screens/kit/navigator.h"

namespace eng {
class World;
}

namespace clockhop {

class SurvivalOverWindow;

namespace screens::survival_over {

// Its behaviour sits on the canvas, beside the level-complete window's.
SurvivalOverWindow* build(eng::World& w, eng::SceneObject* canvas, Navigator& nav);

}  // namespace screens::survival_over

}  // namespace clockhop
