/*
 * Turns a clock's hand every frame and switches the clock between its waiting and active looks.
 * randomSurvival prepares a clock in one go: it shifts and scales it, gives the hand a new angle
 * and speed, and leaves it idle, while Restart redoes only the angle, speed and look. StartClock
 * leaves the speed alone, so the hand keeps turning. The looks also keep isActive, which the
 * hazard code reads to pass over the active clock.
 */
#include "gameplay/clock.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_view.h"
#include "progress/game_data.h"
#include "progress/keys.h"

namespace clockhop {

void ColorClockData::idleLook() {
    isActive = false;
    if (handSprite) handSprite->sprite = spriteTarget[0];
    if (intClock) intClock->color = {1, 1, 1, 1};
    if (collider) collider->setEnabled(true);
    if (glow)
        if (auto* s = glow->getComponent<eng::SpriteView>()) s->color = {0.1f, 0.1f, 0.1f, 0.392f};
}

void ColorClockData::activeLook() {
    isActive = true;
    if (handSprite) handSprite->sprite = spriteTarget[1];
    if (intClock) intClock->color = {0.1f, 0.1f, 0.1f, 0.9f};
    if (handSprite && colorData) handSprite->color = colorData->Clock;
}

void ColorClockData::tintHand(eng::Color backGroundColor, eng::Color /*clockColor*/) {
    if (handSprite) handSprite->color = backGroundColor;
}

void ClockControl::onCreate() {
    animator = object().getComponent<eng::Animator>();
    randomScale = {0.03f, 0.1f};
}

void ClockControl::onFrame(float /*dt*/) { turnHand(); }

eng::SceneObject* ClockControl::hand() const {
    return clockData.handSprite ? &clockData.handSprite->object() : nullptr;
}

void ClockControl::turnHand() {
    if (auto* h = hand()) h->rotateZ(_speed * world().time().deltaTime);
}

void ClockControl::RandomAngle() {
    auto& rnd = world().random();
    if (auto* h = hand()) {
        eng::Vec3 e = h->localEuler();
        e.z = float(rnd.range(0, 360));
        h->setLocalEuler(e);
    }
    // A coin flip picks the direction. With speed 4 and a factor of 10 to 20, the hand turns at 40
    // to 80 degrees per second before the setting is subtracted.
    float d = rnd.value() - 0.5f >= 0 ? 1.0f : -1.0f;
    float r = rnd.range(randomSpeed.x, randomSpeed.y);
    _speed = speed * d * r;
    _speed -= 3.0f * float(world().settings().getInt(keys::arrowSpeed, 0));
}

void ClockControl::RandomScale() {
    float k = world().random().range(randomScale.x, randomScale.y);
    // Scales from scaleBegin, not from the current scale, so repeated calls do not compound.
    object().setLocalScale({k * scaleBegin.x, k * scaleBegin.y, scaleBegin.z});
}

void ClockControl::randomSurvival(float deltaCenter, eng::SpriteView* /*backGroundColor*/) {
    float e = world().random().range(-deltaCenter, deltaCenter);
    eng::Vec3 p = object().position();
    // One offset serves both axes, so the clock shifts along a diagonal.
    object().setPosition({p.x + e, p.y + e, p.z});
    RandomScale();
    RandomAngle();
    clockData.idleLook();
}

void ClockControl::Restart() {
    RandomAngle();
    clockData.idleLook();
}

void ClockControl::DestroyClock() { object().setActive(false); }

void ClockControl::StartClock() {
    if (animator) animator->setTrigger("start");
    clockData.activeLook();
}

}  // namespace clockhop
