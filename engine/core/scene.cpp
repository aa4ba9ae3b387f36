/*
 * Keeps the object tree's activity, component life cycle and transforms in step with the world's
 * lists. Activity is pushed down: setActive and setParent lead to refreshActivity, which works out
 * each object from its parent and has syncComponents fire the hooks now due. Placement is pulled:
 * setters mark the local values as changed, and worldMatrix recomputes what is stale when it is
 * read. Removing a component flags it and tells the world but leaves it in components_, so a loop
 * that is running hooks keeps its place.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/world.h"

namespace eng {

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->syncComponents();
}

void Component::skipFramesWhileScaledAway() {
    if (object_->scaledAway()) world().skipFramesWhileScaledAway(this);
}

void Component::startRoutine(Routine r) { world().startRoutine(this, std::move(r)); }
void Component::stopAllRoutines() { world().stopRoutines(this); }
void Component::schedule(const std::string& name, double delay, std::function<void()> fn) {
    world().schedule(this, name, delay, std::move(fn));
}
bool Component::isPending(const std::string& name) const { return world().isPending(this, name); }
void Component::cancel(const std::string& name) { world().cancel(this, name); }

ObjectRef::ObjectRef(SceneObject* o) : obj_(o) {
    // Only a weak hold on the object's token, which dies with the object; get() can then answer
    // null without touching obj_.
    if (o) alive_ = o->alive_;
}

SceneObject::SceneObject(World& w, std::string name) : world_(&w), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActivity();
}

void SceneObject::refreshActivity() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Settled before the children are visited, because each child reads this flag from its parent.
    activeInHierarchy_ = activeSelf_ && parentActive;
    syncComponents();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivity();
}

void SceneObject::syncComponents() {
    // No hook fires while the world is building; the object is handed over to be synced later.
    if (world_->building()) {
        world_->syncAfterBuild(*this);
        return;
    }
    // Indexed, with the size read again each pass, because a hook may add components and make the
    // vector reallocate.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->removed_) continue;
        if (activeInHierarchy_ && !c->created_) {
            c->created_ = true;
            c->onCreate();
        }
        // Worked out after onCreate, which may itself have disabled or removed the component or
        // deactivated the object.
        bool want = activeInHierarchy_ && c->enabled_ && !c->removed_;
        if (want != c->notifiedEnabled_) {
            // Recorded before the hook runs, so a nested sync started from inside it does not fire
            // the same hook again.
            c->notifiedEnabled_ = want;
            if (want) {
                c->onEnable();
                // onEnable may have switched the component off again, in which case no start is
                // queued.
                if (!c->started_ && c->notifiedEnabled_) world_->queueStart(c);
            } else {
                c->onDisable();
            }
        }
        // Depends on the object's activity alone: disabling just the component does not stop its
        // routines here.
        if (!activeInHierarchy_) world_->stopRoutines(c);
        world_->relist(c);
    }
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (!newParent) newParent = &world_->root();
    if (newParent == parent_ || !parent_) return;
    // World values must be read while the old parent is still linked, since they are derived from
    // the chain above.
    float oldRot = rotation();
    Vec2 oldScale = lossyScale();
    Vec3 oldPos = position();
    // Listed components below this object change their place in hierarchy order,
    // and what they inherit from above may change.
    world_->unlistSubtree(*this);
    world_->inheritedStateChanged();
    auto& from = parent_->children_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase; otherwise erasing the entry would destroy this
    // object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    // Forces a new world matrix even if the new parent's version number happens to equal the one
    // remembered from the old parent.
    localValuesChanged();
    newParent->children_.push_back(std::move(self));
    if (keepWorld) {
        setPosition(oldPos);
        setRotation(oldRot);
        Vec2 ps = newParent->lossyScale();
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes a
        // local 3. Under a zero scale no local value could restore it, so the old world scale is
        // stored as it is.
        localScale_.x = ps.x != 0 ? oldScale.x / ps.x : oldScale.x;
        localScale_.y = ps.y != 0 ? oldScale.y / ps.y : oldScale.y;
        localValuesChanged();
    }
    // Comes after the placement is final, so hooks fired by the change of activity see the new
    // position.
    refreshActivity();
    world_->relistSubtree(*this);
    // Under its new parent no scale may be zero any more.
    world_->giveFramesBackUnder(*this);
}

SceneObject* SceneObject::findChild(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name_ == childName) return c.get();
    return nullptr;
}

// Depth first: a match deep under the first child wins over a direct child that comes later.
SceneObject* SceneObject::findDescendant(std::string_view childName) const {
    for (auto& c : children_) {
        if (c->name_ == childName) return c.get();
        if (auto* d = c->findDescendant(childName)) return d;
    }
    return nullptr;
}

Affine2 SceneObject::localMatrix() const {
    return Affine2::trs(localPos_.xy(), localEuler_.z, {localScale_.x, localScale_.y});
}

const Affine2& SceneObject::worldMatrix() const {
    if (!parent_) {
        if (localChanged_) {
            worldMatrix_ = localMatrix();
            localChanged_ = false;
            ++worldVersion_;
        }
        return worldMatrix_;
    }
    // Brings the whole chain above up to date first; only then is the parent's version worth
    // comparing.
    const Affine2& above = parent_->worldMatrix();
    if (localChanged_ || parentVersion_ != parent_->worldVersion_) {
        worldMatrix_ = above * localMatrix();
        parentVersion_ = parent_->worldVersion_;
        localChanged_ = false;
        ++worldVersion_;
    }
    return worldMatrix_;
}

const Affine2& SceneObject::inverseWorldMatrix() const {
    // Children placed one after another at world positions (a trail's dots) share one inverse.
    const Affine2& m = worldMatrix();
    // The first call always computes: inverseVersion_ starts at 0, and worldMatrix() has by then
    // raised worldVersion_ to at least 1.
    if (inverseVersion_ != worldVersion_) {
        inverseWorld_ = m.inverse();
        inverseVersion_ = worldVersion_;
    }
    return inverseWorld_;
}

Vec3 SceneObject::position() const {
    Vec2 p = parent_ ? parent_->worldMatrix().apply(localPos_.xy()) : localPos_.xy();
    float z = localPos_.z;
    // Depth bypasses the matrices: z values simply add up, unaffected by scale or rotation.
    for (auto* q = parent_; q; q = q->parent_) z += q->localPos_.z;
    return {p, z};
}

void SceneObject::setPosition(Vec3 p) {
    localValuesChanged();
    if (!parent_) {
        localPos_ = p;
        return;
    }
    // Under a parent with a zero scale the inverse is the identity, so the world x and y are
    // stored as local ones.
    Vec2 local = parent_->inverseWorldMatrix().apply(p.xy());
    float z = p.z;
    for (auto* q = parent_; q; q = q->parent_) z -= q->localPos_.z;
    localPos_ = {local, z};
}

// A plain sum of angles, neither wrapped nor affected by mirrored scales: 350 under 20 gives 370.
float SceneObject::rotation() const {
    float r = localEuler_.z;
    for (auto* q = parent_; q; q = q->parent_) r += q->localEuler_.z;
    return r;
}

void SceneObject::setRotation(float deg) {
    localEuler_.z = deg - (parent_ ? parent_->rotation() : 0.0f);
    localValuesChanged();
}

bool SceneObject::scaledAway() const {
    for (const SceneObject* q = this; q; q = q->parent_)
        if (flat(q->localScale_)) return true;
    return false;
}

void SceneObject::flatnessChanged(bool wasFlat) {
    world_->inheritedStateChanged();
    if (wasFlat) world_->giveFramesBackUnder(*this);
}

// Multiplies axis by axis and ignores rotation in between. A child turned 90 degrees under a (2,
// 1) parent reports (2, 1), although its own x axis is not stretched.
Vec2 SceneObject::lossyScale() const {
    Vec2 s{localScale_.x, localScale_.y};
    for (auto* q = parent_; q; q = q->parent_) {
        s.x *= q->localScale_.x;
        s.y *= q->localScale_.y;
    }
    return s;
}

Vec2 SceneObject::up() const {
    // The direction of local +y is taken from the rotation alone, so that a
    // zero or mirrored scale never changes where the object points.
    return directionFromDegrees(rotation() + 90.0f);
}

void SceneObject::attach(std::unique_ptr<Component> c, std::uint8_t hooks) {
    c->object_ = this;
    // The answers are stored before syncComponents, which lists the component with the world and
    // may run its first hooks.
    c->wantsFrames_ = c->wantsFrames();
    c->hooks_ = c->wantsFrames_ ? hooks : 0;
    c->followed_ = c->followedBySystems();
    components_.push_back(std::move(c));
    // A remembered "none found" would otherwise hide the new component from getComponent.
    componentsChanged();
    syncComponents();
}

void SceneObject::removeComponent(Component* c) {
    if (!c || c->removed_ || c->object_ != this) return;
    if (c->notifiedEnabled_) {
        c->notifiedEnabled_ = false;
        c->onDisable();
    }
    // Set after onDisable, so that hook can still find the component through getComponent, while
    // onDestroy no longer can.
    c->removed_ = true;
    componentsChanged();
    world_->relist(c);
    // A component whose object was never active had no onCreate, so it gets no onDestroy either.
    if (c->created_) c->onDestroy();
    world_->componentGone(c);
}

}  // namespace eng
