/*
 * Measures a clock's circle in output pixels by projecting its centre and a point on its rim
 * through the camera.
 */
#include "scene/field_view.h"

#include <cmath>

namespace clockhop {

namespace scene {

ScreenCircle clockOnScreen(eng::World& world, const eng::SceneObject& clock) {
    const eng::Camera& cam = world.camera();
    // Without a usable camera the radius is 0.
    if (cam.orthographicSize <= 0 || cam.pixelHeight <= 0) return {};
    eng::Vec2 p = clock.position().xy();
    // Scale 0.45 gives 4.5 world units, and so does -0.45.
    float radius = 10.0f * std::fabs(clock.lossyScale().x);
    ScreenCircle c;
    c.centre = cam.worldToScreen(p);
    eng::Vec2 rim = cam.worldToScreen({p.x + radius, p.y});
    c.radius = std::hypot(rim.x - c.centre.x, rim.y - c.centre.y);
    return c;
}

}  // namespace scene

}  // namespace clockhop
