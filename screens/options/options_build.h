#pragma once
// Builds the options window with its upgrade and statistics tabs.
#include "engine/core/scene.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiButton;
class World;
}  // namespace eng

namespace clockhop {

class GameManagerData;
class OptionsWindow;
class OptionsWindowText;
class Upgrade;

namespace screens::options {

// What of the options window rests with the home screen: its texts that follow the window's
// opacity and its upgrade tab run while the home screen shows.
class OptionsScreen : public eng::Component, public ScreenPart {
public:
    OptionsWindowText* headingFollower = nullptr;
    OptionsWindowText* titleFollower = nullptr;
    Upgrade* upgrade = nullptr;

    void enter() override { show(true); }
    void leave() override { show(false); }
    bool wantsFrames() const override { return false; }

private:
    void show(bool on);
};

// menu: the window's zoom, on the canvas; opener: the home screen's options button.
OptionsScreen* build(eng::World& w, eng::SceneObject* canvas, OptionsWindow* menu, GameManagerData* data,
                     eng::UiButton* opener);

}  // namespace screens::options

}  // namespace clockhop
