#pragma once
// The records buttons of the home screen: signs in to the game service when
// first shown, and opens the service's leaderboards (after reporting the
// campaign total) and achievements.
#include <string>

#include "engine/core/scene.h"
#include "services/game_service.h"

namespace clockhop {

class RecordsButtons : public eng::Component {
public:
    // Set where the scene is built.
    services::GameService* gameService = nullptr;
    std::string totalScoreLeaderboardId;

    // Makes the service the active one and signs in; false when a call failed.
    bool activation();
    // Button handlers: each ends quietly at the first call that fails.
    void leaderboard();
    void achievements();

    void onStart() override { activation(); }
    bool wantsFrames() const override { return false; }

private:
    void click();

    // The answers are not looked at; made once and reused.
    services::GameService::Done signInDone_;
    services::GameService::Done scoreDone_;
};

}  // namespace clockhop
