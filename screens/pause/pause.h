#pragma once
// Pause: the toggle on the pause button, and the slide that brings the pause
// screen in from below (panel) and above (title).
#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiRect;
}

namespace clockhop {

class PauseSlide;
class RunTape;

// The two offsets of the slide, shared by every slide component of one pause screen:
// each adds its step, and each places its own rectangles at the shared values.
struct PauseOffsets {
    float bottom = -200;  // the lower edge of the panel
    float title = 300;    // the lower edge of the title
};

class PauseToggle : public eng::Component {
public:
    bool p = false;                                   // the game is paused (the pause screen is in or coming in)
    bool dontPlaySound = false;                       // the next toggle plays no click
    PauseOffsets offsets;                             // shared by the slides of this pause screen
    screens::Navigator* navigator = nullptr;          // whether play may be frozen
    screens::RestartFadePart* restartFade = nullptr;  // owns the screen while it runs
    PauseSlide* s = nullptr;
    eng::SceneObject* pauseScreen = nullptr;
    eng::SceneObject* pauseTextAndButtons = nullptr;
    RunTape* tape = nullptr;  // records the pauses of a run; a kept run playing back is left instead

    void onStart() override;
    void toggle();
    bool wantsFrames() const override { return false; }
};

class PauseSlide : public eng::Component {
public:
    PauseToggle* toggle = nullptr;  // its flag says which way to slide; it holds the shared offsets
    eng::SceneObject* pauseScreen = nullptr;
    eng::SceneObject* titleText = nullptr;
    eng::UiRect* pauseRect = nullptr;
    float titleSpeed = 50;
    int speed = 10;
    eng::UiRect* textRect = nullptr;

    void onStart() override;
    void onEnable() override;
    void onFrame(float dt) override;

private:
    bool found_ = false;
    void findRects();
};

}  // namespace clockhop
