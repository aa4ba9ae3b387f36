#pragma once
// Builds the level-complete window with its stars.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "screens/kit/navigator.h"

namespace eng {
class World;
}

namespace clockhop {

class LevelCompleteWindow;
struct PlayState;
namespace services {
class GameService;
}

namespace screens::results {

struct Setup {
    std::vector<int> levelsThreshold;  // three per level
    const PlayState* play = nullptr;   // the level won and the time it was won with
    services::GameService* gameService = nullptr;
    std::vector<std::string> achievementIds;  // the first four: 50 and 450 stars, 100 and 9000 hits
};

// Its behaviour sits on the canvas.
LevelCompleteWindow* build(eng::World& w, eng::SceneObject* canvas, const Setup& setup, Navigator& nav);

}  // namespace screens::results

}  // namespace clockhop
