// The world keeps the components that take hooks in lists instead of walking
// the tree each frame. These tests change a scene in every way the engine
// allows and check, frame by frame, that the hooks run in the order a walk of
// the tree would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace eng;

namespace {

struct Calls {
    std::vector<const Component*> frame, physics, gui;
    void clear() { frame.clear(), physics.clear(), gui.clear(); }
};

// Records the hooks it is called with; which of the frame, physics-step and GUI hooks a
// class defines is what `defines` tells the walk below (run_hook bits).
struct Recorder : Component {
    explicit Recorder(Calls& c) : calls(c) {}
    Calls& calls;
    bool started = false;
    void onStart() override { started = true; }
    virtual std::uint8_t defines() const = 0;
};

struct Hooked : Recorder {
    using Recorder::Recorder;
    void onFrame(float) override { calls.frame.push_back(this); }
    void onPhysicsStep(float) override { calls.physics.push_back(this); }
    void onGui() override { calls.gui.push_back(this); }
    std::uint8_t defines() const override { return run_hook::kFrame | run_hook::kPhysicsStep | run_hook::kGui; }
};

// Classes that define one or two of the hooks: the world calls only those.
struct FrameOnly : Recorder {
    using Recorder::Recorder;
    void onFrame(float) override { calls.frame.push_back(this); }
    std::uint8_t defines() const override { return run_hook::kFrame; }
};
struct StepOnly : Recorder {
    using Recorder::Recorder;
    void onPhysicsStep(float) override { calls.physics.push_back(this); }
    std::uint8_t defines() const override { return run_hook::kPhysicsStep; }
};
struct GuiOnly : Recorder {
    using Recorder::Recorder;
    void onGui() override { calls.gui.push_back(this); }
    std::uint8_t defines() const override { return run_hook::kGui; }
};
// Defines the frame hook through the class it derives from, and adds the GUI hook.
struct FrameAndGui : FrameOnly {
    using FrameOnly::FrameOnly;
    void onGui() override { calls.gui.push_back(this); }
    std::uint8_t defines() const override { return run_hook::kFrame | run_hook::kGui; }
};

// Takes no frames: never called, and never in the way of the order.
struct Quiet : Hooked {
    using Hooked::Hooked;
    bool wantsFrames() const override { return false; }
};

// What a system follows while it is enabled on an active object.
struct Followed : Component {
    bool wantsFrames() const override { return false; }
    bool followedBySystems() const override { return true; }
};

// The order the world used to find by walking the tree: active objects in
// hierarchy order, each one's enabled components in the order they were added.
template <class Pick>
void walk(const SceneObject& o, std::vector<const Component*>& out, Pick pick) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && pick(*c)) out.push_back(c.get());
    for (const auto& ch : o.children())
        if (ch->activeInHierarchy()) walk(*ch, out, pick);
}

// The components whose hook of one kind runs: those of a class that defines it.
std::vector<const Component*> walkHook(World& w, std::uint8_t hook) {
    std::vector<const Component*> out;
    walk(w.root(), out, [hook](const Component& c) {
        auto* r = dynamic_cast<const Recorder*>(&c);
        return c.wantsFrames() && r && (r->defines() & hook) != 0;
    });
    return out;
}

std::vector<const Component*> walkFrames(World& w) { return walkHook(w, run_hook::kFrame); }

std::vector<const Component*> walkFollowed(World& w) {
    std::vector<const Component*> out;
    walk(w.root(), out, [](const Component& c) { return c.followedBySystems(); });
    return out;
}

// A fixed step of game time, so every frame runs one physics step.
constexpr float kStep = 0.02f;

class RunLists : public ::testing::Test {
protected:
    World w;
    Calls calls;

    Hooked* hooked(SceneObject* o) { return o->addComponent<Hooked>(calls); }

