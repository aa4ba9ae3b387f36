/*
 * Animates hazards and clocks from their frame, physics and contact hooks. The laser counts its
 * phases in seconds but fades by a fixed amount per frame, while the propeller turns on physics
 * steps. The two clock modifiers gather frame time, take one small step when enough has passed,
 * and remove themselves on contact. Each modifier draws its own random speed in onStart, so clocks
 * need not move in unison.
 */
#include "gameplay/hazard_behaviours.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_view.h"
#include "gameplay/level_control.h"

namespace clockhop {

// ---- laser ----

void Laser::onFrame(float dt) {
    timer += dt;
    if (timer > kPhase) {
        timer = 0;
        t = !t;
    }
    if (!laserSprite) return;
    if (t) {
        // Starting from 0, the beam is switched on at the third frame, at 0.15, and is at about
        // 0.7 after some 14 frames.
        if (alpha < kFullOn) alpha += kFadeStep;
        if (alpha > kSwitchOn) laserSprite->setActive(true);
    } else {
        if (alpha > 0) alpha -= kFadeStep;
        // The beam stays active while it fades and is switched off only once the opacity has run
        // out.
        if (alpha <= 0) laserSprite->setActive(false);
    }
    if (auto* s = laserSprite->getComponent<eng::SpriteView>()) s->color = {1, 1, 1, alpha};
}

// ---- propellerRotation ----

void PropellerRotation::onStart() { rb2D = object().getComponent<eng::PhysicsBody>(); }

void PropellerRotation::onPhysicsStep(float dt) {
    // Turned before the physics of this step runs, so its trigger areas are
    // where the blades are drawn when the shot is swept.
    object().setRotation(object().rotation() + speed * dt);
}

// ---- bubbleDisappear ----

void BubbleFade::onStart() {
    speed = world().random().range(0.01f, 0.05f);
    eng::SceneObject* body = object().findChild("mainClock");
    mainClockRend = body ? body->getComponent<eng::SpriteView>() : nullptr;
    eng::SceneObject* glow = body ? body->findChild("glow") : nullptr;
    glowRend = glow ? glow->getComponent<eng::SpriteView>() : nullptr;
}

void BubbleFade::onFrame(float dt) {
    t += dt;
    if (t < kStepTime) return;
    // Time beyond kStepTime is dropped, so a long frame still makes one step and the fade does not
    // jump.
    t = 0;
    step();
}

void BubbleFade::step() {
    auto* collider = object().getComponent<eng::CircleTrigger>();
    if (up) {
        alpha += speed;
        // The opacity may pass 1 by less than a step, as in 0.98 + 0.05 = 1.03; the next step goes
        // down again.
        if (alpha >= 1) up = false;
        if (alpha > kHittable && collider) collider->setEnabled(true);
    } else {
        alpha -= speed;
        if (alpha < kHittable && collider) collider->setEnabled(false);
        if (alpha <= 0) up = true;
    }
    if (mainClockRend) mainClockRend->color = {1, 1, 1, alpha};
    if (glowRend) glowRend->color = {0, 0, 0, alpha / 3};
}

void BubbleFade::onTrigger(eng::SceneObject& /*other*/) {
    if (glowRend) glowRend->color = {0, 0, 0, 0.392f};
    // Removal comes last, so no member is used after it.
    object().removeComponent(this);
}

// ---- bubbleScaleUpDown ----

float pulseSizeForLevel(int level) {
    struct Row {
        int level;
        float size;
    };
    // At half of these a pulsing clock is still 60 pixels across on a
    // 1080-pixel phone screen (0.031 is 67 pixels, 0.036 is 78).
    static constexpr Row kRows[] = {{56, 0.062f}, {60, 0.0725f}, {66, 0.062f}, {67, 0.062f},
                                    {75, 0.062f}, {112, 0.062f}, {150, 0.062f}};
    for (const Row& r : kRows)
        if (r.level == level) return r.size;
    return 0;
}

void BubblePulse::onStart() {
    t = &object();
    startX = t->localScale().x;
    int level = 0;
    if (eng::SceneObject* list = world().find("ListClock"))
        if (auto* control = list->getComponent<LevelControl>()) level = control->Level;
    // Level 60 gives 0.0725 whatever the clock's own scale is. A level outside the table, or 0
    // when no LevelControl is found, keeps the scale read above.
    if (float fixed = pulseSizeForLevel(level); fixed > 0) {
        startX = fixed;
        scaler = fixed;
    } else {
        scaler = startX;
    }
    speed = world().random().range(0.0005f, 0.002f);
}

void BubblePulse::onFrame(float dt) {
    timer += dt;
    if (timer < kStepTime) return;
    timer = 0;
    step();
}

void BubblePulse::step() {
    if (!t) return;
    if (up) {
        scaler += speed;
        if (scaler >= startX) up = false;
    } else {
        scaler -= speed;
        // The pulse turns at half of startX: a full size of 0.062 shrinks to 0.031 or less than
        // one step below it.
        if (scaler <= startX + startX * -50.0f / 100.0f) up = true;
    }
    t->setLocalScale({scaler, scaler, 0});
}

void BubblePulse::onTrigger(eng::SceneObject& /*other*/) {
    if (t) t->setLocalScale({startX, startX, 0});
    object().removeComponent(this);
}

}  // namespace clockhop
