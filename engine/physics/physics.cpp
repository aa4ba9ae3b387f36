#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/physics/sweep.h"

namespace eng {

namespace {

// Box2D is tuned for shapes of about 0.1 to 10 of its units; the game's shapes
// are 0.05 to 2 world units across, so Box2D works at ten units per world unit.
// Its polygons carry a skin of 0.01 of its units: 0.001 world units.
constexpr float kScale = 10.0f;
// A dynamic object found further than this from where physics left it was
// moved by game code (a teleport); closer than this is rounding.
constexpr float kTeleportTolerance = 1e-4f;
// Circles smaller than this (Box2D units) are taken as scaled away to nothing.
constexpr float kMinRadius = 1e-5f;
// Box2D's broad phase holds a circle a little larger than the trigger, so that
// a clock that pulses does not move its proxy in Box2D's tree every step: the
// held circle is made this much larger than the trigger when it has to change,
// and changes only when the trigger outgrows it or shrinks below 1/kLooseEnvelope
// of it. Whether two triggers touch is always asked of their own shapes.
constexpr float kEnvelope = 1.15f;
constexpr float kLooseEnvelope = 1.5f;

b2Vec2 toB2(Vec2 v) { return {v.x * kScale, v.y * kScale}; }
bool finite(float v) { return std::isfinite(v); }
bool finite(Vec2 v) { return finite(v.x) && finite(v.y); }

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// A trigger's shape in its body's frame, in Box2D units: the centre of a
// circle, or the corners of a polygon.
struct Geometry {
    enum class Kind { None, Circle, Polygon };
    Kind kind = Kind::None;
    std::array<b2Vec2, b2_maxPolygonVertices> points{};
    int count = 0;
    float radius = 0;

