#include "scene/level_bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/portable_math.h"
#include "engine/physics/physics.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/keys.h"
#include "scene/game.h"
#include "screens/pause/pause.h"
#include "screens/ui_control.h"

namespace clockhop {

namespace {

using eng::Vec2;

// Room the bot keeps between the shot's edge and anything deadly: still
// parts are passed wide; moving ones are stepped through time along the
// flight, so a little room is enough.
constexpr float kClearance = 0.15f;
constexpr float kMovingClearance = 0.06f;
// A beam counts as on from this long before it comes on until this long after
// it goes off: the frame order and the shot's sweep are not exact.
constexpr float kBeamMargin = 0.1f;
// Steps along the shot's path at which the hazards are looked at.
constexpr float kPathStep = 0.08f;

// Distance along a ray (unit dir) to a circle, or -1 when it misses.
float rayCircle(Vec2 from, Vec2 dir, Vec2 centre, float radius) {
    Vec2 oc = centre - from;
    float along = oc.dot(dir);
    if (along < 0) return -1;
    float d2 = oc.dot(oc) - along * along;
    if (d2 > radius * radius) return -1;
    return along - std::sqrt(radius * radius - d2);
}

float cross(Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; }

float pointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float len2 = d.dot(d);
    float t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + d * t)).length();
}

// Distance from a point to a convex outline (0 inside).
float pointOutline(Vec2 p, const std::vector<Vec2>& k) {
    bool inside = k.size() >= 3;
    float best = 1e9f, sign = 0;
    for (std::size_t i = 0; i < k.size(); ++i) {
        Vec2 a = k[i], b = k[(i + 1) % k.size()];
        float c = cross(b - a, p - a);
        if (c != 0) {
            if (sign == 0) sign = c;
            if (c * sign < 0) inside = false;
        }
        best = std::min(best, pointSegment(p, a, b));
    }
    return inside ? 0 : best;
}

