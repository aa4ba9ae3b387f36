#pragma once
// The shot point: waits hidden on the active clock, flies along the hand when
// fired, and reports what it reaches.
#include "engine/core/animator.h"
#include "engine/core/scene.h"

class ClockControl;
class LevelControl;
class SoundManager;

class Pont : public eng::Component {
public:
    float speed = 5;
    ClockControl* currenClock = nullptr;
    LevelControl* control = nullptr;
    float longShot = 2.5f;   // world units between the clock left and the clock reached
    float quickShot = 1.0f;  // seconds between landing and firing again
    eng::Animator* longScore = nullptr;
    eng::Animator* quickScore = nullptr;
    SoundManager* soungMana = nullptr;
    eng::Vec3 _axis{};
    eng::SceneObject* _transform = nullptr;
    eng::Vec3 beforClock{};
    float beforTimeshot = 0;

    void onCreate() override;
    void onEnable() override;
    void onFrame(float dt) override;
    void onTrigger(eng::SceneObject& other) override;

    void SetPoint();
    void PointMove();
    void CheckPoint();
    void CheckQuickShot();
    void CheckLongShot();
};
