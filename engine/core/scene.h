#pragma once
// Scene objects and components: the tree every part of the game lives in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {

class World;
class SceneObject;

// The hooks the world calls from run lists of its own, one bit each.
namespace run_hook {
inline constexpr std::uint8_t kFrame = 1;
inline constexpr std::uint8_t kPhysicsStep = 2;
inline constexpr std::uint8_t kGui = 4;
inline constexpr int kCount = 3;
}  // namespace run_hook

// A behaviour attached to a scene object. The world calls its hooks at fixed
// moments of the frame; everything else is ordinary member functions.
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return notifiedEnabled_; }

    // Waiting routines owned by this component.
    void startRoutine(Routine r);
    void stopAllRoutines();
    // Delayed calls by name, on game time.
    void schedule(const std::string& name, double delay, std::function<void()> fn);
    bool isPending(const std::string& name) const;
    void cancel(const std::string& name);

    // Hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame(float /*dt*/) {}
    virtual void onPhysicsStep(float /*dt*/) {}
    virtual void onTrigger(SceneObject& /*other*/) {}
    virtual void onGui() {}
    virtual void onDestroy() {}
    // True for components that want frame, physics-step and GUI hooks; lets the world skip
    // the rest. Asked once, when the component is added: the answer must not change. Of
    // those three hooks, the world calls only the ones the component's class (or a class
    // between it and Component) defines: see SceneObject::addComponent.
    virtual bool wantsFrames() const { return true; }
    // Called when the world gives back the frame hooks that skipFramesWhileScaledAway
    // took away (a scale above the object changed), before the next of them runs.
    virtual void onFramesGivenBack() {}
    // True for components that an engine system keeps track of while they are
    // enabled on an active object (the physics' trigger areas and bodies); the
    // world lists them in hierarchy order so the system never walks the tree.
    // Asked once, when the component is added.
    virtual bool followedBySystems() const { return false; }

protected:
    // From a hook: takes this component out of its frame, physics-step and GUI hooks
    // while its object, or one above it, has a scale of zero on an axis (nothing of
    // it can be seen). The world gives them back, in hierarchy order, as soon as one
    // of those scales stops being zero or the object moves to another parent; the
    // component's next frame hook may take them away again. For components whose
    // frames only change what is seen.
    void skipFramesWhileScaledAway();

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool notifiedEnabled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;
    bool wantsFrames_ = true;    // wantsFrames(), asked once
    bool followed_ = false;      // followedBySystems(), asked once
    std::uint8_t hooks_ = 0;     // the run lists whose hook its class defines (run_hook bits)
    std::uint8_t listed_ = 0;    // the run lists it is in now (run_hook bits)
    bool inFollowList_ = false;  // in the world's list of followed components
    bool scaledAway_ = false;    // frame hooks skipped while a scale above is zero
    int liveRoutines_ = 0;       // waiting routines this component owns that have not ended
};

namespace hook_detail {
// True when T takes the hook from Component as it is: no class from T up to Component
// defines it. Whatever cannot be told (a hook a class hides) counts as defined.
template <class T>
concept InheritsFrame = std::is_same_v<decltype(&T::onFrame), void (Component::*)(float)>;
template <class T>
concept InheritsPhysicsStep = std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)(float)>;
template <class T>
concept InheritsGui = std::is_same_v<decltype(&T::onGui), void (Component::*)()>;
}  // namespace hook_detail

// A weak reference that notices when its scene object has been destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(SceneObject* o);  // NOLINT(google-explicit-constructor)
    SceneObject* get() const { return alive_.expired() ? nullptr : obj_; }
    explicit operator bool() const { return get() != nullptr; }

private:
    SceneObject* obj_ = nullptr;
    std::weak_ptr<int> alive_;
};

class SceneObject {
public:
    SceneObject(World& w, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    // Sorting layer for world drawing (used by sprites below it that do not set their own).
    bool destroyed() const { return pendingDestroy_; }

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // Hierarchy.
    // nullptr for objects at the top of the scene.
    SceneObject* parent() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int siblingIndex() const;
    // Moves this object under newParent (nullptr: the scene root) as its last child.
    // With keepWorld the world placement stays; otherwise the local values stay.
    void setParent(SceneObject* newParent, bool keepWorld = true);
    SceneObject* findChild(std::string_view childName) const;  // direct children, any activity
    SceneObject* findDescendant(std::string_view childName) const;

    // Transform. Rotation is Euler degrees; the 2D scene turns only about z.
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        localValuesChanged();
    }
    Vec3 localEuler() const { return localEuler_; }
    void setLocalEuler(Vec3 e) {
        localEuler_ = e;
        localValuesChanged();
    }
    float localRotation() const { return localEuler_.z; }
    void setLocalRotation(float deg) {
        localEuler_.z = deg;
        localValuesChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        const bool wasFlat = flat(localScale_);
        localScale_ = s;
        localValuesChanged();
        if (wasFlat != flat(s)) flatnessChanged(wasFlat);
    }
    // This object, or one above it, has a scale of zero on an axis: nothing of it can be seen.
    bool scaledAway() const;
    void rotateZ(float deg) {
        localEuler_.z += deg;
        localValuesChanged();
    }

