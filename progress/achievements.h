#pragma once
// Checks the star and hit achievements and reports them to the game service.
#include "engine/core/scene.h"

class achievements : public eng::Component {
public:
    void CheckAchievements() {}
    bool wantsFrames() const override { return false; }
};
