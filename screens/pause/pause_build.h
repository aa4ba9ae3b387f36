#pragma once
// Builds the pause button (on the HUD) and the pause screen, which doubles as the "FAILED" screen.
#include <string>

#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiButton;
class UiText;
class World;
}  // namespace eng

namespace clockhop {

class PauseToggle;
class VideoContinue;

namespace screens::pause {

struct PauseButton {
    eng::SceneObject* object = nullptr;  // "ButtonMenu", with the toggle and its slide
    eng::UiButton* tap = nullptr;
    PauseToggle* toggle = nullptr;
};

class PauseScreen : public eng::Component, public PausePart {
public:
    eng::SceneObject* screen = nullptr;  // "pauseScreen"
    PauseToggle* pauseToggle = nullptr;
    eng::SceneObject* title = nullptr;
    eng::UiText* reason = nullptr;       // "lossReason": why the level was lost, under the title
    eng::SceneObject* playOn = nullptr;  // the play-on buttons
    eng::SceneObject* lost = nullptr;    // the loss buttons
    eng::UiButton* restart = nullptr;
    eng::UiButton* save = nullptr;  // continue by watching a video

    void leave() override { setActive(screen, false); }
    bool paused() const override;
    void toggle(bool quiet = false) override;
    void release() override;
    bool sliding() const override;
    void showPauseLook() override;
    void showLossLook(const std::string& reason) override;
    bool showsPlayOn() const override;
    void showLossButtons(bool on, bool offerContinue, const eng::Color& tint) override;
    bool wantsFrames() const override { return false; }

private:
    static void setActive(eng::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    }
};

PauseButton buildButton(eng::World& w, eng::SceneObject* canvas, Navigator& nav);
// tip: the hint shown where the continue offer stands when there is none; ads: the continue's
// listener of the video service.
PauseScreen* buildScreen(eng::World& w, eng::SceneObject* canvas, PauseToggle* toggle, const std::string& tip,
                         VideoContinue* ads, Navigator& nav);

}  // namespace screens::pause

}  // namespace clockhop