Vec2 rotated(Vec2 v, float deg) {
    eng::portable::SinCos t = eng::portable::sinCosDegrees(deg);
    float c = float(t.cos), s = float(t.sin);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

template <class T>
T* inAncestors(eng::SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

// One deadly trigger area of the level's hazards, where it stands now and how it moves.
struct Part {
    enum class Kind { Still, Turning, Beam };
    Kind kind = Kind::Still;
    std::vector<Vec2> outline;  // world corners; a circle: its centre alone
    float circle = -1;          // the circle's radius, or -1 for an outline
    Vec2 hub{};                 // Turning: the centre it turns about
    float degreesPerSecond = 0;
    const Laser* beam = nullptr;  // Beam: the laser that switches it
};

// The outline of a trigger area in world units.
void outlineOf(const eng::TriggerArea& area, Part& part) {
    eng::Affine2 m = area.object().worldMatrix();
    if (auto* c = dynamic_cast<const eng::CircleTrigger*>(&area)) {
        Vec2 s = area.object().lossyScale();
        part.circle = c->radius * std::max(std::fabs(s.x), std::fabs(s.y));
        part.outline = {m.apply(c->offset)};
        return;
    }
    std::vector<Vec2> local;
    if (auto* b = dynamic_cast<const eng::BoxTrigger*>(&area)) {
        eng::Affine2 box = eng::Affine2::trs(b->offset, b->angle, {1, 1});
        for (Vec2 k : {Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
            local.push_back(box.apply({k.x * b->size.x, k.y * b->size.y}));
    } else if (auto* p = dynamic_cast<const eng::PolygonTrigger*>(&area)) {
        for (Vec2 k : p->points) local.push_back(k + area.offset);
    }
    for (Vec2& k : local) k = m.apply(k);
    part.outline = std::move(local);
}

// Every part named "obstacle" under `from`. A beam is taken whether it is on or
// off now; whether it will be on is the timeline's question.
void collectParts(eng::SceneObject& from, std::vector<Part>& out) {
    if (from.name() == "obstacle") {
        auto* l = inAncestors<Laser>(from.parent());
        bool beam = l && l->laserSprite == &from;
        if (beam || from.activeInHierarchy()) {
            auto* turning = inAncestors<PropellerRotation>(&from);
            for (const auto& c : from.components()) {
                auto* area = dynamic_cast<const eng::TriggerArea*>(c.get());
                if (!area || !area->enabled()) continue;
                Part p;
                outlineOf(*area, p);
                if (beam) {
                    p.kind = Part::Kind::Beam;
                    p.beam = l;
                } else if (turning) {
                    p.kind = Part::Kind::Turning;
                    p.hub = turning->object().position().xy();
                    p.degreesPerSecond = turning->speed;
                }
                out.push_back(std::move(p));
            }
        }
    }
    for (const auto& ch : from.children())
        if (ch->activeSelf() || ch->name() == "obstacle") collectParts(*ch, out);
}

// When a laser's beam will be switched on, frame by frame from now, as the
// laser's own frame hook will step it.
struct BeamTimeline {
    float dt = 1.0f / 60.0f;
    std::vector<bool> on;  // on[k]: after k frames
    bool onAround(float seconds) const {
        int from = std::max(0, int(std::floor((seconds - kBeamMargin) / dt)));
        int to = int(std::ceil((seconds + kBeamMargin) / dt));
        for (int k = from; k <= to; ++k)
            if (on[std::size_t(std::min(k, int(on.size()) - 1))]) return true;
        return false;
    }
};

BeamTimeline timelineOf(const Laser& l, float dt, float horizon) {
    BeamTimeline tl;
    tl.dt = dt;
    float timer = l.timer, alpha = l.alpha;
    bool t = l.t, active = l.laserSprite && l.laserSprite->activeSelf();
    int frames = int(std::ceil((horizon + kBeamMargin) / dt)) + 2;
    tl.on.reserve(std::size_t(frames) + 1);
    tl.on.push_back(active);
    for (int k = 0; k < frames; ++k) {
        timer += dt;
        if (timer > Laser::kPhase) {
            timer = 0;
            t = !t;
        }
        if (t) {
            if (alpha < Laser::kFullOn) alpha += Laser::kFadeStep;
            if (alpha > Laser::kSwitchOn) active = true;
        } else {
            if (alpha > 0) alpha -= Laser::kFadeStep;
            if (alpha <= 0) active = false;
        }
        tl.on.push_back(active);
    }
    return tl;
}

float frameTime(Game& game) {
    float dt = game.world.time().deltaTime;
    return dt > 0 ? dt : 1.0f / 60.0f;
}

float shotSpeed(Game& game) { return 9.0f + float(game.world.settings().getInt(keys::shotSpeed, 0)); }

float pointRadiusOf(Game& game) {
    ShotPoint* point = game.scene.play.point;
    return point ? 0.5f * point->object().lossyScale().x : 0.14f;
}

// Whether a shot from a along the unit direction dir for `length`, fired
// `delay` seconds from now, stays clear of every part as they will stand.
bool passes(Game& game, const std::vector<Part>& parts, Vec2 a, Vec2 dir, float length, float delay) {
    if (parts.empty()) return true;
    const float dt = frameTime(game), speed = shotSpeed(game), pointRadius = pointRadiusOf(game);
    // The tap is taken on the next frame and the shot moves in it.
    const float launch = delay + dt;
    std::vector<BeamTimeline> beams(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].kind == Part::Kind::Beam) beams[i] = timelineOf(*parts[i].beam, dt, launch + length / speed);
    int steps = std::max(1, int(std::ceil(length / kPathStep)));
    for (int s = 0; s <= steps; ++s) {
        float along = length * float(s) / float(steps);
        Vec2 p = a + dir * along;
        float when = launch + along / speed;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Part& part = parts[i];
            Vec2 q = p;
            if (part.kind == Part::Kind::Beam && !beams[i].onAround(when)) continue;
            // A turning part will have turned on by then: turn the shot back instead.
            if (part.kind == Part::Kind::Turning) q = part.hub + rotated(p - part.hub, -part.degreesPerSecond * when);
            float d = part.circle >= 0 ? (q - part.outline[0]).length() - part.circle : pointOutline(q, part.outline);
            if (d < pointRadius + (part.kind == Part::Kind::Still ? kClearance : kMovingClearance)) return false;
        }
    }
    return true;
}

// The hand's direction `lead` seconds from now.
Vec2 handAt(const ClockControl& clock, float lead) {
    Vec2 up = clock.hand()->up();
    return lead == 0 ? up : rotated(up, clock._speed * lead);
}

// The clock a shot fired `lead` from now meets first, how far off its centre
// the path passes (a share of the radius) and how far it flies to its edge.
eng::SceneObject* firstClock(Game& game, float lead, float* offCentre, float* distance) {
    LevelControl* control = game.scene.play.control;
    ClockControl* from = game.scene.play.point->currentClock;
    if (!from || !from->hand()) return nullptr;
    Vec2 o = from->object().position().xy(), dir = handAt(*from, lead);
    eng::SceneObject* best = nullptr;
    float bestAlong = 1e9f;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        Vec2 oc = child->position().xy() - o;
        float along = oc.dot(dir);
        float r = 10.0f * std::fabs(child->lossyScale().x);
        float miss = std::sqrt(std::max(0.0f, oc.dot(oc) - along * along));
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
bool stillThereOnArrival(Game& game, float lead) {
    float off = 1, distance = 0;
    eng::SceneObject* target = firstClock(game, lead, &off, &distance);
    if (!target) return false;
    float flight = lead + std::max(0.0f, distance) / shotSpeed(game) + 0.1f;
    // Step the modifier on through the wait and the flight, as its frame hook will.
    int steps = int(std::ceil(flight / BubbleFade::kStepTime)) + 1;
    if (auto* fade = target->getComponent<BubbleFade>()) {
        if (auto* trigger = target->getComponent<eng::CircleTrigger>(); lead == 0 && trigger && !trigger->enabled())
            return false;
        float alpha = fade->alpha, least = 1;
        bool up = fade->up;
        // From a little before the shot is due until it is there, the clock must stay hittable.
        int from = std::max(0, steps - 8);
        for (int i = 1; i <= steps; ++i) {
            if (up) {
                alpha += fade->speed;
                if (alpha >= 1) up = false;
            } else {
                alpha -= fade->speed;
                if (alpha <= 0) up = true;
            }
            if (i > from) least = std::min(least, alpha);
        }
        if (least < BubbleFade::kHittable + 0.08f) return false;
    }
    if (auto* pulse = target->getComponent<BubblePulse>(); pulse && pulse->started()) {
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

Aim aimNow(Game& game) { return aimAt(game, {}); }

Aim aimAt(Game& game, const ShotPlan& plan) {
    LevelControl* control = game.scene.play.control;
    ShotPoint* point = game.scene.play.point;
    if (!control || !point || !control->object().activeInHierarchy()) return Aim::NotReady;
    bool paused = game.scene.pauseToggle && game.scene.pauseToggle->p;
    if (point->object().activeSelf() || paused || game.world.time().timeScale == 0) return Aim::NotReady;
    if (game.scene.ui && (!game.scene.shoot || !game.scene.shoot->activeInHierarchy())) return Aim::NotReady;
    ClockControl* from = point->currentClock;
    if (!from || !from->hand()) return Aim::NotReady;
    Vec2 origin = from->object().position().xy();
    Vec2 dir = handAt(*from, plan.lead);
    const auto& cam = game.world.camera();
    float halfH = cam.orthographicSize, halfW = cam.halfWidth();
    // How far the shot flies before it leaves the screen.
    float exit = 1e9f;
    if (dir.x != 0) exit = std::min(exit, ((dir.x > 0 ? halfW : -halfW) - origin.x) / dir.x);
    if (dir.y != 0) exit = std::min(exit, ((dir.y > 0 ? halfH : -halfH) - origin.y) / dir.y);
    float pointRadius = pointRadiusOf(game);
    float best = -1;
    bool grazes = false;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        float radius = 10.0f * std::fabs(child->lossyScale().x) + pointRadius;
        float d = rayCircle(origin, dir, child->position().xy(), radius * plan.aimShare);
        float nearMiss = rayCircle(origin, dir, child->position().xy(), radius * 1.6f);
        if (d >= 0 && d < exit && (best < 0 || d < best)) best = d;
        if (nearMiss >= 0 && nearMiss < exit) grazes = true;
    }
    // A shot that meets a hazard first is lost, whatever lies behind it.
    float reach = best >= 0 ? best : std::min(exit, 1e4f);
    std::vector<Part> parts;
    collectParts(game.world.root(), parts);
    if (!passes(game, parts, origin, dir, reach, plan.lead)) return Aim::Away;
    if (best >= 0) return Aim::Clock;
    return grazes ? Aim::Unsure : Aim::Away;
}

bool perfectWouldFire(Game& game, float lead) {
    ShotPoint* point = game.scene.play.point;
    if (!point || point->object().activeSelf()) return false;
    return stillThereOnArrival(game, lead) && aimAt(game, {lead, 0.9f}) == Aim::Clock;
}

eng::SceneObject* nextInLine(Game& game, float* seconds) {
    LevelControl* control = game.scene.play.control;
    ShotPoint* point = game.scene.play.point;
    if (!control || !point || point->object().activeSelf()) return nullptr;
    ClockControl* from = point->currentClock;
    if (!from || !from->hand() || from->_speed == 0) return nullptr;
    Vec2 o = from->object().position().xy(), up = from->hand()->up();
    float hand = float(eng::portable::atan2(up.y, up.x)) * eng::kRadToDeg;
    eng::SceneObject* best = nullptr;
    float soonest = 1e9f;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        Vec2 oc = child->position().xy() - o;
        float towards = float(eng::portable::atan2(oc.y, oc.x)) * eng::kRadToDeg;
        float turn = std::fmod((towards - hand) * (from->_speed > 0 ? 1.0f : -1.0f) + 720.0f, 360.0f);
        float t = turn / std::fabs(from->_speed);
        if (t < soonest) soonest = t, best = child.get();
    }
    if (best) *seconds = soonest;
    return best;
}

bool pathPasses(Game& game, Vec2 from, Vec2 to, float delay) {
    std::vector<Part> parts;
    collectParts(game.world.root(), parts);
    Vec2 d = to - from;
    float length = d.length();
    if (length <= 0) return true;
    return passes(game, parts, from, d * (1.0f / length), length, delay);
}

}  // namespace clockhop
