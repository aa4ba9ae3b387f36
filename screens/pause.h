#pragma once
// Pause: the toggle on the pause button, and the slide that brings the pause
// screen in from below (panel) and above (title).
#include "engine/core/scene.h"

namespace eng {
class UiRect;
}
class stopGame;
class UiControl;

// The two offsets of the slide, shared by every slide component of one pause screen:
// each adds its step, and each places its own rectangles at the shared values.
struct PauseOffsets {
    float bottom = -200;  // the lower edge of the panel
    float title = 300;    // the lower edge of the title
};

class pause : public eng::Component {
public:
    bool p = false;                  // the game is paused (the pause screen is in or coming in)
    bool dontPlaySound = false;      // the next toggle plays no click
    PauseOffsets offsets;            // shared by the slides of this pause screen
    UiControl* uiControl = nullptr;  // whether play may be frozen (its canPlay)
    stopGame* s = nullptr;
    eng::SceneObject* pauseScreen = nullptr;
    eng::SceneObject* pauseTextAndButtons = nullptr;

    void onStart() override;
    void pauza();
    bool wantsFrames() const override { return false; }
};

class stopGame : public eng::Component {
public:
    class pause* toggle = nullptr;  // its flag says which way to slide; it holds the shared offsets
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
