/*
 * Moves a content rectangle behind a viewport, by drag, by glide and by spring. A drag records
 * where the finger and the content started, and each move places the content from those two
 * points; onFrame meanwhile measures the speed the drag gives it. After the release onFrame uses
 * that speed to glide, or springs the content back when it lies past an end. The limits come from
 * ranges(), which works them out from the current layout at each call, so nothing has to be told
 * when sizes change.
 */
#include "engine/ui/ui_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"

namespace eng {

namespace {

float& at(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float at(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far x lies past the range (negative below it).
float overshoot(float x, const UiScroll::Range& r) {
    if (x < r.lo) return x - r.lo;
    if (x > r.hi) return x - r.hi;
    return 0;
}

// The further a finger pulls past the end, the less the content follows it; it never moves
// more than one viewport past the end.
float rubberBand(float over, float view) {
    // With a view of 200, a pull of 100 past the end shows as about 43: 1 - 1 / 1.275 is 0.216,
    // times 200.
    if (view <= 0) return 0;
    float resisted = (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view;
    return over < 0 ? -resisted : resisted;
}

// A critically damped spring toward a target that never passes it.
float springToward(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step went past the target; it then lands exactly there with no speed left, so
    // there is no swing back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

}  // namespace

UiRect* UiScroll::content() const {
    SceneObject* o = contentObject_.get();
    return o ? o->getComponent<UiRect>() : nullptr;
}

void UiScroll::setContent(UiRect* c) {
    contentObject_ = c ? ObjectRef(&c->object()) : ObjectRef();
    dragging_ = false;
    velocity_ = {};
    // Without this the first dragged frame would read the distance between the old and the new
    // content as speed.
    if (c) lastPosition_ = c->localPosition();
}

bool UiScroll::ranges(Range out[2]) const {
    UiRect* c = content();
    if (!c) return false;
    SceneObject* parent = c->object().parent();
    if (!parent) return false;
    UiPlacement view = uiPlacement(object());
    UiPlacement space = uiPlacement(*parent);
    if (!view.canvas || view.canvas != space.canvas || uiCollapsed(space.toCanvas) || uiCollapsed(view.toCanvas))
        return false;
    // The viewport is carried into the space of the content's parent, because the content's
    // position is measured there.
    UiBox v = uiBounds(space.toCanvas.inverse() * view.toCanvas, view.rect);
    Affine2 local;
    UiBox own = uiPlaceChild(c->object(), space.rect, local);
    UiBox box = uiBounds(local, own);
    Vec2 pos{local.tx, local.ty};
    Vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float vMin = at(v.min(), a), vMax = at(v.max(), a);
        float cMin = at(box.min(), a), cMax = at(box.max(), a);
        float p = at(pos, a);
        Range& r = out[a];
        // p - cMin is the fixed distance from the content's near edge to its pivot. For a viewport
        // 0..100 and content 0..300 with p at 0, hi is 0 and lo is -200.
        r.hi = p + vMin - cMin;
        r.lo = p + vMax - cMax;
        r.view = vMax - vMin;
        // Content smaller than the viewport makes lo exceed hi. Both become one point between
        // them: with hi 30, lo 70 and a pivot of 0.5 the content rests at 50, centred.
        if (r.lo > r.hi) r.lo = r.hi = r.hi + (r.lo - r.hi) * at(pivot, a);
    }
    return true;
}

bool UiScroll::pointerInContentSpace(Vec2 px, Vec2& out) const {
    UiRect* c = content();
    SceneObject* parent = c ? c->object().parent() : nullptr;
    if (!parent) return false;
    UiPlacement space = uiPlacement(*parent);
    if (!space.canvas) return false;
    Affine2 m = space.canvas->toPixels() * space.toCanvas;
    if (uiCollapsed(m)) return false;
    out = m.inverse().apply(px);
    return true;
}

void UiScroll::onBeginDrag(const UiPointer& p) {
    UiRect* c = content();
    if (!c || !isActiveAndEnabled()) return;
    // The content follows the finger from where it first came down.
    if (!pointerInContentSpace(p.pressPosition, pointerStart_)) return;
    contentStart_ = c->localPosition();
    lastPosition_ = contentStart_;
    velocity_ = {};
    dragging_ = true;
}

void UiScroll::onDrag(const UiPointer& p) {
    UiRect* c = content();
    if (!dragging_ || !c) return;
    Vec2 local;
    if (!pointerInContentSpace(p.position, local)) return;
    Vec2 pos = c->localPosition();
    // Measured from the start of the press, not added up move by move, so the rubber band's
    // resistance is not applied again to an already resisted position.
    Vec2 target = contentStart_ + (local - pointerStart_);
    Range r[2];
    bool bounded = bounds != UiScrollBounds::Unrestricted && ranges(r);
    for (int a = 0; a < 2; ++a) {
        bool on = a == 0 ? horizontal : vertical;
        if (!on) {
            at(target, a) = at(pos, a);
            continue;
        }
        if (!bounded) continue;
        float over = overshoot(at(target, a), r[a]);
        if (over == 0) continue;
        // Clamped takes off the whole overshoot; Elastic swaps it for the smaller, resisted one.
        if (bounds == UiScrollBounds::Clamped)
            at(target, a) -= over;
        else
            at(target, a) += rubberBand(over, r[a].view) - over;
    }
    if (target != pos) c->setLocalPosition(target);
}

void UiScroll::onEndDrag(const UiPointer&) { dragging_ = false; }

void UiScroll::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void UiScroll::onFrame(float) {
    UiRect* c = content();
    if (!c) return;
    // Unscaled time keeps the view moving while game time is slowed or stopped.
    float dt = world().time().unscaledDeltaTime;
    if (dt <= 0) return;
    Vec2 pos = c->localPosition();
    if (dragging_) {
        // While dragged the speed follows the finger, smoothed over a few frames.
        if (inertia) {
            Vec2 now = (pos - lastPosition_) / dt;
            // At 60 frames a second k is 1/6, so one uneven frame sways the release speed only a
            // little. The cap keeps a long frame from overshooting the measured speed.
            float k = std::min(1.0f, dt * 10);
            velocity_ = velocity_ + (now - velocity_) * k;
        }
        lastPosition_ = pos;
        return;
    }
    Range r[2];
    bool bounded = bounds != UiScrollBounds::Unrestricted && ranges(r);
    Vec2 next = pos;
    for (int a = 0; a < 2; ++a) {
        bool on = a == 0 ? horizontal : vertical;
        float& v = at(velocity_, a);
        if (!on) {
            v = 0;
            continue;
        }
        float x = at(pos, a);
        float over = bounded ? overshoot(x, r[a]) : 0;
        if (bounds == UiScrollBounds::Elastic && over != 0) {
            // The spring takes over v as it is, so a glide that runs past the end flows into the
            // pull back without a jolt.
            float goal = x - over;
            x = springToward(x, goal, v, elasticity, dt);
            if (std::fabs(x - goal) < 0.01f) {
                x = goal;
                v = 0;
            }
        } else if (inertia && v != 0) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, half
            // a second leaves about 0.37 of the speed however many frames it took.
            v *= std::pow(decelerationRate, dt);
            // Decay alone would never reach zero, and the view would never count as at rest below.
            if (std::fabs(v) < 1) v = 0;
            x += v * dt;
        } else {
            v = 0;
        }
        if (bounded && bounds == UiScrollBounds::Clamped) {
            float held = std::clamp(x, r[a].lo, r[a].hi);
            if (held != x) {
                x = held;
                v = 0;
            }
        }
        at(next, a) = x;
    }
    if (next != pos) c->setLocalPosition(next);
    lastPosition_ = next;
    // At rest on a screen scaled away, with its content there too: until the screen is back
    // its frames would change nothing.
    if (next == pos && velocity_ == Vec2{} && object().scaledAway()) {
        const SceneObject* q = &c->object();
        while (q && q != &object()) q = q->parent();
        if (q) skipFramesWhileScaledAway();
    }
}

Vec2 UiScroll::normalizedPosition() const {
    Range r[2];
    UiRect* c = content();
    if (!c || !ranges(r)) return {};
    Vec2 pos = c->localPosition();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float span = r[a].hi - r[a].lo;
        // hi maps to 0 and lo to 1: with hi 0 and lo -200, a position of -50 gives 0.25.
        at(out, a) = span > 1e-4f ? (r[a].hi - at(pos, a)) / span : 0;
    }
    return out;
}

void UiScroll::setAxis(int axis, float n) {
    Range r[2];
    UiRect* c = content();
    if (!c || !ranges(r)) return;
    float span = r[axis].hi - r[axis].lo;
    if (span <= 1e-4f) return;
    Vec2 pos = c->localPosition();
    // n is not limited to 0..1, so a value outside it places the content past an end. The velocity
    // is left alone, and a running glide goes on from the new place.
    at(pos, axis) = r[axis].hi - n * span;
    c->setLocalPosition(pos);
    lastPosition_ = pos;
}

void UiScroll::setNormalizedPosition(Vec2 n) {
    setAxis(0, n.x);
    setAxis(1, n.y);
}

void UiScroll::setHorizontalNormalizedPosition(float n) { setAxis(0, n); }

void UiScroll::setVerticalNormalizedPosition(float n) { setAxis(1, n); }

}  // namespace eng
