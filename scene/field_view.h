#pragma once
// Where the field's things stand on the screen, in output pixels (origin top-left, y down), and
// how large the screen's units are for a person's finger and eye.
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace clockhop {

namespace scene {

struct ScreenCircle {
    eng::Vec2 centre;
    float radius = 0;
};

// A clock's bubble on the screen: its centre and the radius of its circle (10 world units at
// scale 1), as the camera shows it now.
ScreenCircle clockOnScreen(eng::World& world, const eng::SceneObject& clock);

}  // namespace scene

}  // namespace clockhop
