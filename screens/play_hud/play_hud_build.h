#pragma once
// Builds the play HUD: first the tap area, time and shots; the pause button goes next (the pause
// screen's folder builds it); then the survival strip and the bonus labels.
#include <string>

#include "engine/core/scene.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiButton;
class UiText;
class World;
}  // namespace eng

namespace clockhop {

class LevelControl;

namespace screens::play_hud {

class HudScreen : public eng::Component, public HudPart {
public:
    eng::SceneObject* tapArea = nullptr;  // "Shoot"
    eng::SceneObject* panel = nullptr;    // "timeAndBullets"
    eng::UiText* time = nullptr;          // "TimeGame"
    eng::UiText* shots = nullptr;         // "bullets"
    eng::UiText* score = nullptr;         // "survivalCurrentScore"
    eng::SceneObject* pauseButton = nullptr;
    eng::UiButton* pauseTap = nullptr;
    eng::SceneObject* survivalStrip = nullptr;
    eng::SceneObject* quickShotLabel = nullptr;
    eng::SceneObject* longShotLabel = nullptr;

    void showCampaign(bool on) override;
    void showSurvival(bool on) override;
    void showTime(bool on) override;
    void showLossPanel(bool on) override;
    void showTapArea(bool on) override;
    void showPauseButton(bool on) override;
    void showSurvivalStrip(bool on) override;
    void setTime(const std::string& text) override;
    void setShots(int n) override;
    void setScore(int n) override;
    bool pauseButtonShown() const override;
    bool shotsShown() const override;
    void pressPauseButton() override;
    // The pause button the pause screen's folder built on the HUD.
    void setPauseButton(eng::SceneObject* button, eng::UiButton* tap);
    bool wantsFrames() const override { return false; }
};

HudScreen* buildTop(eng::World& w, eng::SceneObject* canvas, LevelControl* control);
void buildRest(eng::World& w, eng::SceneObject* canvas, HudScreen& hud);

}  // namespace screens::play_hud

}  // namespace clockhop
