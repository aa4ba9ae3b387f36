#include "scene/start_fade.h"

#include <algorithm>

#include "engine/core/world.h"

namespace clockhop {

// ---- fade-in ----------------------------------------------------------------------------

void StartFade::cameraFade() {
    alpha = std::clamp(alpha + float(fadeDir) * fadeSpeed * world().time().deltaTime, 0.0f, 1.0f);
    // A GUI draw covers the whole screen, corner to corner in pixels.
    world().drawGui(fadeTexture, {0, 0, 0, alpha}, drawDepth);
    if (alpha <= 0) object().removeComponent(this);
}

}  // namespace clockhop
