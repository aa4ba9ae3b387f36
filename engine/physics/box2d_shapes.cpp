/*
 * Turns a trigger's own values and its object's scale into geometry in Box2D units, and puts Box2D
 * shapes back into world position for the sweeps. A trigger that gives no shape comes out as an
 * empty Geometry, with a problem text only when its own values are at fault. The body's position
 * and rotation are not part of that geometry; they enter later, through the transform handed to
 * place(). The envelope functions work on circles alone.
 */
#include "engine/physics/box2d_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/portable_math.h"

namespace eng::physics_detail {

// %g writes at most six significant digits, so the text fits the buffer, "nan" and "inf" included.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

namespace {

// Whether Box2D can take these corners as a polygon without welding them into
// fewer than three: corners apart, and the shape thicker than Box2D's slop.
bool usablePolygon(const std::vector<sweep::Point>& pts) {
    const double slop = b2_linearSlop;
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (std::size_t j = i + 1; j < pts.size(); ++j)
            if (portable::hypot(pts[i].x - pts[j].x, pts[i].y - pts[j].y) <= slop) return false;
    std::vector<sweep::Point> hull = sweep::convexHull(pts);
    if (hull.size() < 3) return false;
    // Twice the area over the longest edge is a triangle's height on that edge. Corners (0,0),
    // (10,0), (5,0.004) lie well apart, yet give 0.04 / 10 = 0.004, under the slop of 0.005, and
    // are refused.
    double longest = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const sweep::Point& a = hull[i];
        const sweep::Point& b = hull[(i + 1) % hull.size()];
        longest = std::max(longest, portable::hypot(b.x - a.x, b.y - a.y));
    }
    return std::fabs(sweep::twiceSignedArea(hull)) / longest > slop;
}

}  // namespace

Geometry shapeOf(const TriggerArea& area, Vec2 scale, std::string& problem) {
    Geometry g;
    // Scales only, and in double; rounding to float waits until the corners are stored.
    auto place = [scale](Vec2 local) {
        return sweep::Point{double(local.x) * scale.x * kScale, double(local.y) * scale.y * kScale};
    };
    if (!finite(area.offset)) {
        problem = "trigger offset is not a number";
        return g;
    }
    if (area.shape() == TriggerArea::Shape::Circle) {
        const auto* c = static_cast<const CircleTrigger*>(&area);
        // Written as !(radius > 0) so that NaN is refused along with zero and negatives.
        if (!(c->radius > 0) || !finite(c->radius)) {
            problem = "circle trigger needs a radius above 0, has " + number(c->radius);
            return g;
        }
        // Radius 0.5 under scale (-2, 0.5) gives 0.5 * 2 * 10 = 10; the sign of a mirroring scale
        // drops out.
        float r = c->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) * kScale;
        // No problem text here: the trigger's own radius has already passed, so the scale is what
        // made the result unusable.
        if (!(r >= kMinRadius) || !finite(r)) return g;
        sweep::Point centre = place(area.offset);
        g.kind = Geometry::Kind::Circle;
        g.count = 1;
        g.points[0] = {float(centre.x), float(centre.y)};
        g.radius = r;
        return g;
    }

    std::vector<Vec2> local;
    if (area.shape() == TriggerArea::Shape::Box) {
        const auto* b = static_cast<const BoxTrigger*>(&area);
        if (!(b->size.x > 0 && b->size.y > 0) || !finite(b->size) || !finite(b->angle)) {
            problem =
                "box trigger needs a width and height above 0, has " + number(b->size.x) + " x " + number(b->size.y);
            return g;
        }
        Vec2 h = b->size * 0.5f;
        // The box is turned before the object's scale applies, so an uneven scale skews it: a 2 x
        // 2 box at 45 degrees under scale (2, 1) becomes a rhombus with corners near (0, -14.1)
        // and (28.3, 0).
        Affine2 turn = Affine2::trs({}, b->angle, {1, 1});
        for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            local.push_back(turn.apply(corner));
    } else {
        const auto* p = static_cast<const PolygonTrigger*>(&area);
        const std::size_t n = p->points.size();
        // This limit also keeps the corner copy at the end inside the fixed array of Geometry.
        if (n < 3 || n > std::size_t(PolygonTrigger::kMaxPoints)) {
            problem = "polygon trigger needs 3 to " + std::to_string(PolygonTrigger::kMaxPoints) + " points, has " +
                      std::to_string(n);
            return g;
        }
        std::vector<sweep::Point> outline;
        for (Vec2 q : p->points) {
            if (!finite(q)) {
                problem = "polygon trigger has a point that is not a number";
                return g;
            }
            outline.push_back({q.x, q.y});
        }
        // Checked in local units, before scaling, so a bad outline is reported whatever the
        // object's scale is.
        if (!sweep::isConvexOutline(outline)) {
            problem = "polygon trigger is not a convex outline (its points must go round once, turning one way)";
            return g;
        }
        local = p->points;
    }

    std::vector<sweep::Point> pts;
    pts.reserve(local.size());
    for (Vec2 q : local) pts.push_back(place(q + area.offset));
    if (!usablePolygon(pts)) return g;
    g.kind = Geometry::Kind::Polygon;
    g.count = int(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) g.points[i] = {float(pts[i].x), float(pts[i].y)};
    g.radius = b2_polygonRadius;
    return g;
}

