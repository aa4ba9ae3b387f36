#pragma once
// Builds the author window.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class World;
}  // namespace eng

namespace clockhop {

namespace screens::author {

// opener: the home screen's author button.
void build(eng::World& w, eng::SceneObject* canvas, eng::UiButton* opener);

}  // namespace screens::author

}  // namespace clockhop
