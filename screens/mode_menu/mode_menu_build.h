#pragma once
// Builds the mode menu on the home screen: the play button, and the campaign and survival buttons
// it unfolds.
#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiButton;
class World;
}  // namespace eng

namespace clockhop {

class UnfoldingPlayButton;

namespace screens::mode_menu {

// Entering lets the play button unfold the modes again and shows the survival button.
class ModeMenu : public eng::Component, public ScreenPart {
public:
    UnfoldingPlayButton* play = nullptr;
    eng::UiButton* survival = nullptr;

    void enter() override { show(true); }
    void leave() override { show(false); }
    bool wantsFrames() const override { return false; }

private:
    void show(bool on);
};

// On the home screen's root, which lays it out by the canvas's shape.
ModeMenu* build(eng::World& w, eng::SceneObject* homeRoot, Navigator& nav);

}  // namespace screens::mode_menu

}  // namespace clockhop
