#pragma once
// One clock of the playfield: a bubble whose single hand turns all the time.
// The shot point leaves a clock along its hand, so the hand's angle and speed
// are what the player plays against.
#include <array>
#include <string>

#include "engine/core/animator.h"
#include "engine/core/scene.h"

namespace eng {
class SpriteView;
class CircleTrigger;
}  // namespace eng

namespace clockhop {

class GameManagerData;

// A clock's visual parts with its idle and active looks.
class ColorClockData {
public:
    GameManagerData* colorData = nullptr;
    eng::SpriteView* handSprite = nullptr;      // the hand; its up direction is the shot direction
    eng::SpriteView* intClock = nullptr;        // the inner face
    std::array<std::string, 2> spriteTarget{};  // hand pictures: idle, active
    bool isActive = false;
    eng::CircleTrigger* collider = nullptr;
    eng::SceneObject* glow = nullptr;

    void idleLook();    // the waiting clock's hand picture and face; hittable
    void activeLook();  // the clock the shot point sits on
    void tintHand(eng::Color backGroundColor, eng::Color clockColor);
};

class ClockControl : public eng::Component {
public:
    float speed = 4;
    ColorClockData clockData;
    eng::Vec2 randomSpeed{10, 20};
    eng::Vec2 randomScale{0.03f, 0.1f};
    eng::Vec3 scaleBegin{1, 1, 1};
    float _speed = 0;  // signed degrees per second
    eng::Animator* animator = nullptr;

    void onCreate() override;
    void onFrame(float dt) override;

    void turnHand();
    void Restart();
    void RandomAngle();
    void RandomScale();
    void randomSurvival(float deltaCenter, eng::SpriteView* backGroundColor);
    void DestroyClock();
    void StartClock();

    // The hand's scene object (the one that turns).
    eng::SceneObject* hand() const;
};

}  // namespace clockhop
