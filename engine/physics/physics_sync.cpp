// Keeps Box2D in line with the scene: a body for every object with an active
// trigger or body, a fixture for every enabled trigger, poses and shapes as the
// objects have them now.
#include "engine/physics/physics_records.h"

#include <bit>
#include <cstdint>
#include <span>

#include "engine/core/portable_math.h"

namespace eng {

using namespace physics_detail;

void PhysicsSystem::Impl::setPose(BodyRec& r, Vec2 position, float degrees) {
    b2Vec2 p = toB2(position);
    float a = degrees * kDegToRad;
    r.pose.p = p;
    // Most bodies keep their angle from step to step: the turn is worked out again only
    // when it changed.
    const auto bits = std::bit_cast<std::uint32_t>(degrees);
    if (!r.poseTurned || bits != r.poseDegreesBits) {
        const portable::SinCos turn = portable::sinCosDegrees(degrees);
        r.pose.q.s = float(turn.sin);
        r.pose.q.c = float(turn.cos);
        r.poseDegreesBits = bits;
        r.poseTurned = true;
    }
    const b2Vec2& now = r.body->GetPosition();
    if (now.x != p.x || now.y != p.y || r.body->GetAngle() != a) r.body->SetTransform(p, a);
}

void PhysicsSystem::Impl::dropFixture(BodyRec& r, FixtureRec& f) {
    if (f.fixture) {
        r.body->DestroyFixture(f.fixture);
        f.fixture = nullptr;
        --fixtureCount;
    }
    dead.insert(f.id);
}

void PhysicsSystem::Impl::clearBody(BodyRec& r) {
    for (auto& f : r.fixtures) dropFixture(r, *f);
    r.fixtures.clear();
    if (r.body) box2d.DestroyBody(r.body);
    r.body = nullptr;
}

void PhysicsSystem::Impl::dropBody(const SceneObject* key) {
    auto it = bodies.find(key);
    if (it == bodies.end()) return;
    clearBody(*it->second);
    bodies.erase(it);
}

void PhysicsSystem::Impl::prune() {
    if (dead.empty()) return;
    for (auto it = touching.begin(); it != touching.end();) {
        if (dead.count(it->first.first) || dead.count(it->first.second))
            it = touching.erase(it);
        else
            ++it;
    }
    dead.clear();
}

BodyRec& PhysicsSystem::Impl::recordFor(SceneObject& o) {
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

bool PhysicsSystem::Impl::reshape(BodyRec& r, FixtureRec& f, TriggerArea& area, Vec2 scale) {
    // The same inputs as the last time give the shape the fixture already has, and the same
    // problem, already reported: most triggers keep their shape from step to step.
    if (f.shapedFrom.holdOrTake(area, scale, r.poseOk) && f.shaped) return false;
    f.shaped = true;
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

void PhysicsSystem::Impl::makeFixture(BodyRec& r, FixtureRec& f, const Geometry& g) {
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

bool PhysicsSystem::Impl::matchFixtures(BodyRec& r, Vec2 scale) {
    bool same = r.fixtures.size() == scratchAreas.size();
    for (std::size_t i = 0; same && i < scratchAreas.size(); ++i)
        same =
            r.fixtures[i]->serial == scratchAreas[i]->serial_ && r.fixtures[i]->disables == scratchAreas[i]->disables_;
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

void PhysicsSystem::Impl::visit(SceneObject& o, std::span<Component* const> parts, std::vector<BodyRec*>& next) {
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

    // The objects mostly come in the order of the last pass: its record at this place is
    // taken without a look-up when it is this object's.
    const std::size_t place = next.size();
    BodyRec* known = place < order.size() ? order[place] : nullptr;
    BodyRec& r = known && known->object == &o && known->id != 0 && known->ref.get() == &o ? *known : recordFor(o);
    r.seen = true;
    r.order = next.size();
    next.push_back(&r);
    r.mover = mover;

    // Most objects stand still: what was read of them holds while their placement does.
    if (const SceneObject::PlacementStamp stamp = o.placementStamp(); !r.placementRead || !(stamp == r.seenStamp)) {
        r.seenPosition = o.position().xy();
        r.seenDegrees = o.rotation();
        r.seenScale = o.lossyScale();
        r.seenStamp = stamp;
        r.placementRead = true;
    }
    const Vec2 position = r.seenPosition;
    const float degrees = r.seenDegrees;
    const Vec2 scale = r.seenScale;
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

bool PhysicsSystem::Impl::goingAway(const SceneObject& o) {
    for (const SceneObject* q = &o; q; q = q->parent())
        if (q->destroyed()) return true;
    return false;
}

void PhysicsSystem::Impl::sync() {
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

}  // namespace eng
