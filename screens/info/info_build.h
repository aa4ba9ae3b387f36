#pragma once
// Builds the how-to-play window. Its behaviour sits by the home screen's info button.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class World;
}  // namespace eng

namespace clockhop {

class InfoWindow;

namespace screens::info {

// The window's behaviour on the holder of the home screen's info button (added as the home screen
// is built, so that it stands where that screen's order puts it).
InfoWindow* addBehaviour(eng::SceneObject* holder);
// The window itself, later, over the screens built before it.
InfoWindow* build(eng::World& w, eng::SceneObject* canvas, eng::SceneObject* holder, eng::UiButton* infoButton);

}  // namespace screens::info

}  // namespace clockhop
