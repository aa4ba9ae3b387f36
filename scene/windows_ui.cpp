// The home screen's windows: options (upgrades, statistics), shop, author, info.
#include "scene/builder.h"

namespace scene {

void Builder::windows(eng::SceneObject* /*canvas*/) {}

}  // namespace scene
