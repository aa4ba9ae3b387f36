/*
 * The public side of the physics system: components record what game code did, and the system
 * passes steps and queries on to its Impl. Both queries bring Impl up to date first, gather
 * fixtures near a bounding box, then test each trigger's own shape exactly. Their answers are
 * ordered by the bodies' order numbers, not by how the fixtures were found.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_records.h"

namespace eng {

using namespace physics_detail;

// ---- components -----------------------------------------------------------

TriggerArea::TriggerArea(Shape shape) : PhysicsPart(false), shape_(shape) {}

// A count, not a flag, so a disable still shows after the trigger is enabled again.
void TriggerArea::onDisable() { ++disables_; }

// Keeps the object's z. The flag is what tells this move from a teleport; repeated calls just
// overwrite the target.
void PhysicsBody::moveTo(Vec2 worldPosition) {
    object().setPosition({worldPosition, object().position().z});
    sweepMove_ = true;
}

// ---- the system -------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}

PhysicsSystem::PhysicsSystem(World& world) : PhysicsSystem() { impl_->world = &world; }

// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physicsStep(World& world, float dt) {
    if (!impl_->world) impl_->world = &world;
    if (impl_->world != &world) {
        if (!impl_->warnedOtherWorld) world.log().warn("a physics system was stepped by a second world; ignored");
        impl_->warnedOtherWorld = true;
        return;
    }
    // A negative, zero or non-finite dt still runs a step, with no time passing.
    impl_->step(finite(dt) && dt > 0 ? dt : 0.0f);
}

void PhysicsSystem::objectDestroyed(SceneObject& object) {
    auto it = impl_->bodies.find(&object);
    if (it == impl_->bodies.end()) return;
    BodyRec* r = it->second.get();
    // The order list holds plain pointers to records that the bodies map owns, so the entry goes
    // before the record does.
    std::erase(impl_->order, r);
    impl_->dropBody(&object);
    impl_->prune();
}

std::vector<SceneObject*> PhysicsSystem::overlapCircle(Vec2 centre, float radius, const SceneObject* ignore) {
    if (!impl_->haveWorld() || !finite(centre) || !finite(radius)) return {};
    impl_->sync();
    b2CircleShape probe;
    probe.m_p = toB2(centre);
    // A negative radius becomes 0, which asks about a single point.
    probe.m_radius = std::max(0.0f, radius) * kScale;
    b2AABB box;
    b2Transform identity;
    identity.SetIdentity();
    probe.ComputeAABB(&box, identity, 0);

    std::vector<BodyRec*> hit;
    for (b2Fixture* f : impl_->near(box)) {
        FixtureRec* rec = Impl::recordOf(f);
        if (!rec || rec->owner->object == ignore) continue;
        // An object with several triggers has several fixtures but is listed once.
        if (std::find(hit.begin(), hit.end(), rec->owner) != hit.end()) continue;
        // Tests rec->shape(), since the fixture itself may hold an enlarged circle. The probe is
        // already in world position, hence the identity transform.
        if (b2TestOverlap(&probe, 0, &rec->shape(), 0, identity, rec->owner->pose)) hit.push_back(rec->owner);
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
    // Subtracted in double from the unscaled ends, which avoids the rounding of a and b.
    const sweep::Point delta{(double(to.x) - from.x) * kScale, (double(to.y) - from.y) * kScale};
    b2AABB box;
    // The box covers the whole path: from (0, 0) to (3, 0) with radius 0.5 it spans (-5, -5) to
    // (35, 5).
    box.lowerBound = b2Min(a, b) - b2Vec2(float(r), float(r));
    box.upperBound = b2Max(a, b) + b2Vec2(float(r), float(r));

    CastHit best;
    // Beyond any fraction of the path, so the first touch found always replaces it.
    double bestT = 2;
    std::size_t bestOrder = 0;
    for (b2Fixture* f : impl_->near(box)) {
        FixtureRec* rec = Impl::recordOf(f);
        if (!rec || rec->owner->object == ignore) continue;
        const Placed target = place(rec->shape(), rec->owner->pose);
        auto t = sweep::firstTouch({&start, 1}, r, target.span(), target.radius, delta);
        if (!t) continue;
        // On equal fractions, such as two triggers both touched at the start, the lower order
        // wins, so the answer does not hang on the order of the fixtures.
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