    // Runs one frame and checks every hook list against the walk of the scene
    // as it stood when the frame began (the test's hooks change nothing). The
    // physics steps come before the frame's set-up, so they leave out the
    // components enabled since the last frame.
    void frameMatchesWalk(const std::string& after) {
        std::vector<const Component*> expected = walkFrames(w);
        std::vector<const Component*> stepped;
        for (const Component* c : walkHook(w, run_hook::kPhysicsStep))
            if (static_cast<const Recorder*>(c)->started) stepped.push_back(c);
        std::vector<const Component*> drawn = walkHook(w, run_hook::kGui);
        std::vector<const Component*> followed = walkFollowed(w);
        std::vector<const Component*> listed(w.followedComponents().begin(), w.followedComponents().end());
        EXPECT_EQ(listed, followed) << "followed components after " << after;
        calls.clear();
        w.step(kStep);
        EXPECT_EQ(calls.frame, expected) << "frame hooks after " << after;
        EXPECT_EQ(calls.physics, stepped) << "physics-step hooks after " << after;
        EXPECT_EQ(calls.gui, drawn) << "GUI hooks after " << after;
    }
};

}  // namespace

TEST_F(RunLists, FollowEachKindOfChangeInHierarchyOrder) {
    SceneObject* a = w.createObject("a");
    SceneObject* b = w.createObject("b");
    SceneObject* a1 = w.createObject("a1", a);
    hooked(b);
    hooked(a1);
    hooked(a);
    frameMatchesWalk("adding below and beside");

    a->setActive(false);
    frameMatchesWalk("deactivating a parent");
    a->setActive(true);
    frameMatchesWalk("activating it again");

    Hooked* second = hooked(a1);
    second->setEnabled(false);
    frameMatchesWalk("disabling a component");
    second->setEnabled(true);
    frameMatchesWalk("enabling it again");

    a1->setParent(b);
    frameMatchesWalk("moving a child under a later object");
    b->setParent(a);
    frameMatchesWalk("moving a subtree under an earlier object");

    a1->removeComponent(second);
    frameMatchesWalk("removing a component");

    w.registerTemplate("t", [this](World& world, SceneObject* parent) {
        SceneObject* t = world.createObject("t", parent);
        hooked(t);
        SceneObject* inner = world.createObject("inner", t, false);
        hooked(inner);
        hooked(world.createObject("leaf", t));
        return t;
    });
    SceneObject* copy = w.instantiate("t", a);
    frameMatchesWalk("a copy of a template");
    copy->findChild("inner")->setActive(true);
    frameMatchesWalk("activating part of the copy");

    w.destroy(a1);
    frameMatchesWalk("destroying an object");  // still there this frame
    frameMatchesWalk("the frame after");
    w.destroy(copy, 0.05);
    w.runFrames(3, kStep);
    frameMatchesWalk("a delayed destroy");
}

TEST_F(RunLists, QuietAndFollowedComponentsKeepOutOfTheFrameLists) {
    SceneObject* a = w.createObject("a");
    a->addComponent<Quiet>(calls);
    Followed* f = a->addComponent<Followed>();
    SceneObject* b = w.createObject("b", a);
    Followed* g = b->addComponent<Followed>();
    hooked(b);
    frameMatchesWalk("quiet and followed components");
    ASSERT_EQ(w.followedComponents().size(), 2u);

    std::uint64_t version = w.followedVersion();
    f->setEnabled(false);
    EXPECT_NE(w.followedVersion(), version);
    frameMatchesWalk("disabling a followed component");
    b->setParent(nullptr);
    frameMatchesWalk("moving a followed component to the top");
    EXPECT_EQ(w.followedComponents().front(), g);
    f->setEnabled(true);
    frameMatchesWalk("enabling it again, now before the moved one");
    EXPECT_EQ(w.followedComponents().front(), f);
}

TEST_F(RunLists, StartedComponentsRunFromTheFrameAfterTheyAreEnabled) {
    // A frame hook that enables another component: it starts in this frame's
    // late set-up and takes its first frame hook in the next frame.
    struct Enabler : Component {
        Component* other = nullptr;
        void onFrame(float) override { other->setEnabled(true); }
    };
    SceneObject* a = w.createObject("a");
    auto* e = a->addComponent<Enabler>();
    Hooked* h = hooked(w.createObject("b"));
    h->setEnabled(false);
    e->other = h;
    w.step(kStep);
    EXPECT_TRUE(calls.frame.empty());
    EXPECT_EQ(calls.gui, std::vector<const Component*>{h});  // set up before the GUI pass
    calls.clear();
    w.step(kStep);
    EXPECT_EQ(calls.frame, std::vector<const Component*>{h});
}

