#pragma once
// Builds the saying of the day's window, over the home screen at start-up.
#include "engine/core/scene.h"

namespace eng {
class World;
}

namespace clockhop {

struct QuoteTable;

namespace screens::saying {

// homeBehaviour: enabled exactly while the home screen shows; the window goes when it is not.
void build(eng::World& w, eng::SceneObject* canvas, const QuoteTable& quotes, eng::Component* homeBehaviour);

}  // namespace screens::saying

}  // namespace clockhop
