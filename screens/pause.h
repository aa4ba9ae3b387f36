#pragma once
// Pause: the toggle on the pause button, and the slide that brings the pause
// screen in from below (panel) and above (title).
#include "engine/core/scene.h"

namespace eng {
class UiRect;
}
class stopGame;

class pause : public eng::Component {
public:
    static inline bool p = false;
    static inline bool dontPlaySound = false;
    stopGame* s = nullptr;
    eng::SceneObject* pauseScreen = nullptr;
    eng::SceneObject* pauseTextAndButtons = nullptr;

    void onStart() override;
    void pauza();
    bool wantsFrames() const override { return false; }
};

class stopGame : public eng::Component {
public:
    eng::SceneObject* pauseScreen = nullptr;
    eng::SceneObject* titleText = nullptr;
    eng::UiRect* pauseRect = nullptr;
    static inline float bottom = -200;
    static inline float title = 300;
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