// Each hook runs on the components whose class defines it (itself or a class it derives
// from), in hierarchy order, whatever else the object holds.
TEST_F(RunLists, EachHookRunsOnTheComponentsWhoseClassDefinesIt) {
    SceneObject* a = w.createObject("a");
    SceneObject* a1 = w.createObject("a1", a);
    SceneObject* b = w.createObject("b");
    auto* gui = a->addComponent<GuiOnly>(calls);
    auto* step = a->addComponent<StepOnly>(calls);
    auto* both = a1->addComponent<FrameAndGui>(calls);
    auto* frame = a1->addComponent<FrameOnly>(calls);
    Hooked* all = hooked(b);
    w.step(kStep);  // everything started
    calls.clear();
    w.step(kStep);
    using List = std::vector<const Component*>;
    EXPECT_EQ(calls.frame, (List{both, frame, all}));
    EXPECT_EQ(calls.physics, (List{step, all}));
    EXPECT_EQ(calls.gui, (List{gui, both, all}));
    EXPECT_EQ(w.hookedComponents(run_hook::kPhysicsStep), (std::vector<Component*>{step, all}));

    b->setParent(a1);  // now after a1's own components
    a1->removeComponent(frame);
    frameMatchesWalk("moving and removing beside components of other kinds");
    calls.clear();
    w.step(kStep);
    EXPECT_EQ(calls.frame, (List{both, all}));
    EXPECT_EQ(calls.physics, (List{step, all}));
    EXPECT_EQ(calls.gui, (List{gui, both, all}));
}

// The physics steps of a frame and its GUI passes each walk their own list as it stands when
// the step or pass begins: a hook that changes the scene leaves the rest of its walk as it
// was, and the next step or pass of the same frame takes the change.
TEST_F(RunLists, EachStepAndGuiPassRunsItsListAsItBegan) {
    struct StepChanger : Component {
        std::function<void()> change;
        void onPhysicsStep(float) override {
            if (change) change();
            change = nullptr;
        }
    };
    struct GuiChanger : Component {
        std::function<void()> change;
        void onGui() override {
            if (change) change();
            change = nullptr;
        }
    };
    using List = std::vector<const Component*>;
    {
        World world;
        Calls seen;
        auto* changer = world.createObject("changer")->addComponent<StepChanger>();
        auto* a = world.createObject("A")->addComponent<StepOnly>(seen);
        auto* b = world.createObject("B")->addComponent<StepOnly>(seen);
        auto* c = world.createObject("C")->addComponent<StepOnly>(seen);
        world.step(kStep);  // started
        c->setEnabled(false);
        world.step(kStep);
        changer->change = [&] {
            b->setEnabled(false);
            c->setEnabled(true);
        };
        seen.clear();
        world.step(2 * kStep);  // two physics steps
        EXPECT_EQ(seen.physics, (List{a, a, c}));
    }
    {
        World world;
        world.guiPassesPerFrame = 2;
        Calls seen;
        auto* changer = world.createObject("changer")->addComponent<GuiChanger>();
        auto* a = world.createObject("A")->addComponent<GuiOnly>(seen);
        auto* b = world.createObject("B")->addComponent<GuiOnly>(seen);
        auto* c = world.createObject("C")->addComponent<GuiOnly>(seen);
        world.step(kStep);
        c->setEnabled(false);
        world.step(kStep);
        changer->change = [&] {
            b->setEnabled(false);
            c->setEnabled(true);
        };
        seen.clear();
        world.step(kStep);
        EXPECT_EQ(seen.gui, (List{a, a, c}));
    }
}

