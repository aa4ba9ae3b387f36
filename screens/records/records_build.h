#pragma once
// Builds the records: the achievements and leaderboards screens of the game's own service, the
// banner that tells of a new achievement, and the behaviour of the home screen's records buttons.
#include <string>

#include "engine/core/scene.h"
#include "screens/kit/navigator.h"

namespace eng {
class UiButton;
class World;
}  // namespace eng

namespace clockhop {

namespace services {
class GameService;
class LocalGameService;
class OnlineGameService;
}  // namespace services

namespace screens::records {

struct Setup {
    eng::UiButton* achievementsButton = nullptr;  // the home screen's records group
    eng::UiButton* leaderboardsButton = nullptr;
    services::GameService* gameService = nullptr;
    // The game's own service when it is the one answering: the screens show what it keeps.
    services::LocalGameService* localService = nullptr;
    std::string totalScoreLeaderboard;
    // Asked whether survival's best run is kept, and to play it back ("WatchSurvivalReplay").
    Navigator* navigator = nullptr;
    // In front of the local one when a server is set: the leaderboards show its shared boards.
    services::OnlineGameService* onlineService = nullptr;
};

void build(eng::World& w, eng::SceneObject* canvas, const Setup& setup);

}  // namespace screens::records

}  // namespace clockhop
