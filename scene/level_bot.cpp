#include "scene/level_bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/physics.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/keys.h"
#include "scene/game.h"
#include "screens/pause/pause.h"
#include "screens/ui_control.h"

namespace {

// Distance along a ray (unit dir) to a circle, or -1 when it misses.
float rayCircle(eng::Vec2 from, eng::Vec2 dir, eng::Vec2 centre, float radius) {
    eng::Vec2 oc = centre - from;
    float along = oc.dot(dir);
    if (along < 0) return -1;
    float d2 = oc.dot(oc) - along * along;
    if (d2 > radius * radius) return -1;
    return along - std::sqrt(radius * radius - d2);
}

// ---- what stands in the shot's way ----

struct Segment {
    eng::Vec2 a, b;
};

float cross(eng::Vec2 u, eng::Vec2 v) { return u.x * v.y - u.y * v.x; }

float pointSegment(eng::Vec2 p, Segment s) {
    eng::Vec2 d = s.b - s.a;
    float len2 = d.x * d.x + d.y * d.y;
    float t = len2 > 0 ? std::clamp(((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (s.a + d * t)).length();
}

float segmentSegment(Segment s, Segment o) {
    eng::Vec2 r = s.b - s.a, q = o.b - o.a;
    float den = cross(r, q);
    if (den != 0) {
        float t = cross(o.a - s.a, q) / den, u = cross(o.a - s.a, r) / den;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
    }
    return std::min({pointSegment(s.a, o), pointSegment(s.b, o), pointSegment(o.a, s), pointSegment(o.b, s)});
}

// The shot's path comes within `clearance` of a convex outline (world corners).
bool pathMeetsOutline(Segment path, const std::vector<eng::Vec2>& corners, float clearance) {
    for (std::size_t i = 0; i < corners.size(); ++i)
        if (segmentSegment(path, {corners[i], corners[(i + 1) % corners.size()]}) < clearance) return true;
    return false;
}

// The outline of a trigger area in world units; a circle comes back as its centre
// with its radius.
std::vector<eng::Vec2> outlineOf(const eng::TriggerArea& area, float* circleRadius) {
    eng::Affine2 m = area.object().worldMatrix();
    *circleRadius = -1;
    if (auto* c = dynamic_cast<const eng::CircleTrigger*>(&area)) {
        eng::Vec2 s = area.object().lossyScale();
        *circleRadius = c->radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return {m.apply(c->offset)};
    }
    std::vector<eng::Vec2> local;
    if (auto* b = dynamic_cast<const eng::BoxTrigger*>(&area)) {
        eng::Affine2 box = eng::Affine2::trs(b->offset, b->angle, {1, 1});
        for (eng::Vec2 k : {eng::Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
            local.push_back(box.apply({k.x * b->size.x, k.y * b->size.y}));
    } else if (auto* p = dynamic_cast<const eng::PolygonTrigger*>(&area)) {
        for (eng::Vec2 k : p->points) local.push_back(k + area.offset);
    }
    for (eng::Vec2& k : local) k = m.apply(k);
    return local;
}

template <class T>
T* inAncestors(eng::SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

// A beam counts while it is on, fading, or due to come on within a second:
// the shot may still be on its way then.
bool beamCounts(eng::SceneObject& beam) {
    auto* l = inAncestors<laser>(beam.parent());
    if (!l || l->laserSprite != &beam) return beam.activeInHierarchy();
    return beam.activeSelf() || l->t || l->timer > laser::kPhase - 1.0f;
}

// Anything named "obstacle" that the shot would touch before `length`.
bool obstacleInTheWay(eng::SceneObject& from, Segment path, float clearance) {
    if (from.name() == "obstacle" && (from.activeInHierarchy() || beamCounts(from))) {
        auto* turning = inAncestors<propellerRotation>(&from);
        for (const auto& c : from.components()) {
            auto* area = dynamic_cast<const eng::TriggerArea*>(c.get());
            if (!area || !area->enabled()) continue;
            float radius = 0;
            std::vector<eng::Vec2> outline = outlineOf(*area, &radius);
            if (turning) {
                // A turning part may be anywhere on its circle by the time the shot is there.
                eng::Vec2 hub = turning->object().position().xy();
                float reach = 0;
                for (eng::Vec2 k : outline) reach = std::max(reach, (k - hub).length() + std::max(radius, 0.0f));
                if (pointSegment(hub, path) < reach + clearance) return true;
            } else if (radius >= 0) {
                if (pointSegment(outline[0], path) < radius + clearance) return true;
            } else if (pathMeetsOutline(path, outline, clearance)) {
                return true;
            }
        }
    }
    for (const auto& ch : from.children())
        if ((ch->activeSelf() || ch->name() == "obstacle") && obstacleInTheWay(*ch, path, clearance)) return true;
    return false;
}

// The clock a shot fired now meets first, and how far off its centre the
// path passes (as a share of the radius); nullptr when it meets none.
eng::SceneObject* firstClock(Game& game, float* offCentre, float* distance) {
    LevelControl* control = game.scene.play.control;
    Pont* point = game.scene.play.point;
    ClockControl* from = point->currenClock;
    if (!from || !from->hand()) return nullptr;
    eng::Vec2 o = from->object().position().xy(), dir = from->hand()->up();
    eng::SceneObject* best = nullptr;
    float bestAlong = 1e9f;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        eng::Vec2 oc = child->position().xy() - o;
        float along = oc.x * dir.x + oc.y * dir.y;
        float r = 10.0f * std::fabs(child->lossyScale().x);
        float miss = std::sqrt(std::max(0.0f, oc.x * oc.x + oc.y * oc.y - along * along));
        if (along > 0 && miss < r && along < bestAlong) {
            bestAlong = along;
            best = child.get();
            *offCentre = r > 0 ? miss / r : 1;
            *distance = along - r;
        }
    }
    return best;
}

// Whether the clock the shot would meet is still solid and large enough when
// the shot gets there: a fading clock may be passing through, a pulsing one shrinking.
bool stillThereOnArrival(Game& game) {
    float off = 1, distance = 0;
    eng::SceneObject* target = firstClock(game, &off, &distance);
    if (!target) return false;
    // The point takes its speed when it is fired: 9 units a second and the upgrade.
    float speed = 9.0f + float(game.world.settings().getInt(keys::bullSpeed, 0));
    float flight = std::max(0.0f, distance) / speed + 0.1f;
    // Step the modifier on through the flight, as its frame hook will.
    int steps = int(std::ceil(flight / bubbleDisappear::kStepTime)) + 1;
    if (auto* fade = target->getComponent<bubbleDisappear>()) {
        if (auto* trigger = target->getComponent<eng::CircleTrigger>(); trigger && !trigger->enabled()) return false;
        float alpha = fade->alpha, least = alpha;
        bool up = fade->up;
        // From a little before the shot is due until it is there, the clock must stay hittable.
        int from = std::max(0, steps - 8);
        least = 1;
        for (int i = 0; i<steps; ++i, least = i> from ? std::min(least, alpha) : least) {
            if (up) {
                alpha += fade->speed;
                if (alpha >= 1) up = false;
            } else {
                alpha -= fade->speed;
                if (alpha <= 0) up = true;
            }
        }
        if (std::min(least, alpha) < bubbleDisappear::kHittable + 0.08f) return false;
    }
    if (auto* pulse = target->getComponent<bubbleScaleUpDown>(); pulse && pulse->started()) {
        float scaler = pulse->scaler, least = scaler;
        bool up = pulse->up;
        for (int i = 0; i < steps; ++i) {
            if (up) {
                scaler += pulse->speed;
                if (scaler >= pulse->startX) up = false;
            } else {
                scaler -= pulse->speed;
                if (scaler <= pulse->startX * 0.5f) up = true;
            }
            least = std::min(least, scaler);
        }
        if (off > 0.8f * least / std::max(pulse->scaler, 1e-4f)) return false;
    }
    return true;
}

}  // namespace

Aim aimNow(Game& game) {
    LevelControl* control = game.scene.play.control;
    Pont* point = game.scene.play.point;
    if (!control || !point || !control->object().activeInHierarchy()) return Aim::NotReady;
    bool paused = game.scene.pauseToggle && game.scene.pauseToggle->p;
    if (point->object().activeSelf() || paused || game.world.time().timeScale == 0) return Aim::NotReady;
    if (game.scene.ui && (!game.scene.shoot || !game.scene.shoot->activeInHierarchy())) return Aim::NotReady;
    ClockControl* from = point->currenClock;
    if (!from || !from->hand()) return Aim::NotReady;
    eng::Vec2 origin = from->object().position().xy();
    eng::Vec2 dir = from->hand()->up();
    const auto& cam = game.world.camera();
    float halfH = cam.orthographicSize, halfW = cam.halfWidth();
    // How far the shot flies before it leaves the screen.
    float exit = 1e9f;
    if (dir.x != 0) exit = std::min(exit, ((dir.x > 0 ? halfW : -halfW) - origin.x) / dir.x);
    if (dir.y != 0) exit = std::min(exit, ((dir.y > 0 ? halfH : -halfH) - origin.y) / dir.y);
    float pointRadius = 0.5f * point->object().lossyScale().x;
    float best = -1;
    bool grazes = false;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        float radius = 10.0f * std::fabs(child->lossyScale().x) + pointRadius;
        float d = rayCircle(origin, dir, child->position().xy(), radius * 0.9f);
        float nearMiss = rayCircle(origin, dir, child->position().xy(), radius * 1.6f);
        if (d >= 0 && d < exit && (best < 0 || d < best)) best = d;
        if (nearMiss >= 0 && nearMiss < exit) grazes = true;
    }
    // A shot that meets an obstacle first is lost, whatever lies behind it.
    float reach = best >= 0 ? best : std::min(exit, 1e4f);
    if (obstacleInTheWay(game.world.root(), {origin, origin + dir * reach}, pointRadius + 0.15f)) return Aim::Away;
    if (best >= 0) return Aim::Clock;
    return grazes ? Aim::Unsure : Aim::Away;
}

bool perfectWouldFire(Game& game) {
    // The cheap look along the hand first: the full question (which walks the
    // scene for obstacles) only when the hand points at a clock at all.
    if (game.scene.play.point->object().activeSelf()) return false;
    return stillThereOnArrival(game) && aimNow(game) == Aim::Clock;
}