// Many random changes, checked frame by frame: whatever the mix, the lists
// match the walk.
TEST_F(RunLists, RandomChangesMatchTheWalk) {
    std::mt19937 rng(7);
    std::vector<SceneObject*> objects{w.createObject("o0")};
    auto pick = [&]() -> SceneObject* {
        std::uniform_int_distribution<std::size_t> d(0, objects.size() - 1);
        return objects[d(rng)];
    };
    w.registerTemplate("t", [this](World& world, SceneObject* parent) {
        SceneObject* t = world.createObject("t", parent);
        hooked(t);
        hooked(world.createObject("u", t));
        return t;
    });
    for (int i = 0; i < 400; ++i) {
        std::string what;
        switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
            case 0: {
                SceneObject* parent = rng() % 4 == 0 ? nullptr : pick();
                objects.push_back(w.createObject("o", parent, rng() % 3 != 0));
                what = "create";
                break;
            }
            case 1: {
                SceneObject* o = pick();
                switch (rng() % 5) {
                    case 0:
                        o->addComponent<FrameOnly>(calls);
                        break;
                    case 1:
                        o->addComponent<StepOnly>(calls);
                        break;
                    case 2:
                        o->addComponent<GuiOnly>(calls);
                        break;
                    case 3:
                        o->addComponent<FrameAndGui>(calls);
                        break;
                    default:
                        hooked(o);
                }
                what = "add";
                break;
            }
            case 2: {
                SceneObject* o = pick();
                o->setActive(!o->activeSelf());
                what = "toggle activity";
                break;
            }
            case 3: {
                SceneObject* o = pick();
                if (!o->components().empty()) {
                    auto& c = o->components()[rng() % o->components().size()];
                    c->setEnabled(!c->enabled());
                }
                what = "toggle enabled";
                break;
            }
            case 4: {
                SceneObject* o = pick();
                SceneObject* to = pick();
                bool cycle = false;
                for (SceneObject* q = to; q; q = q->parent()) cycle = cycle || q == o;
                if (!cycle) o->setParent(rng() % 5 == 0 ? nullptr : to);
                what = "reparent";
                break;
            }
            case 5: {
                if (objects.size() < 3) break;
                std::size_t k = rng() % objects.size();
                SceneObject* o = objects[k];
                // Forget it and everything below it: they all go at the end of the frame.
                std::erase_if(objects, [o](SceneObject* q) {
                    for (SceneObject* p = q; p; p = p->parent())
                        if (p == o) return true;
                    return false;
                });
                w.destroy(o);
                what = "destroy";
                break;
            }
            case 6:
                objects.push_back(w.instantiate("t", rng() % 2 ? pick() : nullptr));
                what = "instantiate";
                break;
            case 7: {
                SceneObject* o = pick();
                if (!o->components().empty()) o->removeComponent(o->components().front().get());
                what = "remove component";
                break;
            }
        }
        frameMatchesWalk(what + " (change " + std::to_string(i) + ")");
        if (HasFailure()) break;
    }
}

// A hook that changes the scene while a phase runs: the phase goes on over the
// components as they stood when it began, passing over those that left by
// their turn; what joined takes its first turn in the next phase.
TEST_F(RunLists, APhaseRunsTheListAsItBeganWhateverItsHooksChange) {
    struct Changer : Component {
        std::function<void()> change;
        void onFrame(float) override {
            if (change) change();
            change = nullptr;
        }
    };
    struct Case {
        const char* name;
        // Given the components after the changer (a, b, c on objects A, B, C), changes the
        // scene; returns the frame hooks that must still run in this phase.
        std::function<std::vector<const Component*>(Hooked* a, Hooked* b, Hooked* c)> change;
    } cases[] = {
        {"a later one disabled",
         [](Hooked* a, Hooked* b, Hooked* c) {
             b->setEnabled(false);
             return std::vector<const Component*>{a, c};
         }},
        {"a later object deactivated",
         [](Hooked* a, Hooked* b, Hooked* c) {
             c->object().setActive(false);
             return std::vector<const Component*>{a, b};
         }},
        {"a later one removed",
         [](Hooked* a, Hooked* b, Hooked* c) {
             a->object().removeComponent(a);
             return std::vector<const Component*>{b, c};
         }},
        {"a later object moved under another later one",
         [](Hooked* a, Hooked* b, Hooked* c) {
             b->object().setParent(&a->object());
             return std::vector<const Component*>{a, b, c};
         }},
    };
    for (auto& k : cases) {
        World world;
        Calls seen;
        SceneObject* first = world.createObject("changer");
        auto* changer = first->addComponent<Changer>();
        auto* a = world.createObject("A")->addComponent<Hooked>(seen);
        auto* b = world.createObject("B")->addComponent<Hooked>(seen);
        auto* c = world.createObject("C")->addComponent<Hooked>(seen);
        world.step(kStep);  // everything started
        Hooked* joined = nullptr;
        std::vector<const Component*> expected;
        changer->change = [&] {
            expected = k.change(a, b, c);
            // One that joins meanwhile, before and after the changer.
            joined = world.createObject("D")->addComponent<Hooked>(seen);
            world.createObject("E", first)->addComponent<Hooked>(seen);
        };
        seen.clear();
        world.step(kStep);
        EXPECT_EQ(seen.frame, expected) << k.name;
        // The next frame's phase runs the list as it stands then.
        seen.clear();
        world.step(kStep);
        std::vector<const Component*> now = walkFrames(world);  // the recorders: all but the changer
        EXPECT_EQ(seen.frame, now) << k.name;
        EXPECT_NE(std::find(seen.frame.begin(), seen.frame.end(), joined), seen.frame.end()) << k.name;
    }
}

