/*
 * Runs the scene: world.cpp builds and searches the object tree, drives components through each
 * frame, and takes objects and components down again. step() walks the phases in order, and each
 * phase calls the hooks, routines, delayed calls, systems or removals that belong to it. Hooks may
 * change the scene while a loop over it is under way, so removals are mostly marked first and
 * swept later, and growing lists are walked by index. The run lists are kept in hierarchy order by
 * relist(), which has to be called whenever something it tests has changed. The camera's pixel
 * conversions and the log are here too.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <utility>

namespace eng {

Vec2 Camera::worldToScreen(Vec2 w) const {
    // With the default camera (size 5, 1920 by 1080) half the width is about 8.89 units, so the
    // camera's own position lands on pixel (960, 540) and a point 5 units above it on y = 0.
    float vx = (w.x - position.x) / (2 * halfWidth()) + 0.5f;
    float vy = 0.5f - (w.y - position.y) / (2 * orthographicSize);
    Vec2 view{vx * float(pixelWidth), vy * float(pixelHeight)};
    // Turned: the view's right edge is the output's top, its top edge the output's left.
    if (quarterTurn_) return {view.y, float(pixelWidth) - view.x};
    return view;
}

Vec2 Camera::screenToWorld(Vec2 px) const {
    // Undoes the turn of worldToScreen first, so the rest works in the wide view's pixels.
    if (quarterTurn_) px = {float(pixelWidth) - px.y, px.x};
    // A view without pixels has nothing to divide by; 0.5 stands for its middle, which gives the
    // camera's position on that axis.
    float vx = pixelWidth > 0 ? px.x / float(pixelWidth) : 0.5f;
    float vy = pixelHeight > 0 ? px.y / float(pixelHeight) : 0.5f;
    return {position.x + (vx - 0.5f) * 2 * halfWidth(), position.y + (0.5f - vy) * 2 * orthographicSize};
}

void Camera::setQuarterTurn(bool on) {
    // Setting the same state again must not swap the sizes a second time.
    if (on == quarterTurn_) return;
    quarterTurn_ = on;
    std::swap(pixelWidth, pixelHeight);
}

void Camera::setOutputSize(int width, int height) {
    // Expects the real output size, turned or not: with the turn on, an output of 1080 by 1920 is
    // stored as 1920 by 1080.
    pixelWidth = quarterTurn_ ? height : width;
    pixelHeight = quarterTurn_ ? width : height;
}

Vec2 Camera::outputSize() const {
    return quarterTurn_ ? Vec2{float(pixelHeight), float(pixelWidth)} : Vec2{float(pixelWidth), float(pixelHeight)};
}

void Log::info(const std::string& line) {
    lines_.push_back(line);
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::warn(const std::string& line) {
    lines_.push_back("warning: " + line);
    // Unlike info(), a warning goes to stderr even when echo is off.
    std::fprintf(stderr, "warning: %s\n", line.c_str());
}

std::size_t World::newServiceSlot() {
    // Games run on several threads at once (the level checker): the numbering is shared.
    static std::atomic<std::size_t> next{0};
    // fetch_add returns the value before the addition, so slots begin at 0 and two threads cannot
    // get the same one.
    return next.fetch_add(1);
}

// The root has no parent to take its activity from, so the flag is set directly; everything below
// depends on it.
World::World() : root_(std::make_unique<SceneObject>(*this, "")) { root_->activeInHierarchy_ = true; }

World::~World() {
    // Suspended routines go before the scene, as their frames may still refer to components in it.
    for (auto& e : routines_)
        if (e->h) e->h.destroy();
    routines_.clear();
    // Declared first, root_ would otherwise be destroyed last; resetting it here takes the tree
    // down while the world's lists still exist.
    root_.reset();
}

SceneObject* World::createObject(std::string name, SceneObject* parent, bool active) {
    SceneObject* p = parent ? parent : root_.get();
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    raw->parent_ = p;
    raw->activeSelf_ = active;
    p->children_.push_back(std::move(obj));
    // Comes after the object is linked to its parent, because whether it is active depends on the
    // objects above it.
    raw->refreshActivity();
    return raw;
}

// Depth first, a parent before its children. An inactive object hides its whole subtree, and the
// object the search starts from is not tested itself.
static SceneObject* findIn(const SceneObject& o, std::string_view name) {
    for (auto& c : o.children()) {
        if (!c->activeInHierarchy()) continue;
        if (c->name() == name) return c.get();
        if (auto* d = findIn(*c, name)) return d;
    }
    return nullptr;
}

SceneObject* World::find(std::string_view name) const { return findIn(*root_, name); }

static void tagsIn(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    for (auto& c : o.children()) {
        if (!c->activeInHierarchy()) continue;
        if (c->tag() == tag) out.push_back(c.get());
        tagsIn(*c, tag, out);
    }
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    tagsIn(*root_, tag, out);
    return out;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    // Gathers every match in the tree just to take the first, so it costs as much as
    // findAllWithTag.
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void World::destroy(SceneObject* obj, double delay) {
    if (!obj || obj == root_.get()) return;
    // Without a delay the object is marked at once, but it stays in the tree until the Destruction
    // phase.
    if (delay <= 0) obj->pendingDestroy_ = true;
    // The due time is in scaled seconds: a delay of 2 asked for at time 3 falls due at 5, and a
    // time scale of 0 holds it off. A negative delay counts as 0.
    destroyQueue_.push_back({ObjectRef(obj), time_.time + std::max(0.0, delay)});
}

void World::registerTemplate(const std::string& name, TemplateFactory f) { templates_[name] = std::move(f); }

SceneObject* World::instantiate(const std::string& name, SceneObject* parent) {
    // Leaves the position and rotation as the template's factory set them.
    return instantiate(name, {}, 0, parent, false);
}

SceneObject* World::instantiate(const std::string& name, Vec3 position, float rotation, SceneObject* parent) {
    return instantiate(name, position, rotation, parent, true);
}

SceneObject* World::instantiate(const std::string& name, Vec3 position, float rotation, SceneObject* parent,
                                bool place) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        log_.warn("no template named " + name);
        return nullptr;
    }
    // The name and place are set inside the build, so the hooks that endBuild runs already see
    // both. An unknown name has returned before this, which keeps the build count balanced.
    beginBuild();
    SceneObject* obj = it->second(*this, parent ? parent : root_.get());
    if (obj) {
        obj->setName(name + "(Clone)");
        if (place) {
            obj->setPosition(position);
            obj->setRotation(rotation);
        }
    }
    endBuild();
    return obj;
}

void World::endBuild() {
    // Builds nest: only the outermost end goes on, and an end without a beginning does nothing.
    if (building_ <= 0 || --building_ > 0) return;
    // What the build made or changed mostly stands under one object (a template's clone):
    // only that part of the scene is brought up to date, in hierarchy order, as the whole
    // scene would be; anything else waited outside it, and the whole scene is.
    std::vector<SceneObject*> waited;
    // Emptied before any hook runs, so that a build started by a hook collects its own objects in
    // a fresh list.
    waited.swap(waitingForBuild_);
    auto under = [](const SceneObject* o, const SceneObject* top) {
        for (; o; o = o->parent_)
            if (o == top) return true;
        return false;
    };
    SceneObject* top = waited.empty() ? nullptr : waited.front();
    // Looks for one waiting object that stands above all the others. If B, its child C and its
    // parent A waited in that order, top is B, stays B, then becomes A; an object beside top makes
    // it the root.
    for (SceneObject* o : waited) {
        if (under(o, top)) continue;
        if (under(top, o)) {
            top = o;
            continue;
        }
        top = root_.get();
        break;
    }
    if (top) top->refreshActivity();
}

void World::removeSystem(System* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void World::triggerContact(SceneObject& a, SceneObject& b) {
    // A hook may destroy either object or add components, so both references and the size are
    // tested again before each call. Disabled components are called as well; only removed ones are
    // passed over.
    ObjectRef ra(&a), rb(&b);
    // Every component of both objects hears of the contact, the other object as argument.
    for (std::size_t i = 0; ra && i < a.components_.size(); ++i)
        if (!a.components_[i]->removed_ && rb) a.components_[i]->onTrigger(b);
    for (std::size_t i = 0; rb && i < b.components_.size(); ++i)
        if (!b.components_[i]->removed_ && ra) b.components_[i]->onTrigger(a);
}

void World::queueStart(Component* c) {
    // The flag keeps a component from standing in the queue twice; runStarts clears it.
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void World::componentGone(Component* c) {
    stopRoutines(c);
    // Delayed calls are only marked and start entries only set to null, since runRoutines or
    // runStarts may be walking these lists by index. The component itself lives on until
    // runDestruction.
    for (auto& d : delayed_)
        if (d.owner == c) d.cancelled = true;
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    removedComponents_.push_back(c);
}

// ---- routines ---------------------------------------------------------------

void World::park(RoutineEntry& e) {
    auto& p = e.h.promise();
    switch (p.kind) {
        case WaitKind::GameSeconds:
            e.dueGame = time_.time + p.amount;
            e.dueFrame = 0;
            e.dueReal = 0;
            break;
        case WaitKind::RealSeconds:
            e.dueReal = time_.unscaledTime + p.amount;
            e.dueGame = 0;
            e.dueFrame = 0;
            break;
        // A wait that names no kind is a wait of one frame: parked in frame 10, the routine is due
        // in frame 11.
        case WaitKind::Frame:
        case WaitKind::None:
            e.dueFrame = time_.frameCount + 1;
            e.dueGame = 0;
            e.dueReal = 0;
            break;
    }
    // Reset so that the next suspension does not inherit this wait's kind.
    p.kind = WaitKind::None;
}

void World::resume(RoutineEntry& e) {
    // While this is set, stopRoutines only marks the entry: a routine that stops itself must not
    // have its frame destroyed while it runs. The destruction then happens below, once it has
    // suspended or finished.
    e.running = true;
    e.h.resume();
    e.running = false;
    if (e.stopped || e.h.done()) {
        e.h.destroy();
        e.h = {};
        --e.owner->liveRoutines_;
    } else {
        park(e);
    }
}

void World::startRoutine(Component* owner, Routine r) {
    // Takes the handle over from r, so each way out from here must destroy it or store it.
    auto h = r.release();
    if (!h) return;
    if (!owner || !owner->object().activeInHierarchy()) {
        log_.warn("a waiting routine cannot start on an inactive object");
        h.destroy();
        return;
    }
    routines_.push_back(std::make_unique<RoutineEntry>(RoutineEntry{owner, h}));
    // Counted before the first resume, which lowers the count again if the routine ends without
    // waiting.
    ++owner->liveRoutines_;
    RoutineEntry* e = routines_.back().get();
    // Runs the routine at once, inside the caller's call, up to its first wait.
    resume(*e);
}

void World::stopRoutines(Component* owner) {
    if (owner->liveRoutines_ == 0) return;
    for (auto& e : routines_) {
        if (e->owner != owner || !e->h) continue;
        // The entry stays in routines_ with an empty handle until sweepRoutines, so indices held
        // by a pass remain valid.
        e->stopped = true;
        if (!e->running) {
            e->h.destroy();
            e->h = {};
            --owner->liveRoutines_;
        }
    }
}

void World::sweepRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return !e->h && !e->running; }),
                    routines_.end());
}

void World::schedule(Component* owner, const std::string& name, double delay, std::function<void()> fn) {
    // Several calls may share an owner and a name; cancel() then hits all of them.
    delayed_.push_back({owner, name, time_.time + delay, std::move(fn)});
}

bool World::isPending(const Component* owner, const std::string& name) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.owner == owner && d.name == name && !d.cancelled; });
}

void World::cancel(Component* owner, const std::string& name) {
    for (auto& d : delayed_)
        if (d.owner == owner && d.name == name) d.cancelled = true;
}

void World::runRoutines() {
    // Frame times are summed in floating point, so a sum may end just short of the due time. With
    // a wait due at 1.5, a time of 1.49999995 counts as reached.
    constexpr double eps = 1e-7;
    // Only routines that were waiting when the pass began take their turn.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reference survives a routine that starts others: routines_ may reallocate, but it
        // holds pointers to the entries.
        RoutineEntry& e = *routines_[i];
        if (!e.h || e.stopped) continue;
        bool due = (e.dueFrame != 0 && time_.frameCount >= e.dueFrame) ||
                   (e.dueGame != 0 && time_.time + eps >= e.dueGame) ||
                   (e.dueReal != 0 && time_.unscaledTime + eps >= e.dueReal);
        if (due) resume(e);
    }
    sweepRoutines();

    // Counted after the routines ran, so a call they scheduled with no delay still runs in this
    // pass. One scheduled by another delayed call waits for the next pass.
    std::size_t m = delayed_.size();
    for (std::size_t i = 0; i < m; ++i) {
        if (delayed_[i].cancelled || time_.time + eps < delayed_[i].due) continue;
        // Marked before the call, so that inside fn isPending() no longer finds it and fn may
        // schedule the same name again.
        delayed_[i].cancelled = true;
        // Moved out first: fn may schedule more, and a growing delayed_ would move the entry from
        // under it.
        auto fn = std::move(delayed_[i].fn);
        if (fn) fn();
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return d.cancelled; }),
                   delayed_.end());
}

// ---- the frame ----------------------------------------------------------------

void World::runStarts() {
    // The size is read anew each time, so a component queued by another's onStart starts in this
    // same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        if (!c->notifiedEnabled_) {
            c->startQueued_ = false;  // starts when it is next enabled
            startQueue_[i] = nullptr;
            continue;
        }
        c->startQueued_ = false;
        startQueue_[i] = nullptr;
        if (!c->started_) {
            // Set before relist, which lists only started components for frame hooks, and before
            // onStart, so that a component disabling itself there is taken out again.
            c->started_ = true;
            relist(c);
            c->onStart();
        }
    }
    startQueue_.clear();
}

// ---- the run lists ---------------------------------------------------------------

namespace {

// Whether component a comes before b in hierarchy order: from the root down, children in
// order, and an object's components (in the order they were added) before its children.
bool precedes(const Component& a, const Component& b) {
    const SceneObject* oa = &a.object();
    const SceneObject* ob = &b.object();
    if (oa == ob) {
        for (const auto& c : oa->components())
            if (c.get() == &a || c.get() == &b) return c.get() == &a;
        return false;
    }
    // The scene's root holds everything: its own components come first.
    const SceneObject* root = &oa->world().root();
    if (oa == root || ob == root) return oa == root;
    auto depth = [](const SceneObject* o) {
        int d = 0;
        for (; o->parent(); o = o->parent()) ++d;
        return d;
    };
    // The deeper object is lifted to the depth of the other. With a at depth 3 and b at depth 1,
    // pa climbs two steps; if it meets b, then a lies below b and b comes first.
    int da = depth(oa), db = depth(ob);
    const SceneObject* pa = oa;
    const SceneObject* pb = ob;
    for (; da > db; --da) pa = pa->parent();
    for (; db > da; --db) pb = pb->parent();
    // One object above the other: its components come before everything below it.
    if (pa == pb) return pa == oa;
    while (pa->parent() != pb->parent()) {
        pa = pa->parent();
        pb = pb->parent();
    }
    // Two children of one parent (or two objects at the top of the scene): the earlier one first.
    const SceneObject* parent = pa->parent();
    const auto& siblings = parent ? parent->children() : root->children();
    for (const auto& s : siblings)
        if (s.get() == pa || s.get() == pb) return s.get() == pa;
    return false;
}

// Inserts c into a list kept in hierarchy order.
void insertInOrder(std::vector<Component*>& list, Component* c) {
    // The binary search needs a list that is in order for the tree as it is now, and c must not be
    // in it yet. That is why a subtree is taken out of the lists before it moves.
    auto at = std::lower_bound(list.begin(), list.end(), c,
                               [](const Component* x, const Component* y) { return precedes(*x, *y); });
    list.insert(at, c);
}

}  // namespace

void World::list(RunList& list, Component* c, bool wanted) {
    const bool listed = (c->listed_ & list.hook) != 0;
    if (wanted == listed) return;
    // Has to come before the change: a walk under way needs the list as it was.
    keepForWalk(list);
    c->listed_ = std::uint8_t(wanted ? c->listed_ | list.hook : c->listed_ & ~list.hook);
    if (wanted)
        insertInOrder(list.now, c);
    else
        list.now.erase(std::find(list.now.begin(), list.now.end(), c));
}

void World::relist(Component* c) {
    const bool on = c->notifiedEnabled_ && !c->removed_ && c->object_->activeInHierarchy_;
    // A removed component leaves scaledAway_ here, before runDestruction frees it and the pointer
    // goes stale.
    if (c->removed_ && c->scaledAway_) {
        c->scaledAway_ = false;
        scaledAway_.erase(std::find(scaledAway_.begin(), scaledAway_.end(), c));
    }
    // Each hook's list holds the components whose class defines that hook.
    const bool runs = on && c->started_ && c->wantsFrames_ && !c->scaledAway_;
    for (RunList& r : runs_) list(r, c, runs && (c->hooks_ & r.hook) != 0);
    // True only when being in the follow list and belonging there differ, so the flag can simply
    // be flipped. Unlike the run lists, this one takes components that have not started or are
    // scaled away.
    if (on && c->followed_ ? !c->inFollowList_ : c->inFollowList_) {
        c->inFollowList_ = !c->inFollowList_;
        if (c->inFollowList_)
            insertInOrder(followList_, c);
        else
            followList_.erase(std::find(followList_.begin(), followList_.end(), c));
        ++followVersion_;
    }
}

void World::unlistSubtree(SceneObject& o) {
    for (auto& c : o.components_) {
        for (RunList& r : runs_) list(r, c.get(), false);
        if (c->inFollowList_) {
            c->inFollowList_ = false;
            followList_.erase(std::find(followList_.begin(), followList_.end(), c.get()));
            ++followVersion_;
        }
    }
    for (auto& ch : o.children_) unlistSubtree(*ch);
}

void World::relistSubtree(SceneObject& o) {
    for (auto& c : o.components_) relist(c.get());
    for (auto& ch : o.children_) relistSubtree(*ch);
}

void World::skipFramesWhileScaledAway(Component* c) {
    if (c->scaledAway_ || c->removed_) return;
    c->scaledAway_ = true;
    scaledAway_.push_back(c);
    relist(c);
}

void World::giveFramesBackUnder(SceneObject& o) {
    if (scaledAway_.empty()) return;
    std::vector<Component*> back;
    // Climbs from each component's object towards the root; those that meet o, or sit on it, are
    // taken out.
    std::erase_if(scaledAway_, [&](Component* c) {
        for (const SceneObject* q = c->object_; q; q = q->parent_)
            if (q == &o) {
                back.push_back(c);
                return true;
            }
        return false;
    });
    // All of them are back in their lists before the first callback runs. The flag is cleared
    // first because relist leaves scaled-away components out.
    for (Component* c : back) {
        c->scaledAway_ = false;
        relist(c);
    }
    for (Component* c : back)
        if (!c->removed_) c->onFramesGivenBack();
}

void World::step(float realDt) {
    // Puts back the earlier value rather than false, so a frame run from inside another leaves
    // inFrame() true for the outer one.
    struct InFrame {
        bool& flag;
        bool was;
        explicit InFrame(bool& f) : flag(f), was(f) { flag = true; }
        ~InFrame() { flag = was; }
        InFrame(const InFrame&) = delete;
        InFrame& operator=(const InFrame&) = delete;
    } inFrame(inFrame_);
    for (FramePhase phase : kFrameOrder) runPhase(phase, realDt);
}

void World::runPhase(FramePhase phase, float realDt) {
    switch (phase) {
        case FramePhase::Time:
            time_.unscaledDeltaTime = realDt;
            // At a time scale of 0.5, a real frame of 0.02 s moves scaled time by 0.01 s and
            // unscaled time by 0.02 s.
            time_.deltaTime = realDt * time_.timeScale;
            time_.time += time_.deltaTime;
            time_.unscaledTime += realDt;
            ++time_.frameCount;
            break;
        case FramePhase::PointerRouting:
            for (auto* s : systems_) s->pointerRouting(*this);
            break;
        case FramePhase::FixedSteps:
            runFixedSteps();
            break;
        case FramePhase::Starts:
        case FramePhase::LateStarts:
            // Both phases empty the same queue; the second starts what was queued since the first.
            runStarts();
            break;
        case FramePhase::FrameHooks:
            eachListed(runs_[runIndex(run_hook::kFrame)], [this](Component& c) { c.onFrame(time_.deltaTime); });
            break;
        case FramePhase::Routines:
            runRoutines();
            break;
        case FramePhase::GuiPasses:
            // Cleared once, ahead of all passes, so draws from several passes in a frame add up.
            gui_.clear();
            for (int pass = 0; pass < guiPassesPerFrame; ++pass)
                eachListed(runs_[runIndex(run_hook::kGui)], [](Component& c) { c.onGui(); });
            break;
        case FramePhase::Drawing:
            for (auto* s : systems_) s->draw(*this);
            break;
        case FramePhase::Destruction:
            runDestruction();
            break;
    }
}

// Say the list is A, B, C and A's hook disables B. The list shrinks to A, C, but the copy still
// holds all three, so the walk passes over B at index 1 and reaches C at index 2; over the
// shrunken list it would miss C. The walking count lets a hook run a frame that walks the same
// list, and only the outermost walk drops the copy.
template <class Call>
void World::eachListed(RunList& list, Call call) {
    // The list as it stands when the walk begins takes its turn: a hook may enable,
    // disable or remove components meanwhile, and one that has left by its turn is
    // passed over. The list is only copied when it changes during the walk; then
    // the walk goes on over the copy, at the same place.
    if (list.walking++ == 0) list.copied = false;
    const std::vector<Component*>* walked = list.copied ? &list.asBegun : &list.now;
    for (std::size_t i = 0; i < walked->size(); ++i) {
        Component* c = (*walked)[i];
        if (c->notifiedEnabled_ && !c->removed_) call(*c);
        if (list.copied) walked = &list.asBegun;
    }
    if (--list.walking == 0) list.copied = false;
}

void World::keepForWalk(RunList& list) {
    if (list.walking == 0 || list.copied) return;
    // Copied once per walk: later changes must not overwrite the list as it was at the beginning.
    list.asBegun.assign(list.now.begin(), list.now.end());
    list.copied = true;
}

void World::runFixedSteps() {
    // While time stands still no steps run, and the remainder in the accumulator is kept.
    if (time_.timeScale <= 0) return;
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // With steps of 0.02 s, a frame of 0.05 s runs two and carries 0.01 s over. The small
    // allowance stops rounding from putting off a step that is due.
    while (time_.fixedAccumulator + 1e-9 >= time_.fixedDeltaTime && steps < 10) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        ++steps;
        eachListed(runs_[runIndex(run_hook::kPhysicsStep)],
                   [this](Component& c) { c.onPhysicsStep(time_.fixedDeltaTime); });
        for (auto* s : systems_) s->physicsStep(*this, time_.fixedDeltaTime);
    }
    // At the limit the rest is dropped: a frame of 0.5 s runs 10 of its 25 steps, and the other
    // 0.3 s does not burden later frames.
    if (steps == 10) time_.fixedAccumulator = 0;
}

void World::runDestruction() {
    // Components first, then whole objects that are due.
    for (auto* c : removedComponents_) {
        // The component's object is still needed here, which is why components go before the
        // objects that are due.
        SceneObject* o = c->object_;
        auto& v = o->components_;
        v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
        o->componentsChanged();
    }
    removedComponents_.clear();
    // Collected before anything is destroyed, because onDestroy may call destroy() and add to
    // destroyQueue_; such entries wait for the next Destruction phase.
    std::vector<ObjectRef> due;
    auto it = std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [&](auto& entry) {
        if (!entry.first) return true;
        if (entry.second <= time_.time + 1e-9) {
            due.push_back(entry.first);
            return true;
        }
        return false;
    });
    destroyQueue_.erase(it, destroyQueue_.end());
    // The reference is asked again for each object, as destroying a parent has already taken its
    // children along.
    for (auto& r : due)
        if (auto* o = r.get()) destroyNow(o);
}

void World::notifyDestroyed(SceneObject& o) {
    // Works from the bottom up: descendants get their hooks before the objects above them.
    for (auto& ch : o.children_) notifyDestroyed(*ch);
    for (auto& c : o.components_) {
        // Components removed earlier were already dealt with by componentGone.
        if (c->removed_) continue;
        if (c->notifiedEnabled_) {
            c->notifiedEnabled_ = false;
            c->onDisable();
        }
        if (c->created_) c->onDestroy();
        // Set before relist, which reads it to take the component out of the lists. It does not go
        // into removedComponents_, as it is freed along with its object.
        c->removed_ = true;
        o.componentsChanged();
        relist(c.get());
        stopRoutines(c.get());
        for (auto& d : delayed_)
            if (d.owner == c.get()) d.cancelled = true;
        std::replace(startQueue_.begin(), startQueue_.end(), c.get(), static_cast<Component*>(nullptr));
    }
    // Systems hear of each object after its components, while the object still exists.
    for (auto* s : systems_) s->objectDestroyed(o);
}

void World::destroyNow(SceneObject* obj) {
    // All hooks run while the subtree is whole; only then does erasing the parent's pointer free
    // the object and everything below it. The place among the siblings is looked up afterwards,
    // since hooks may have changed that list.
    notifyDestroyed(*obj);
    SceneObject* p = obj->parent_;
    auto& v = p->children_;
    auto it = std::find_if(v.begin(), v.end(), [obj](auto& q) { return q.get() == obj; });
    if (it != v.end()) v.erase(it);
}

}  // namespace eng
