/*
 * Flies the shot from one clock to the next and settles how the flight ends. SetPoint aims it from
 * the current clock; each frame then moves it and tests whether it has left the view, while a
 * contact ends the flight at a clock or an obstacle. A clock reached becomes the current one here
 * and in the controller, so the next SetPoint starts from it. Each ending deactivates the shot.
 */
#include "gameplay/point.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "progress/keys.h"
#include "progress/sound_manager.h"

namespace clockhop {

void ShotPoint::onCreate() { _transform = &object(); }

void ShotPoint::onEnable() {
    // Read again at each activation, replacing the header's 5: a stored upgrade of 2 gives 11
    // units a second.
    speed = float(9 + world().settings().getInt(keys::shotSpeed, 0));
    if (soundManager && soundManager->gameData) soundManager->PlayAudio(soundManager->gameData->pointClip);
}

void ShotPoint::onFrame(float /*dt*/) {
    PointMove();
    CheckPoint();
}

void ShotPoint::SetPoint() {
    if (!currentClock) return;
    eng::Vec3 at = currentClock->object().position();
    _transform->setPosition(at);
    eng::SceneObject* hand = currentClock->hand();
    // Without a hand the shot goes straight up.
    eng::Vec2 up = hand ? hand->up() : eng::Vec2{0, 1};
    _axis = {up.x, up.y, 0};
    firedFrom = at;
    // Must come before DestroyClock, because the bonus is shown at this clock's position.
    if (control && control->survival) CheckQuickShot();
    currentClock->DestroyClock();
}

void ShotPoint::PointMove() {
    float dt = world().time().deltaTime;
    eng::Vec3 p = _transform->position();
    eng::Vec3 next = p + _axis * (speed * dt);
    // Through the body, so that the next physics step sweeps the whole way.
    if (auto* body = object().getComponent<eng::PhysicsBody>())
        body->moveTo(next.xy());
    else
        _transform->setPosition(next);
}

void ShotPoint::CheckPoint() {
    const auto& cam = world().camera();
    float h = cam.orthographicSize;
    // The orthographic size is half the view's height: size 5 on 1080 x 1920 pixels gives a half
    // width of 2.8125. Both limits are measured from the world origin.
    float halfW = h * float(cam.pixelWidth) / float(cam.pixelHeight);
    eng::Vec3 p = _transform->position();
    if (!(std::fabs(p.x) > halfW || std::fabs(p.y) > h)) return;
    if (!control) {
        object().setActive(false);
        return;
    }
    if (!control->survival && control->timeGame > 1) control->LoadGameOver();
    object().setActive(false);
    if (control->survival) {
        world().log().info("radi");
        control->LoadGameOver();
    }
}

void ShotPoint::onTrigger(eng::SceneObject& other) {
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
        // Unparented first, so that deactivating the shot below does not hide the trail during its
        // last 0.2 seconds.
        trail->setParent(nullptr, true);
        world().destroy(trail, 0.2);
    }
    if (soundManager && soundManager->gameData) soundManager->PlayAudio(soundManager->gameData->clockClip);
    currentClock = reached;
    control->currentClock = reached;
    reached->StartClock();
    if (control->survival) {
        // Needs currentClock to be the clock just reached, while firedFrom still holds the one
        // left.
        CheckLongShot();
        landedAt = float(world().time().unscaledTime);
        control->AddScore(1);
    } else {
        control->CountClock -= 1;
        control->CheckWinGame();
    }
    object().setActive(false);
}

void ShotPoint::CheckQuickShot() {
    // Landing at 10.0 and firing at 10.6 earns the bonus; a gap of exactly quickShot does not.
    if (float(world().time().unscaledTime) - landedAt < quickShot) {
        if (quickScore && currentClock) {
            quickScore->object().setPosition(currentClock->object().position());
            quickScore->setTrigger("active");
        }
        control->AddScore(2);
    }
}

void ShotPoint::CheckLongShot() {
    if (!currentClock) return;
    eng::Vec3 at = currentClock->object().position();
    eng::Vec2 d = at.xy() - firedFrom.xy();
    // From (0, 0) to (2, 2) is about 2.83, over the default 2.5, so 3 points come on top of the
    // landing's 1.
    if (d.length() > longShot) {
        if (longScore) {
            longScore->object().setPosition(at);
            longScore->setTrigger("active");
        }
        control->AddScore(3);
    }
}

}  // namespace clockhop
