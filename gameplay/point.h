#pragma once
// The shot point: waits hidden on the active clock, flies along the hand when
// fired, and reports what it reaches.
#include "engine/core/animator.h"
#include "engine/core/scene.h"

namespace clockhop {

class ClockControl;
class LevelControl;
class SoundManager;

class ShotPoint : public eng::Component {
public:
    float speed = 5;
    ClockControl* currentClock = nullptr;
    LevelControl* control = nullptr;
    float longShot = 2.5f;   // world units between the clock left and the clock reached
    float quickShot = 1.0f;  // seconds between landing and firing again
    eng::Animator* longScore = nullptr;
    eng::Animator* quickScore = nullptr;
    SoundManager* soundManager = nullptr;
    eng::Vec3 _axis{};
    eng::SceneObject* _transform = nullptr;
    eng::Vec3 firedFrom{};  // where the clock the shot left stands (the long shot is measured from it)
    float landedAt = 0;     // unscaled time of the last landing (a quick shot fires soon after it)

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

}  // namespace clockhop