    Affine2 localMatrix() const;
    // Kept from the last call until this object's local values, its parent or a world
    // matrix above it change: most objects stand still most frames.
    const Affine2& worldMatrix() const;
    // What the object's world position, rotation and lossy scale are worked out from: its
    // parent, a count of the changes to its own local values, and the version of the parent's
    // world matrix (which counts up whenever a change above makes it be worked out again).
    // While the stamp holds, they give the same as when it was taken. Taking it brings the
    // parent's matrix up to date, as reading the position would.
    struct PlacementStamp {
        const SceneObject* parent = nullptr;
        std::uint64_t local = 0, above = 0;
        bool operator==(const PlacementStamp&) const = default;
    };
    PlacementStamp placementStamp() const {
        if (!parent_) return {nullptr, localVersion_, 0};
        parent_->worldMatrix();
        return {parent_, localVersion_, parent_->worldVersion_};
    }
    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;  // world z angle, degrees
    void setRotation(float deg);
    Vec2 lossyScale() const;
    Vec2 up() const;  // world direction of local +y

    // Components. The world walks, for each of the frame, physics-step and GUI hooks,
    // only the components whose class defines it: a T made here is of that very class,
    // so what it defines is known from its type.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), hooksOf<T>());
        return raw;
    }
    // The first component of type T (or derived from it). What it finds is
    // remembered, type by type, until a component is added to or removed from
    // this object: frame hooks ask this every frame.
    template <class T>
    T* getComponent() const {
        const std::type_info* type = &typeid(T);
        for (const FoundType& f : foundTypes_)
            if (f.type == type) return static_cast<T*>(f.component);
        T* found = nullptr;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
        if (foundTypes_.size() >= kFoundTypesKept) foundTypes_.clear();
        foundTypes_.push_back({type, found});
        return found;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void removeComponent(Component* c);

private:
    friend class World;
    friend class Component;
    friend class ObjectRef;
    template <class T>
    static constexpr std::uint8_t hooksOf() {
        return std::uint8_t((hook_detail::InheritsFrame<T> ? 0 : run_hook::kFrame) |
                            (hook_detail::InheritsPhysicsStep<T> ? 0 : run_hook::kPhysicsStep) |
                            (hook_detail::InheritsGui<T> ? 0 : run_hook::kGui));
    }
    void attach(std::unique_ptr<Component> c, std::uint8_t hooks);
    void refreshActivity();
    void syncComponents();
    static bool flat(Vec3 s) { return s.x == 0 || s.y == 0; }
    // A scale of this object turned to or from zero: what is inherited changed, and when it
    // turned from zero, what below it skipped frames gets them back.
    void flatnessChanged(bool wasFlat);
    // Forgets what getComponent found: the components changed.
    void componentsChanged() const { foundTypes_.clear(); }

    struct FoundType {
        const std::type_info* type;
        void* component;  // a T*, or nullptr when the object has none
    };
    static constexpr std::size_t kFoundTypesKept = 16;
    mutable std::vector<FoundType> foundTypes_;

    World* world_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPos_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    // The world matrix as last worked out; it holds while localChanged_ is false and the
    // parent's worldVersion_ is still parentVersion_ (every recomputation counts up).
    mutable Affine2 worldMatrix_{};
    mutable std::uint64_t worldVersion_ = 0;
    // Its inverse, for placing children at world positions, as of worldVersion_ inverseVersion_.
    mutable Affine2 inverseWorld_{};
    mutable std::uint64_t inverseVersion_ = 0;
    const Affine2& inverseWorldMatrix() const;
    mutable std::uint64_t parentVersion_ = 0;
    mutable bool localChanged_ = true;
    std::uint64_t localVersion_ = 0;  // counts every change of the local values or the parent
    void localValuesChanged() {
        localChanged_ = true;
        ++localVersion_;
    }
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace eng
