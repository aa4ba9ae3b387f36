#pragma once
// The small behaviours that give hazards their motion: a blinking laser beam,
// a turning propeller, and the two clock modifiers that fade a clock in and out
// or pulse its size. The first two come with the hazard templates; the level
// controller attaches and detaches the modifiers.
#include "engine/core/scene.h"

namespace eng {
class SpriteView;
class PhysicsBody;
}  // namespace eng

namespace clockhop {

// A beam that is on for a while and off for a while. The phases count time;
// the fades count frames.
class Laser : public eng::Component {
public:
    static constexpr float kPhase = 3.0f;      // seconds of each phase
    static constexpr float kFadeStep = 0.05f;  // opacity change per frame
    static constexpr float kFullOn = 0.7f;
    static constexpr float kSwitchOn = 0.1f;

    eng::SceneObject* laserSprite = nullptr;  // the beam: switched on and off, tinted
    float timer = 0;
    bool t = true;  // the on phase
    float alpha = 0;

    void onFrame(float dt) override;
};

// Turns its object's body at a constant signed speed, one physics step at a time.
class PropellerRotation : public eng::Component {
public:
    float speed = 0;  // degrees per second
    eng::PhysicsBody* rb2D = nullptr;

    void onStart() override;
    void onPhysicsStep(float dt) override;
};

// Fades a clock out until it cannot be hit, then back in. The first contact on
// the clock (the shot point arriving) freezes it and removes the behaviour.
class BubbleFade : public eng::Component {
public:
    static constexpr float kHittable = 0.2f;  // the collider is on above this opacity
    static constexpr float kStepTime = 0.03f;

    float speed = 0.01f;
    float alpha = 1;
    bool up = false;
    eng::SpriteView* mainClockRend = nullptr;
    eng::SpriteView* glowRend = nullptr;
    float t = 0;

    void onStart() override;
    void onFrame(float dt) override;
    void onTrigger(eng::SceneObject& other) override;
    // One fade step, as the frame hook takes it every kStepTime.
    void step();
};

// Pulses a clock between its full size and half of it. The first contact on
// the clock puts the full size back and removes the behaviour.
class BubblePulse : public eng::Component {
public:
    static constexpr float kStepTime = 0.03f;

    eng::SceneObject* t = nullptr;  // the object whose local scale pulses
    float startX = 0;               // full size
    float scaler = 0;               // current size
    float timer = 0;
    float speed = 0;
    bool up = false;

    void onStart() override;
    void onFrame(float dt) override;
    void onTrigger(eng::SceneObject& other) override;
    void step();
    bool started() const { return t != nullptr; }
};

// The full size a pulsing clock gets in a level, where the level fixes one;
// 0 when the clock pulses from its own size.
float pulseSizeForLevel(int level);

}  // namespace clockhop
