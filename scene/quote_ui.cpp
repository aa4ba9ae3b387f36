// The saying of the day, over the home screen at start-up.
#include "scene/builder.h"

namespace scene {

void Builder::quote(eng::SceneObject* /*canvas*/) {}

}  // namespace scene
