#pragma once
// The survival-over window: the score and the best, growing onto the screen over a dimmed
// backdrop.
#include "engine/core/scene.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiImage;
class UiRect;
class UiText;
}  // namespace eng

namespace clockhop {

class SurvivalOverWindow : public eng::Component, public screens::SurvivalOverPart {
public:
    eng::UiText* score = nullptr;
    eng::UiText* best = nullptr;
    eng::SceneObject* newBest = nullptr;  // "survivalNewBest": shown when the run beat the best before it
    eng::SceneObject* window = nullptr;
    eng::SceneObject* options = nullptr;
    eng::UiRect* windowRect = nullptr;
    bool start = false;
    float scale = 0;
    eng::UiImage* optionImage = nullptr;
    // Switched off with this window once it has closed (the level-complete window on the same canvas).
    eng::Component* closesWith = nullptr;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame(float dt) override;
    void openOptions();
    void closeOptions();
    void resetAll();

    void open(int score, int best) override;
    void stop() override { start = false; }
};

}  // namespace clockhop