// Compares and stores in one pass: every value is taken even after an earlier one differed, or the
// next call would compare with stale inputs. A NaN radius never equals itself and so counts as a
// change each time. The kind of shape is not held, so one record must stay with one trigger.
bool ShapeInputs::holdOrTake(const TriggerArea& area, Vec2 objectScale, bool objectPoseOk) {
    // Compared as numbers: what compares equal gives a shape that compares equal.
    bool same = poseOk == objectPoseOk && scale == objectScale && offset == area.offset;
    poseOk = objectPoseOk;
    scale = objectScale;
    offset = area.offset;
    switch (area.shape()) {
        case TriggerArea::Shape::Circle: {
            const float r = static_cast<const CircleTrigger&>(area).radius;
            same = same && radius == r;
            radius = r;
            break;
        }
        case TriggerArea::Shape::Box: {
            const auto& b = static_cast<const BoxTrigger&>(area);
            same = same && size == b.size && angle == b.angle;
            size = b.size;
            angle = b.angle;
            break;
        }
        case TriggerArea::Shape::Polygon: {
            const auto& p = static_cast<const PolygonTrigger&>(area);
            // The list is copied only when it differs, which spares the steady case a vector
            // assignment.
            if (points != p.points) {
                same = false;
                points = p.points;
            }
            break;
        }
    }
    return same;
}

// Circles and polygons come out in one form, points plus a radius around them, so a sweep needs no
// case for either. A circle centred at (1, 0) on a body at (20, 30) turned 90 degrees gives the
// point (20, 31). Other shape types give a count of 0.
Placed place(const b2Shape& shape, const b2Transform& xf) {
    Placed p;
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        b2Vec2 at = b2Mul(xf, c.m_p);
        p.points[0] = {at.x, at.y};
        p.count = 1;
        p.radius = c.m_radius;
    } else if (shape.GetType() == b2Shape::e_polygon) {
        const auto& poly = static_cast<const b2PolygonShape&>(shape);
        for (int i = 0; i < poly.m_count; ++i) {
            b2Vec2 at = b2Mul(xf, poly.m_vertices[i]);
            p.points[i] = {at.x, at.y};
        }
        p.count = poly.m_count;
        p.radius = poly.m_radius;
    }
    return p;
}

// The first test asks that the own circle lie wholly inside the held one, the second that the held
// one not be too loose. With 11.5 held for an own radius of 10, the centre may drift by 1.5, and
// in place the radius may range from about 7.67 to 11.5.
bool envelopeHolds(const b2CircleShape& held, const b2CircleShape& own) {
    const float reach = (own.m_p - held.m_p).Length() + own.m_radius;
    return reach <= held.m_radius && held.m_radius <= own.m_radius * kLooseEnvelope;
}

// The result must pass envelopeHolds at once, which needs kEnvelope between 1 and kLooseEnvelope;
// otherwise the circle would be remade at every check.
void makeEnvelope(b2CircleShape& held, const b2CircleShape& own) {
    held.m_p = own.m_p;
    held.m_radius = own.m_radius * kEnvelope;
}

// Static leaves the switch to share the final return, which also serves any value outside the
// enum.
b2BodyType box2dType(PhysicsBody::Type t) {
    switch (t) {
        case PhysicsBody::Type::Kinematic:
            return b2_kinematicBody;
        case PhysicsBody::Type::Dynamic:
            return b2_dynamicBody;
        case PhysicsBody::Type::Static:
            break;
    }
    return b2_staticBody;
}

}  // namespace eng::physics_detail
