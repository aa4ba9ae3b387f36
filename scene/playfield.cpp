/*
 * Builds the playable field: it registers recipes for a clock and for the shot's trail, then
 * assembles the background, the clock container with its controller, the shot point and the bonus
 * markers. Clocks and trails are referred to by template name, so the names stored in the
 * components must match the registered ones. The clips and the ring component change only how
 * things look, frame by frame. The clocks of one registration share a single beat, and the
 * controller and the shot point hold pointers to each other.
 */
#include "scene/playfield.h"

#include <cmath>
#include <limits>
#include <memory>

#include "effects/effects.h"
#include "engine/core/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_view.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "gameplay/spawn_point.h"
#include "progress/sound_manager.h"

namespace clockhop {

namespace scene {

namespace {

eng::SpriteView* sprite(eng::SceneObject* o, const char* name, int layer, int order) {
    auto* s = o->addComponent<eng::SpriteView>(name, layer, order);
    return s;
}

// The clock's "start" look: the bubble swells a little and settles.
eng::Routine popClip(eng::Animator& a) {
    // Only the "mainClock" child is scaled, so the size and the trigger on the clock's root stay
    // as play set them. The clip runs by frames, not seconds: 13 steps, with the swell fading as t
    // grows. Halfway, at t = 0.5, the scale is 1 + 0.18 * 1 * 0.8 = 1.144.
    eng::SceneObject* body = a.object().findChild("mainClock");
    if (!body) co_return;
    const float steps = 12;
    for (int i = 0; i <= int(steps); ++i) {
        float t = float(i) / steps;
        float k = 1.0f + 0.18f * std::sin(t * 3.14159265f) * (1.0f - 0.4f * t);
        body->setLocalScale({k, k, 1});
        co_await eng::nextFrame();
    }
    // The sine of the last step is only nearly zero, so the exact scale is written back and no
    // remainder is left on the body.
    body->setLocalScale({1, 1, 1});
}

// A bonus marker's "active" look: it rises and fades out.
eng::Routine markerClip(eng::Animator& a) {
    eng::SceneObject& o = a.object();
    auto* s = o.getComponent<eng::SpriteView>();
    // The start is read once, when the clip begins, so the marker has to be placed before that.
    // The clip leaves it 0.8 higher and does not put it back.
    eng::Vec3 from = o.position();
    for (int i = 0; i <= 40; ++i) {
        float t = float(i) / 40.0f;
        o.setPosition({from.x, from.y + 0.8f * t, from.z});
        float k = 0.6f + 0.5f * t;
        o.setLocalScale({k, k, 1});
        if (s) s->color.a = 1.0f - t;
        co_await eng::nextFrame();
    }
    if (s) s->color.a = 0;
}

// The shot's trail: a short row of soft dots that fall behind the flying point.
eng::SceneObject* buildTrail(eng::World& world, eng::SceneObject* parent) {
    eng::SceneObject* trail = world.createObject("Engine", parent);
    auto* dots = trail->addComponent<TrailDots>();
    dots->dots = 10;
    for (int i = 0; i < dots->dots; ++i) {
        eng::SceneObject* dot = world.createObject("trailDot", trail);
        // The orders run from -1 down to -10 in the point's own layer, which keeps the dots behind
        // the point (order 0) and each later dot behind the one before it.
        auto* s = dot->addComponent<eng::SpriteView>("trail", kLayerPoint, -1 - i);
        // k falls from 1 to 0.1 along the row. The last dot gets opacity 0.55 * 0.1 = 0.055 and
        // scale 0.30 * 0.46 = 0.138, so the tail thins out without vanishing abruptly.
        float k = 1.0f - float(i) / float(dots->dots);
        s->color = {1, 0.86f, 0.55f, 0.55f * k};
        dot->setLocalScale({0.30f * (0.4f + 0.6f * k), 0.30f * (0.4f + 0.6f * k), 1});
    }
    return trail;
}

}  // namespace

// The rings of a field breathe together: one beat, worked out once a frame for all of them.
class ClockBeat {
public:
    float at(double time) {
        // The stored time starts as NaN, which equals nothing, so the first call computes the beat
        // even at time 0. Later calls with the same time return the stored value, which stays
        // between 0 and 1.
        if (!(time == time_)) {
            time_ = time;
            beat_ = 0.5f + 0.5f * float(std::sin(time * 5.0));
        }
        return beat_;
    }

private:
    double time_ = std::numeric_limits<double>::quiet_NaN();
    float beat_ = 0;
};

// A warm ring that breathes around the active clock, so that it is found at a glance whatever
// its size among the others. It only draws; play never reads it.
class ActiveClockMark : public eng::Component {
public:
    ClockControl* clock = nullptr;
    eng::SpriteView* ring = nullptr;
    std::shared_ptr<ClockBeat> clockBeat;
    void onFrame(float) override {
        if (!clock || !ring || !clockBeat) return;
        if (!clock->clockData.isActive) {
            // Out of sight: its breath waits until the clock is active again.
            if (shown_) ring->color = {1.0f, 0.78f, 0.32f, 0.0f};
            // Once the ring has been cleared, later inactive frames write nothing. The flag starts
            // true so that the first inactive frame clears it too.
            shown_ = false;
            return;
        }
        shown_ = true;
        // Unscaled time keeps the breath at the same pace whatever the game's time scale is.
        // Opacity moves between 0.55 and 0.90, and scale between 1 and 1.06.
        float beat = clockBeat->at(world().time().unscaledTime);
        ring->color = {1.0f, 0.78f, 0.32f, 0.55f + 0.35f * beat};
        float k = 1.0f + 0.06f * beat;
        ring->object().setLocalScale({k, k, 1});
    }

private:
    bool shown_ = true;  // the ring's colour may still be lit
};

void registerPlayTemplates(eng::World& w, GameManagerData* data, const Config& cfg) {
    w.registerTemplate("Engine", [](eng::World& world, eng::SceneObject* parent) { return buildTrail(world, parent); });
    // One clock: a 20-unit bubble at scale 1.
    auto beat = std::make_shared<ClockBeat>();
    // The config and the shared beat are captured by value and live as long as the template does.
    // The data pointer is only borrowed, so its object must outlive every use of the template.
    w.registerTemplate("clock", [data, cfg, beat](eng::World& world, eng::SceneObject* parent) {
        eng::SceneObject* clock = world.createObject("clock", parent);
        auto* anim = clock->addComponent<eng::Animator>();
        anim->addClip("start", popClip);
        auto* trigger = clock->addComponent<eng::CircleTrigger>();
        trigger->radius = 10;

        eng::SceneObject* body = world.createObject("mainClock", clock);
        sprite(body, "clock_body", kLayerClocks, 1);
        // The glow hangs from the body and swells with it in the "start" clip. The mark, face and
        // hand hang from the clock itself and keep their size then.
        eng::SceneObject* glow = world.createObject("glow", body);
        sprite(glow, "clock_glow", kLayerClocks, 0);
        eng::SceneObject* mark = world.createObject("activeMark", clock);
        auto* markRing = sprite(mark, "clock_glow", kLayerClocks, 0);
        markRing->color = {1, 1, 1, 0};
        eng::SceneObject* face = world.createObject("face", clock);
        auto* faceSprite = sprite(face, "clock_face", kLayerClocks, 2);
        eng::SceneObject* hand = world.createObject("hand", clock);
        auto* handSprite = sprite(hand, "hand_idle", kLayerClocks, 3);
        // Ink on the white idle face; a clock that has been active keeps its warm hand.
        handSprite->color = {0.09f, 0.16f, 0.32f, 1};
        eng::SceneObject* burst = world.createObject("burst", clock, false);
        sprite(burst, "burst_0", kLayerEffects, 0);
        burst->setLocalScale({40, 40, 1});
        auto* pop = burst->addComponent<BurstParticleDestroy>();
        // The frame names run from burst_0 to burst_7 and are added in playing order.
        for (int f = 0; f < 8; ++f) pop->animationImages.push_back("burst_" + std::to_string(f));
        pop->bubble = clock;
        clock->addComponent<BubbleBurstEffect>()->bubbleBurstParticle = burst;

        auto* cc = clock->addComponent<ClockControl>();
        cc->speed = cfg.clockSpeed;
        cc->randomSpeed = cfg.randomSpeed;
        cc->scaleBegin = cfg.scaleBegin;
        cc->clockData.colorData = data;
        cc->clockData.handSprite = handSprite;
        cc->clockData.intClock = faceSprite;
        cc->clockData.spriteTarget = {"hand_idle", "hand_active"};
        cc->clockData.collider = trigger;
        cc->clockData.glow = glow;
        auto* marker = clock->addComponent<ActiveClockMark>();
        marker->clock = cc;
        marker->ring = markRing;
        marker->clockBeat = beat;
        // At this starting scale the trigger's radius of 10 comes to 0.5 in the parent's units,
        // and the burst's scale of 40 comes to 2.
        clock->setLocalScale({0.05f, 0.05f, 1});
        return clock;
    });
    registerHazardTemplates(w);
}

// The returned struct holds plain pointers to objects created in the world, so it must not be used
// after they are gone.
Playfield buildPlayfield(eng::World& w, GameManagerData* data, const Config& cfg, SoundManager* sounds) {
    Playfield p;
    p.background = w.createObject("playBackground");
    sprite(p.background, "bg_field", kLayerBackground, 0);
    p.background->setLocalScale({1, 1, 1});
    // A soft light breathes over the top of the field.
    eng::SceneObject* light = w.createObject("sunrays", p.background);
    light->setLocalPosition({0, 3.2f, 0});
    light->setLocalScale({1.5f, 1.1f, 1});
    auto* lightSprite = sprite(light, "light_overlay", kLayerBackground, 1);
    lightSprite->color = {1, 1, 1, 0};
    light->addComponent<Sunrays>()->sprite = lightSprite;

    // The container starts inactive, so its components can be filled in below before play shows
    // it.
    p.listClock = w.createObject("ListClock", nullptr, false);
    p.spawn = p.listClock->addComponent<SpawnPoint>();
    p.spawn->deltaCenter = cfg.deltaCenter;
    p.control = p.listClock->addComponent<LevelControl>();
    p.control->timeInLevels = cfg.timeInLevels;
    p.control->gameData = data;
    p.control->soundManager = sounds;
    // This is the name of a template, not an object: it must match the one given in
    // registerPlayTemplates.
    p.control->clock = "clock";

    p.pointObject = w.createObject("Point", nullptr, false);
    sprite(p.pointObject, "point", kLayerPoint, 0);
    p.pointObject->setLocalScale({0.28f, 0.28f, 1});
    auto* trigger = p.pointObject->addComponent<eng::CircleTrigger>();
    trigger->radius = 0.5f;
    auto* body = p.pointObject->addComponent<eng::PhysicsBody>();
    body->type = eng::PhysicsBody::Type::Dynamic;
    p.point = p.pointObject->addComponent<ShotPoint>();
    p.pointObject->addComponent<ShotTrail>()->particle = "Engine";
    p.point->control = p.control;
    p.point->soundManager = sounds;
    p.point->quickShot = cfg.quickShot;
    p.point->longShot = cfg.longShot;
    // This closes the loop, since the point was given the controller above. Both objects must
    // exist before either link is set.
    p.control->point = p.point;

    // Bonus markers float up where a quick or long shot scored.
    auto marker = [&](const char* name, const char* art) {
        eng::SceneObject* m = w.createObject(name);
        auto* s = sprite(m, art, kLayerEffects, 5);
        // The marker is hidden by opacity rather than by being inactive; its clip raises the
        // opacity at the start and brings it back to 0.
        s->color.a = 0;
        m->addComponent<eng::Animator>()->addClip("active", markerClip);
        return m;
    };
    p.quickScore = marker("quickScoreMarker", "bonus_quick");
    p.longScore = marker("longScoreMarker", "bonus_long");
    p.point->quickScore = p.quickScore->getComponent<eng::Animator>();
    p.point->longScore = p.longScore->getComponent<eng::Animator>();
    return p;
}

}  // namespace scene

}  // namespace clockhop
