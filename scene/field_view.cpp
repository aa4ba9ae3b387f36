#include "scene/field_view.h"

#include <cmath>

#include "engine/ui/ui_system.h"

namespace scene {

ScreenCircle clockOnScreen(eng::World& world, const eng::SceneObject& clock) {
    const eng::Camera& cam = world.camera();
    eng::Vec2 out = eng::uiOutputSize(world);
    if (cam.orthographicSize <= 0 || out.y <= 0) return {};
    // The renderer's mapping: the visible height is twice the orthographic size.
    float k = out.y / (2 * cam.orthographicSize);
    eng::Vec2 p = clock.position().xy();
    ScreenCircle c;
    c.centre = {out.x / 2 + (p.x - cam.position.x) * k, out.y / 2 - (p.y - cam.position.y) * k};
    c.radius = 10.0f * std::fabs(clock.lossyScale().x) * k;
    return c;
}

}  // namespace scene