// A component that asks to skip its frames while it cannot be seen leaves the
// hook lists while a scale on or above its object is zero, and is back, in
// hierarchy order, once that changes; whatever happens to it meanwhile.
TEST_F(RunLists, ComponentsScaledAwaySkipTheirFramesUntilTheScaleReturns) {
    int givenBack = 0;  // outlives the components that count into it
    struct Shows : Hooked {
        Shows(Calls& c, int& back) : Hooked(c), givenBack(back) {}
        int& givenBack;
        void onFrame(float dt) override {
            Hooked::onFrame(dt);
            skipFramesWhileScaledAway();
        }
        void onFramesGivenBack() override { ++givenBack; }
    };
    SceneObject* screen = w.createObject("screen");
    SceneObject* row = w.createObject("row", screen);
    auto* shows = row->addComponent<Shows>(calls, givenBack);
    Hooked* after = hooked(w.createObject("after"));
    SceneObject* elsewhere = w.createObject("elsewhere");
    auto ran = [&] {
        calls.clear();
        w.step(kStep);
        return std::find(calls.frame.begin(), calls.frame.end(), shows) != calls.frame.end();
    };
    EXPECT_TRUE(ran());

    screen->setLocalScale({0, 0, 1});
    EXPECT_TRUE(ran()) << "the frame that finds it scaled away";
    EXPECT_FALSE(ran());
    EXPECT_FALSE(ran());
    EXPECT_EQ(calls.frame, (std::vector<const Component*>{after}));

    row->setLocalScale({2, 2, 1});  // another scale below the zero one: still away
    EXPECT_FALSE(ran());
    screen->setLocalScale({1, 1, 1});
    EXPECT_EQ(givenBack, 1);
    EXPECT_TRUE(ran());
    EXPECT_EQ(calls.frame, walkFrames(w)) << "back in hierarchy order";

    // Moved out from under a zero scale.
    screen->setLocalScale({1, 0, 1});
    ran();
    EXPECT_FALSE(ran());
    row->setParent(elsewhere);
    EXPECT_EQ(givenBack, 2);
    EXPECT_TRUE(ran());
    EXPECT_EQ(calls.frame, walkFrames(w));

    // Deactivated and activated while away, the scale back meanwhile: it runs when active.
    elsewhere->setLocalScale({0, 1, 1});
    ran();
    elsewhere->setActive(false);
    elsewhere->setLocalScale({1, 1, 1});
    EXPECT_EQ(givenBack, 3);
    EXPECT_FALSE(ran());
    elsewhere->setActive(true);
    EXPECT_TRUE(ran());

    // Removed or destroyed while away: nothing is left behind to give back.
    elsewhere->setLocalScale({0, 0, 1});
    ran();
    row->removeComponent(shows);
    ran();
    row->addComponent<Shows>(calls, givenBack);
    ran();
    ran();
    w.destroy(elsewhere);
    ran();
    elsewhere = nullptr;
    EXPECT_EQ(calls.frame, walkFrames(w));
    SceneObject* fresh = w.createObject("fresh");
    fresh->setLocalScale({0, 0, 1});
    fresh->setLocalScale({1, 1, 1});  // gives back to whatever waits under it: nothing
    EXPECT_EQ(givenBack, 3) << "the removed and the destroyed one are given nothing back";
}
