#pragma once
// The statistics panel: a seven-line summary of the player's progress and aim,
// written into its text each time the panel is shown.
#include "engine/core/scene.h"
#include "progress/game_data.h"

namespace eng {
class UiText;
}

namespace clockhop {

class StatisticsPanel : public eng::Component {
public:
    eng::UiText* stats = nullptr;
    GameManagerData* gameData = nullptr;
    int currLevel = 0;  // completed levels, recounted at each refresh

    void refresh();

    void onStart() override { refresh(); }
    void onEnable() override { refresh(); }
    bool wantsFrames() const override { return false; }
};

// Hits per shot fired, in whole percent: the float quotient times 100,
// truncated toward zero; 0 when no shot was fired.
int accuracyPercent(int hits, int totalBullets);

}  // namespace clockhop
