#include "gameplay/point.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "progress/keys.h"
#include "progress/sound_manager.h"

void Pont::onCreate() { _transform = &object(); }

void Pont::onEnable() {
    speed = float(9 + world().settings().getInt(keys::bullSpeed, 0));
    if (soungMana && soungMana->gameData) soungMana->PlayAudio(soungMana->gameData->pointClip);
}

void Pont::onFrame(float /*dt*/) {
    PointMove();
    CheckPoint();
}

void Pont::SetPoint() {
    if (!currenClock) return;
    eng::Vec3 at = currenClock->object().position();
    _transform->setPosition(at);
    eng::SceneObject* hand = currenClock->hand();
    eng::Vec2 up = hand ? hand->up() : eng::Vec2{0, 1};
    _axis = {up.x, up.y, 0};
    firedFrom = at;
    if (control && control->suvival) CheckQuickShot();
    currenClock->DestroyClock();
}

void Pont::PointMove() {
    float dt = world().time().deltaTime;
    eng::Vec3 p = _transform->position();
    eng::Vec3 next = p + _axis * (speed * dt);
    // Through the body, so that the next physics step sweeps the whole way.
    if (auto* body = object().getComponent<eng::PhysicsBody>())
        body->moveTo(next.xy());
    else
        _transform->setPosition(next);
}

void Pont::CheckPoint() {
    const auto& cam = world().camera();
    float h = cam.orthographicSize;
    float halfW = h * float(cam.pixelWidth) / float(cam.pixelHeight);
    eng::Vec3 p = _transform->position();
    if (!(std::fabs(p.x) > halfW || std::fabs(p.y) > h)) return;
    if (!control) {
        object().setActive(false);
        return;
    }
    if (!control->suvival && control->timeGame > 1) control->LoadGameOver();
    object().setActive(false);
    if (control->suvival) {
        world().log().info("radi");
        control->LoadGameOver();
    }
}

void Pont::onTrigger(eng::SceneObject& other) {
    // A shot ends at its first contact.
    if (!object().activeInHierarchy() || !control) return;
    if (other.name() == "obstacle") {
        control->LoadGameOver();
        object().setActive(false);
        return;
    }
    auto* reached = other.getComponent<ClockControl>();
    if (!reached) return;  // only clocks and obstacles can be touched
    auto& store = world().settings();
    store.setInt(keys::hits, keys::addSaturating(store.getInt(keys::hits, 0), 1));
    if (eng::SceneObject* trail = world().find("Engine(Clone)")) {
        trail->setParent(nullptr, true);
        world().destroy(trail, 0.2);
    }
    if (soungMana && soungMana->gameData) soungMana->PlayAudio(soungMana->gameData->clockClip);
    currenClock = reached;
    control->currenClock = reached;
    reached->StartClock();
    if (control->suvival) {
        CheckLongShot();
        landedAt = float(world().time().unscaledTime);
        control->AddScore(1);
    } else {
        control->CountClock -= 1;
        control->CheckWinGame();
    }
    object().setActive(false);
}

void Pont::CheckQuickShot() {
    if (float(world().time().unscaledTime) - landedAt < quickShot) {
        if (quickScore && currenClock) {
            quickScore->object().setPosition(currenClock->object().position());
            quickScore->setTrigger("active");
        }
        control->AddScore(2);
    }
}

void Pont::CheckLongShot() {
    if (!currenClock) return;
    eng::Vec3 at = currenClock->object().position();
    eng::Vec2 d = at.xy() - firedFrom.xy();
    if (d.length() > longShot) {
        if (longScore) {
            longScore->object().setPosition(at);
            longScore->setTrigger("active");
        }
        control->AddScore(3);
    }
}