    bool operator==(const Geometry& o) const {
        if (kind != o.kind || count != o.count || radius != o.radius) return false;
        for (int i = 0; i < count; ++i)
            if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
        return true;
    }
};

// Whether Box2D can take these corners as a polygon without welding them into
// fewer than three: corners apart, and the shape thicker than Box2D's slop.
bool usablePolygon(const std::vector<sweep::Point>& pts) {
    const double slop = b2_linearSlop;
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (std::size_t j = i + 1; j < pts.size(); ++j)
            if (std::hypot(pts[i].x - pts[j].x, pts[i].y - pts[j].y) <= slop) return false;
    std::vector<sweep::Point> hull = sweep::convexHull(pts);
    if (hull.size() < 3) return false;
    double longest = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const sweep::Point& a = hull[i];
        const sweep::Point& b = hull[(i + 1) % hull.size()];
        longest = std::max(longest, std::hypot(b.x - a.x, b.y - a.y));
    }
    return std::fabs(sweep::twiceSignedArea(hull)) / longest > slop;
}

// The shape of a trigger on an object of the given lossy scale. A fault in the
// trigger's own values goes to `problem`; a shape that the scale squashes to
// nothing is just no shape.
Geometry shapeOf(const TriggerArea& area, Vec2 scale, std::string& problem) {
    Geometry g;
    auto place = [scale](Vec2 local) {
        return sweep::Point{double(local.x) * scale.x * kScale, double(local.y) * scale.y * kScale};
    };
    if (!finite(area.offset)) {
        problem = "trigger offset is not a number";
        return g;
    }
    if (area.shape() == TriggerArea::Shape::Circle) {
        const auto* c = static_cast<const CircleTrigger*>(&area);
        if (!(c->radius > 0) || !finite(c->radius)) {
            problem = "circle trigger needs a radius above 0, has " + number(c->radius);
            return g;
        }
        float r = c->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) * kScale;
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
        Affine2 turn = Affine2::trs({}, b->angle, {1, 1});
        for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            local.push_back(turn.apply(corner));
    } else {
        const auto* p = static_cast<const PolygonTrigger*>(&area);
        const std::size_t n = p->points.size();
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

// A fixture's shape placed in the world: its points and radius, for the sweeps.
struct Placed {
    std::array<sweep::Point, b2_maxPolygonVertices> points{};
    int count = 0;
    double radius = 0;
    std::span<const sweep::Point> span() const { return {points.data(), std::size_t(count)}; }
    void shift(sweep::Point d) {
        for (int i = 0; i < count; ++i) points[i] = {points[i].x + d.x, points[i].y + d.y};
    }
};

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

struct Collect : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;
PairKey keyOf(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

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

}  // namespace

// ---- components -----------------------------------------------------------

TriggerArea::TriggerArea(Shape shape) : PhysicsPart(false), shape_(shape) {}

void TriggerArea::onDisable() { ++disables_; }

void PhysicsBody::moveTo(Vec2 worldPosition) {
    object().setPosition({worldPosition, object().position().z});
    sweepMove_ = true;
}

// ---- the system -------------------------------------------------------------

namespace {

struct BodyRec;

// One trigger area as Box2D holds it. A disable, or the trigger going, ends the
// record; a new one gets a new id, so contacts keyed by id begin again.
struct FixtureRec {
    std::uint64_t id = 0;
    std::uint64_t serial = 0;     // the trigger's
    std::uint32_t disables = 0;   // the trigger's disable count when this record began
    TriggerArea* area = nullptr;  // looked at only while the trigger is seen in the scene
    BodyRec* owner = nullptr;
    Geometry geometry;
    b2Fixture* fixture = nullptr;  // none while the shape is squashed to nothing
    // The trigger's own shape, which contacts and sweeps are tested with; a
    // circle's fixture holds a larger one (kEnvelope).
    b2CircleShape circle;
    b2PolygonShape polygon;
    const b2Shape& shape() const {
        if (geometry.kind == Geometry::Kind::Circle) return circle;
        return polygon;
    }
    void setShape(const Geometry& g) {
        if (g.kind == Geometry::Kind::Circle) {
            circle.m_p = g.points[0];
            circle.m_radius = g.radius;
        } else if (g.kind == Geometry::Kind::Polygon) {
            polygon.Set(g.points.data(), g.count);
        }
    }
};

// Whether a circle's fixture, holding `held`, still serves for the trigger's `own` circle.
bool envelopeHolds(const b2CircleShape& held, const b2CircleShape& own) {
    const float reach = (own.m_p - held.m_p).Length() + own.m_radius;
    return reach <= held.m_radius && held.m_radius <= own.m_radius * kLooseEnvelope;
}

void makeEnvelope(b2CircleShape& held, const b2CircleShape& own) {
    held.m_p = own.m_p;
    held.m_radius = own.m_radius * kEnvelope;
}

// One scene object that has active trigger areas or an active body.
struct BodyRec {
    std::uint64_t id = 0;
    SceneObject* object = nullptr;
    ObjectRef ref;
    b2Body* body = nullptr;
    PhysicsBody::Type type = PhysicsBody::Type::Static;
    PhysicsBody* mover = nullptr;  // this pass's active body component, if any
    std::vector<std::unique_ptr<FixtureRec>> fixtures;
    std::size_t order = 0;  // place in hierarchy order
    bool seen = false;
    bool poseOk = true;
    bool warnedPose = false;
    // Where physics last left a dynamic object.
    bool placed = false;
    Vec2 lastWorld{};
    Vec3 lastLocal{};
    b2Vec2 delta{0, 0};  // this step's movement, Box2D units
};

struct Candidate {
    double t = 0;
    FixtureRec* mover = nullptr;
    FixtureRec* other = nullptr;
};

struct Report {
    ObjectRef a, b;
    TriggerArea* areaA = nullptr;
    TriggerArea* areaB = nullptr;
};

}  // namespace

struct PhysicsSystem::Impl {
    World* world = nullptr;
    bool warnedOtherWorld = false;
    bool warnedNoWorld = false;
    b2World box2d{b2Vec2(0, 0)};
    std::unordered_map<const SceneObject*, std::unique_ptr<BodyRec>> bodies;
    std::vector<BodyRec*> order;  // hierarchy order, as of the last pass
    // Fixture pairs touching at the end of the last step -> their object pair.
    std::map<PairKey, PairKey> touching;
    std::unordered_set<std::uint64_t> dead;  // fixture ids gone since the last prune
    std::uint64_t nextId = 1;
    std::uint64_t nextSerial = 1;
    std::size_t fixtureCount = 0;
    std::vector<TriggerArea*> scratchAreas;
    std::vector<BodyRec*> scratchOrder;

    Impl() {
        box2d.SetAllowSleeping(false);
        box2d.SetContinuousPhysics(false);
    }

    void warn(const std::string& line) {
        if (world) world->log().warn(line);
    }

    bool haveWorld() {
        if (world) return true;
        if (!warnedNoWorld) {
            warnedNoWorld = true;
            std::fprintf(stderr,
                         "warning: physics was asked before it knew its world; give the world to the "
                         "PhysicsSystem constructor\n");
        }
        return false;
    }

    static FixtureRec* recordOf(b2Fixture* f) {
        if (!f) return nullptr;
        // Box2D keeps a fixture's user data as an integer wide enough for a pointer.
        return reinterpret_cast<FixtureRec*>(f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
    }

    void setPose(BodyRec& r, Vec2 position, float degrees) {
        b2Vec2 p = toB2(position);
        float a = degrees * kDegToRad;
        const b2Vec2& now = r.body->GetPosition();
        if (now.x != p.x || now.y != p.y || r.body->GetAngle() != a) r.body->SetTransform(p, a);
    }

    void dropFixture(BodyRec& r, FixtureRec& f) {
        if (f.fixture) {
            r.body->DestroyFixture(f.fixture);
            f.fixture = nullptr;
            --fixtureCount;
        }
        dead.insert(f.id);
    }

    void clearBody(BodyRec& r) {
        for (auto& f : r.fixtures) dropFixture(r, *f);
        r.fixtures.clear();
        if (r.body) box2d.DestroyBody(r.body);
        r.body = nullptr;
    }

    void dropBody(const SceneObject* key) {
        auto it = bodies.find(key);
        if (it == bodies.end()) return;
        clearBody(*it->second);
        bodies.erase(it);
    }

    void prune() {
        if (dead.empty()) return;
        for (auto it = touching.begin(); it != touching.end();) {
            if (dead.count(it->first.first) || dead.count(it->first.second))
                it = touching.erase(it);
            else
                ++it;
        }
        dead.clear();
    }

    BodyRec& recordFor(SceneObject& o) {
        auto& slot = bodies[&o];
        if (slot && slot->ref.get() != &o) {
            // An object freed without word, and a new one at its address: start
            // afresh in the same record (the last pass's order still points at it).
            clearBody(*slot);
            *slot = BodyRec{};
        }
        if (!slot) slot = std::make_unique<BodyRec>();
        if (slot->id == 0) {
            slot->id = nextId++;
            slot->object = &o;
            slot->ref = ObjectRef(&o);
        }
        return *slot;
    }

    // Gives the fixture the trigger's shape as it is now. A shape of the same
    // kind is changed where it stands (a pulsing clock only changes its size);
    // returns true then, and the body's fixtures must be placed again.
    bool reshape(BodyRec& r, FixtureRec& f, TriggerArea& area, Vec2 scale) {
        std::string problem;
        Geometry g = r.poseOk ? shapeOf(area, scale, problem) : Geometry{};
        if (!problem.empty()) {
            if (!area.warned_) warn("'" + r.object->name() + "': " + problem + "; it touches nothing");
            area.warned_ = true;
        } else {
            area.warned_ = false;
        }
        if (g == f.geometry) return false;
        if (f.fixture && g.kind == f.geometry.kind && g.count == f.geometry.count) {
            f.geometry = g;
            f.setShape(g);
            b2Shape* held = f.fixture->GetShape();
            if (g.kind == Geometry::Kind::Circle) {
                auto* circle = static_cast<b2CircleShape*>(held);
                if (envelopeHolds(*circle, f.circle)) return false;
                makeEnvelope(*circle, f.circle);
            } else {
                *static_cast<b2PolygonShape*>(held) = f.polygon;
            }
            return true;
        }
        makeFixture(r, f, g);
        return false;
    }

    // A new Box2D fixture for the record, in place of the one it had.
    void makeFixture(BodyRec& r, FixtureRec& f, const Geometry& g) {
        if (f.fixture) {
            r.body->DestroyFixture(f.fixture);
            f.fixture = nullptr;
            --fixtureCount;
        }
        f.geometry = g;
        if (g.kind == Geometry::Kind::None) return;
        f.setShape(g);
        b2CircleShape held;
        b2FixtureDef def;
        if (g.kind == Geometry::Kind::Circle) {
            makeEnvelope(held, f.circle);
            def.shape = &held;
        } else {
            def.shape = &f.polygon;
        }
        def.isSensor = true;
        def.density = 0;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&f);
        f.fixture = r.body->CreateFixture(&def);
        ++fixtureCount;
    }

    // Pairs the body's fixture records with its trigger areas of this pass (a
    // new record for a new trigger, or one disabled since) and brings their
    // shapes up to date. Returns true when a shape changed where it stands.
    bool matchFixtures(BodyRec& r, Vec2 scale) {
        bool same = r.fixtures.size() == scratchAreas.size();
        for (std::size_t i = 0; same && i < scratchAreas.size(); ++i)
            same = r.fixtures[i]->serial == scratchAreas[i]->serial_ &&
                   r.fixtures[i]->disables == scratchAreas[i]->disables_;
        bool reshaped = false;
        if (same) {
            for (std::size_t i = 0; i < scratchAreas.size(); ++i) {
                r.fixtures[i]->area = scratchAreas[i];
                reshaped = reshape(r, *r.fixtures[i], *scratchAreas[i], scale) || reshaped;
            }
            return reshaped;
        }
        std::vector<std::unique_ptr<FixtureRec>> kept;
        kept.reserve(scratchAreas.size());
        for (TriggerArea* area : scratchAreas) {
            std::unique_ptr<FixtureRec> f;
            for (auto& old : r.fixtures)
                if (old && old->serial == area->serial_ && old->disables == area->disables_) {
                    f = std::move(old);
                    break;
                }
            if (!f) {
                f = std::make_unique<FixtureRec>();
                f->id = nextId++;
                f->serial = area->serial_;
                f->disables = area->disables_;
                f->owner = &r;
            }
            f->area = area;
            reshaped = reshape(r, *f, *area, scale) || reshaped;
            kept.push_back(std::move(f));
        }
        for (auto& old : r.fixtures)
            if (old) dropFixture(r, *old);
        r.fixtures = std::move(kept);
        return reshaped;
    }

    // One object with enabled trigger areas or a body: its parts, as the
    // world lists them.
    void visit(SceneObject& o, std::span<Component* const> parts, std::vector<BodyRec*>& next) {
        scratchAreas.clear();
        PhysicsBody* mover = nullptr;
        for (Component* c : parts) {
            auto* part = static_cast<PhysicsPart*>(c);
            if (!part->isBody()) {
                auto* area = static_cast<TriggerArea*>(part);
                // A trigger gets its number when the system first sees it, so that
                // a new one at the address of one gone is never taken for it.
                if (area->serial_ == 0) area->serial_ = nextSerial++;
                scratchAreas.push_back(area);
            } else if (!mover)
                mover = static_cast<PhysicsBody*>(part);
        }

        BodyRec& r = recordFor(o);
        r.seen = true;
        r.order = next.size();
        next.push_back(&r);
        r.mover = mover;

        Vec2 position = o.position().xy();
        float degrees = o.rotation();
        Vec2 scale = o.lossyScale();
        r.poseOk = finite(position) && finite(degrees) && finite(scale);
        if (!r.poseOk && !r.warnedPose)
            warn("'" + o.name() +
                 "' has a position, rotation or scale that is not a "
                 "number; its triggers touch nothing until it has one");
        r.warnedPose = !r.poseOk;

        PhysicsBody::Type type = mover ? mover->type : PhysicsBody::Type::Static;
        if (!r.body) {
            b2BodyDef def;
            def.type = box2dType(type);
            if (r.poseOk) {
                def.position = toB2(position);
                def.angle = degrees * kDegToRad;
            }
            def.allowSleep = false;
            def.gravityScale = 0;
            r.body = box2d.CreateBody(&def);
            r.type = type;
            r.placed = false;
        } else if (type != r.type) {
            r.body->SetType(box2dType(type));
            // Have Box2D look for this body's contacts again at the next collide.
            r.body->SetTransform(r.body->GetPosition(), r.body->GetAngle());
            r.type = type;
            r.placed = false;
        }
        if (r.poseOk) setPose(r, position, degrees);
        // A shape changed in place is put into Box2D's broad phase again by
        // placing its body where it is.
        if (matchFixtures(r, scale)) r.body->SetTransform(r.body->GetPosition(), r.body->GetAngle());
    }

    static bool goingAway(const SceneObject& o) {
        for (const SceneObject* q = &o; q; q = q->parent())
            if (q->destroyed()) return true;
        return false;
    }

    // Brings Box2D in line with the scene as it is now: bodies and fixtures for
    // every active trigger and body, none for the rest, poses and shapes as the
    // objects have them.
    void sync() {
        for (BodyRec* r : order) r->seen = false;
        std::vector<BodyRec*>& next = scratchOrder;
        next.clear();
        // The world lists the parts in hierarchy order, so one object's parts
        // stand together; those below an object that is being destroyed are out.
        const std::vector<Component*>& parts = world->followedComponents();
        for (std::size_t i = 0; i < parts.size();) {
            SceneObject& o = parts[i]->object();
            std::size_t j = i + 1;
            while (j < parts.size() && &parts[j]->object() == &o) ++j;
            if (!goingAway(o)) visit(o, std::span<Component* const>(parts.data() + i, j - i), next);
            i = j;
        }
        for (BodyRec* r : order)
            if (!r->seen) dropBody(r->object);
        std::swap(order, next);
        prune();
    }

    // Moves kinematic and dynamic bodies by their velocities; a dynamic one from
    // where physics left it, unless game code moved it since.
    bool move(float dt) {
        bool anyMoved = false;
        for (BodyRec* r : order) {
            r->delta = {0, 0};
            if (!r->mover) continue;
            PhysicsBody& m = *r->mover;
            const bool swept = std::exchange(m.sweepMove_, false);
            if (r->type == PhysicsBody::Type::Static || !r->poseOk) continue;
            SceneObject& o = *r->object;

            if (m.angularVelocity != 0 && finite(m.angularVelocity)) {
                o.rotateZ(m.angularVelocity * dt);
                anyMoved = true;
            }
            const Vec2 here = o.position().xy();
            Vec2 start = here;
            Vec2 from = here;  // where the velocity takes it on from
            if (r->type == PhysicsBody::Type::Dynamic && r->placed) {
                const bool stayed =
                    o.localPosition() == r->lastLocal && (here - r->lastWorld).length() <= kTeleportTolerance;
                if (stayed || swept) start = r->lastWorld;
                if (stayed) from = r->lastWorld;
            }
            Vec2 end = from + m.velocity * dt;
            if (!finite(end)) {
                if (!r->warnedPose) warn("'" + o.name() + "' has a velocity that is not a number; it stays put");
                r->warnedPose = true;
                end = from;
            }
            if (!(end == here)) {
                o.setPosition({end, o.position().z});
                anyMoved = true;
            }
            r->lastWorld = end;
            r->lastLocal = o.localPosition();
            r->placed = true;
            r->delta = toB2(end - start);
            setPose(*r, end, o.rotation());
        }
        if (anyMoved) {
            // Children of moved objects go with them.
            for (BodyRec* r : order)
                if (r->poseOk && (r->type != PhysicsBody::Type::Dynamic || !r->mover))
                    setPose(*r, r->object->position().xy(), r->object->rotation());
        }
        return anyMoved;
    }

    // Every trigger a dynamic body's triggers cross on the way this step.
    void sweepMovers(std::vector<Candidate>& hits) {
        float largestShift = 0;
        for (BodyRec* r : order) largestShift = std::max(largestShift, r->delta.Length());
        for (BodyRec* r : order) {
            if (r->type != PhysicsBody::Type::Dynamic || !r->mover) continue;
            const b2Transform& xf = r->body->GetTransform();
            for (auto& f : r->fixtures) {
                if (!f->fixture) continue;
                const b2Shape& shape = f->shape();
                b2AABB end;
                shape.ComputeAABB(&end, xf, 0);
                b2AABB query;
                query.lowerBound = b2Min(end.lowerBound, end.lowerBound - r->delta);
                query.upperBound = b2Max(end.upperBound, end.upperBound - r->delta);
                // Others that moved too are met on the relative path.
                const b2Vec2 grow(largestShift, largestShift);
                query.lowerBound -= grow;
                query.upperBound += grow;
                Collect found;
                box2d.QueryAABB(&found, query);
                const Placed mine = place(shape, xf);
                for (b2Fixture* g : found.found) {
                    FixtureRec* other = recordOf(g);
                    if (!other || other->owner == r) continue;
                    const b2Vec2 rel = r->delta - other->owner->delta;
                    Placed a = mine;
                    a.shift({-double(rel.x), -double(rel.y)});
                    const Placed b = place(other->shape(), other->owner->body->GetTransform());
                    if (auto t = sweep::firstTouch(a.span(), a.radius, b.span(), b.radius, {rel.x, rel.y}))
                        hits.push_back({*t, f.get(), other});
                }
            }
        }
    }

    void step(float dt) {
        sync();
        move(dt);
        std::vector<Candidate> hits;
        sweepMovers(hits);

        // Motion is ours: Box2D only finds and updates its contacts at the poses
        // set above, so its step runs with no time.
        box2d.Step(0.0f, 1, 1);

        std::map<PairKey, PairKey> now;
        std::vector<Candidate> overlaps;
        for (b2Contact* c = box2d.GetContactList(); c; c = c->GetNext()) {
            if (!c->IsEnabled()) continue;
            FixtureRec* fa = recordOf(c->GetFixtureA());
            FixtureRec* fb = recordOf(c->GetFixtureB());
            if (!fa || !fb) continue;
            // Box2D's own test, on the triggers' shapes rather than the larger ones it holds.
            if (!b2TestOverlap(&fa->shape(), 0, &fb->shape(), 0, fa->owner->body->GetTransform(),
                               fb->owner->body->GetTransform()))
                continue;
            now[keyOf(fa->id, fb->id)] = keyOf(fa->owner->id, fb->owner->id);
            // The dynamic one is the mover; of two, the first in hierarchy order.
            bool aMoves = fa->owner->type == PhysicsBody::Type::Dynamic &&
                          (fb->owner->type != PhysicsBody::Type::Dynamic || fa->owner->order <= fb->owner->order);
            overlaps.push_back(aMoves ? Candidate{1, fa, fb} : Candidate{1, fb, fa});
        }

        auto byPath = [](const Candidate& x, const Candidate& y) {
            auto rank = [](const Candidate& c) {
                return std::tuple(c.t, c.mover->owner->order, c.other->owner->order, c.mover->id, c.other->id);
            };
            return rank(x) < rank(y);
        };
        std::sort(hits.begin(), hits.end(), byPath);
        std::sort(overlaps.begin(), overlaps.end(), byPath);

        std::set<PairKey> before;
        for (const auto& [fixtures, objects] : touching) before.insert(objects);
        std::set<PairKey> reported;
        std::vector<Report> reports;
        auto consider = [&](const Candidate& c) {
            PairKey objects = keyOf(c.mover->owner->id, c.other->owner->id);
            if (before.count(objects) || !reported.insert(objects).second) return;
            reports.push_back(
                {ObjectRef(c.mover->owner->object), ObjectRef(c.other->owner->object), c.mover->area, c.other->area});
        };
        for (const Candidate& c : hits) consider(c);
        for (const Candidate& c : overlaps) consider(c);
        touching = std::move(now);

        // Game code hears of the contacts last, so that it may query, move or
        // switch off whatever it likes; the trigger areas stay allocated until
        // the end of the frame, so they can still be asked whether they are on.
        for (const Report& rep : reports) {
            SceneObject* a = rep.a.get();
            SceneObject* b = rep.b.get();
            if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy() || a->destroyed() || b->destroyed())
                continue;
            if (!rep.areaA->isActiveAndEnabled() || !rep.areaB->isActiveAndEnabled()) continue;
            world->triggerContact(*a, *b);
        }
    }

    std::vector<b2Fixture*> near(const b2AABB& box) {
        Collect found;
        box2d.QueryAABB(&found, box);
        return std::move(found.found);
    }
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::PhysicsSystem(World& world) : PhysicsSystem() { impl_->world = &world; }

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physicsStep(World& world, float dt) {
    if (!impl_->world) impl_->world = &world;
    if (impl_->world != &world) {
        if (!impl_->warnedOtherWorld) world.log().warn("a physics system was stepped by a second world; ignored");
        impl_->warnedOtherWorld = true;
        return;
    }
    impl_->step(finite(dt) && dt > 0 ? dt : 0.0f);
}

void PhysicsSystem::objectDestroyed(SceneObject& object) {
    auto it = impl_->bodies.find(&object);
    if (it == impl_->bodies.end()) return;
    BodyRec* r = it->second.get();
    std::erase(impl_->order, r);
    impl_->dropBody(&object);
    impl_->prune();
}

std::vector<SceneObject*> PhysicsSystem::overlapCircle(Vec2 centre, float radius, const SceneObject* ignore) {
    if (!impl_->haveWorld() || !finite(centre) || !finite(radius)) return {};
    impl_->sync();
    b2CircleShape probe;
    probe.m_p = toB2(centre);
    probe.m_radius = std::max(0.0f, radius) * kScale;
    b2AABB box;
    b2Transform identity;
    identity.SetIdentity();
    probe.ComputeAABB(&box, identity, 0);

    std::vector<BodyRec*> hit;
    for (b2Fixture* f : impl_->near(box)) {
        FixtureRec* rec = Impl::recordOf(f);
        if (!rec || rec->owner->object == ignore) continue;
        if (std::find(hit.begin(), hit.end(), rec->owner) != hit.end()) continue;
        if (b2TestOverlap(&probe, 0, &rec->shape(), 0, identity, rec->owner->body->GetTransform()))
            hit.push_back(rec->owner);
    }
    std::sort(hit.begin(), hit.end(), [](const BodyRec* a, const BodyRec* b) { return a->order < b->order; });
    std::vector<SceneObject*> out;
    out.reserve(hit.size());
    for (BodyRec* r : hit) out.push_back(r->object);
    return out;
}

CastHit PhysicsSystem::castCircle(Vec2 from, Vec2 to, float radius, const SceneObject* ignore) {
    if (!impl_->haveWorld() || !finite(from) || !finite(to) || !finite(radius)) return {};
    impl_->sync();
    const double r = std::max(0.0f, radius) * kScale;
    const b2Vec2 a = toB2(from), b = toB2(to);
    const sweep::Point start{a.x, a.y};
    const sweep::Point delta{(double(to.x) - from.x) * kScale, (double(to.y) - from.y) * kScale};
    b2AABB box;
    box.lowerBound = b2Min(a, b) - b2Vec2(float(r), float(r));
    box.upperBound = b2Max(a, b) + b2Vec2(float(r), float(r));

    CastHit best;
    double bestT = 2;
    std::size_t bestOrder = 0;
    for (b2Fixture* f : impl_->near(box)) {
        FixtureRec* rec = Impl::recordOf(f);
        if (!rec || rec->owner->object == ignore) continue;
        const Placed target = place(rec->shape(), rec->owner->body->GetTransform());
        auto t = sweep::firstTouch({&start, 1}, r, target.span(), target.radius, delta);
        if (!t) continue;
        if (*t < bestT || (*t == bestT && rec->owner->order < bestOrder)) {
            bestT = *t;
            bestOrder = rec->owner->order;
            best = {rec->owner->object, float(*t)};
        }
    }
    return best;
}

std::size_t PhysicsSystem::bodyCount() const { return impl_->order.size(); }

std::size_t PhysicsSystem::triggerCount() const { return impl_->fixtureCount; }

}  // namespace eng
