// The game service's own screens: achievements, leaderboards, and the unlock banner.
#include "scene/builder.h"

namespace scene {

void Builder::records(eng::SceneObject* /*canvas*/) {}

}  // namespace scene
