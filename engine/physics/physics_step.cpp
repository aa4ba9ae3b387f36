// One physics step: bodies move by their velocities, the shot is swept along
// its path, and the trigger contacts that begin are reported in path order.
#include "engine/physics/physics_records.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace eng {

using namespace physics_detail;

bool PhysicsSystem::Impl::move(float dt) {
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

void PhysicsSystem::Impl::sweepMovers(std::vector<Candidate>& hits) {
    float largestShift = 0;
    for (BodyRec* r : order) largestShift = std::max(largestShift, r->delta.Length());
    for (BodyRec* r : order) {
        if (r->type != PhysicsBody::Type::Dynamic || !r->mover) continue;
        const b2Transform& xf = r->pose;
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
                const Placed b = place(other->shape(), other->owner->pose);
                if (auto t = sweep::firstTouch(a.span(), a.radius, b.span(), b.radius, {rel.x, rel.y}))
                    hits.push_back({*t, f.get(), other});
            }
        }
    }
}

void PhysicsSystem::Impl::updateContacts() {
    // What b2World::Step does with no time, but for the clock it reads four times for its
    // profile (a tenth of a frame here): the contacts of the proxies that moved since, then
    // every contact brought up to date. Step looks for new contacts only when its world was
    // told of a change (a fixture made or enabled, a body placed); this system never adds
    // to the broad phase's move buffer in any other way (a body's type is changed, and its
    // proxies touched, only together with a SetTransform), so looking each step finds what
    // Step would: nothing when nothing moved. No time means nothing to solve, and the
    // system sets no forces to clear and no contact listener to lock the world for.
    auto& contacts = const_cast<b2ContactManager&>(box2d.GetContactManager());
    contacts.FindNewContacts();
    contacts.Collide();
}

void PhysicsSystem::Impl::step(float dt) {
    sync();
    move(dt);
    std::vector<Candidate> hits;
    sweepMovers(hits);

    // Motion is ours: Box2D only finds and updates its contacts at the poses
    // set above.
    updateContacts();

    std::map<PairKey, PairKey> now;
    std::vector<Candidate> overlaps;
    for (b2Contact* c = box2d.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsEnabled()) continue;
        FixtureRec* fa = recordOf(c->GetFixtureA());
        FixtureRec* fb = recordOf(c->GetFixtureB());
        if (!fa || !fb) continue;
        // Box2D's own test, on the triggers' shapes rather than the larger ones it holds.
        if (!b2TestOverlap(&fa->shape(), 0, &fb->shape(), 0, fa->owner->pose, fb->owner->pose)) continue;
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

}  // namespace eng
