#pragma once
// Checks the star and hit milestones and reports each one reached to the game
// service. Each answer, success or failure, raises that milestone's flag.
#include <array>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "services/game_service.h"

namespace clockhop {

class AchievementChecks : public eng::Component {
public:
    // Set where the scene is built.
    services::GameService* gameService = nullptr;
    std::string stars50Id;
    std::string stars450Id;
    std::string hits100Id;
    std::string hits9000Id;

    // Reports every milestone reached: 50 and 450 stars, 100 and 9000 hits, in that order.
    void CheckAchievements();
    bool wantsFrames() const override { return false; }

private:
    // The answer for milestone `which`, made the first time it is needed.
    const services::GameService::Done& done(std::size_t which);

    std::array<services::GameService::Done, 4> done_;
    // Answers that arrive after the component is gone change nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace clockhop
