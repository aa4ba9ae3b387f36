#include "effects/effects.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/sprite_view.h"

namespace clockhop {

void BubbleBurstEffect::onDisable() {
    eng::SceneObject* burst = bubbleBurstParticle;
    // Only a burst still waiting under its clock pops; the scene going away pops nothing.
    if (!burst || burst->parent() != &object() || object().destroyed()) return;
    burst->setActive(true);
    eng::Vec3 s = object().localScale();
    burst->setLocalScale({40 * s.x, 40 * s.y, 0});
    eng::Vec3 at = object().position();
    burst->setPosition({at.x, at.y, 0});
    // Free of the clock it stays in sight while the clock is hidden, as large as it was under it.
    burst->setParent(nullptr, true);
}

void BurstParticleDestroy::onStart() { images = object().getComponent<eng::SpriteView>(); }

void BurstParticleDestroy::onFrame(float dt) {
    timer += dt;
    animationTimer += dt;
    if (animationTimer > 0.01f) {
        animationTimer = 0;
        if (counter < int(animationImages.size()) - 1) {
            ++counter;
            if (images) images->sprite = animationImages[std::size_t(counter)];
        }
    }
    if (timer >= 0.8f) {
        timer = 0;
        counter = 0;
        if (bubble) object().setParent(bubble, true);
        object().setActive(false);
        if (images && !animationImages.empty()) images->sprite = animationImages.front();
    }
}

void ShotTrail::onEnable() {
    auto& w = world();
    if (eng::SceneObject* old = w.find("Engine(Clone)")) w.destroy(old);
    eng::SceneObject* trail = w.instantiate(particle, object().position(), 0);
    if (trail) trail->setParent(&object(), true);
}

void Sunrays::onPhysicsStep(float /*dt*/) {
    if (up) {
        alpha += 0.005f;
        if (alpha > 1) up = false;
    } else {
        alpha -= 0.005f;
        if (alpha < 0) up = true;
    }
    if (sprite) sprite->color = {1, 1, 1, alpha};
}

void TrailDots::onStart() {
    path_.assign(std::size_t(dots), object().position());
    for (std::size_t i = 0; i < object().childCount(); ++i) object().child(i)->setPosition(path_[0]);
}

void TrailDots::onFrame(float /*dt*/) {
    // The newest place first; each dot sits a little further back along the path.
    path_.insert(path_.begin(), object().position());
    path_.resize(std::size_t(dots));
    std::size_t n = std::min(path_.size(), object().childCount());
    for (std::size_t i = 0; i < n; ++i) object().child(i)->setPosition(path_[i]);
}

}  // namespace clockhop
