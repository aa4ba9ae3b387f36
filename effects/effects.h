#pragma once
// Decorations with no effect on play: the burst where a clock disappears, the
// trail behind the flying shot, and a light that slowly pulses over the field.
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace eng {
class SpriteView;
}

namespace clockhop {

// On each clock: when the clock is hidden, its burst object pops where it stood.
class BubbleBurstEffect : public eng::Component {
public:
    eng::SceneObject* bubbleBurstParticle = nullptr;
    void onDisable() override;
    bool wantsFrames() const override { return false; }
};

// On the burst object: plays the frames, then goes back under its clock.
class BurstParticleDestroy : public eng::Component {
public:
    std::vector<std::string> animationImages;
    eng::SceneObject* bubble = nullptr;
    float timer = 0;
    float animationTimer = 0;
    int counter = 0;
    eng::SpriteView* images = nullptr;
    void onStart() override;
    void onFrame(float dt) override;
};

// On the shot point: each shot takes a fresh trail along.
class ShotTrail : public eng::Component {
public:
    std::string particle = "Engine";  // the trail template
    void onEnable() override;
    bool wantsFrames() const override { return false; }
};

// On the light overlay: brightens and dims for as long as it is shown.
class Sunrays : public eng::Component {
public:
    eng::SpriteView* sprite = nullptr;
    float alpha = 0;
    bool up = true;
    void onPhysicsStep(float dt) override;
};

// The trail's look: a row of fading dots left where the shot has just been.
class TrailDots : public eng::Component {
public:
    int dots = 10;
    void onStart() override;
    void onFrame(float dt) override;

private:
    std::vector<eng::Vec3> path_;
};

}  // namespace clockhop
