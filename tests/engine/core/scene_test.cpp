/*
 * Checks how scene objects and their components behave inside a World: when lifecycle hooks run,
 * how activity and transforms pass from parent to child, and when destroyed objects and removed
 * components stop being found. The hook tests attach a component that writes each call into a
 * vector owned by the test, then compare that vector with the list expected, so an extra, lost or
 * reordered hook shows. Each test builds its own World and, where time matters, moves it on by
 * stepping by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace eng;

namespace {

// Writes every hook it receives into a shared journal.
struct Journal : Component {
    std::vector<std::string>* out;
    std::string tag;
    Journal(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    void onCreate() override { out->push_back(tag + ":create"); }
    void onEnable() override { out->push_back(tag + ":enable"); }
    void onDisable() override { out->push_back(tag + ":disable"); }
    void onStart() override { out->push_back(tag + ":start"); }
    void onFrame(float) override { out->push_back(tag + ":frame"); }
    void onDestroy() override { out->push_back(tag + ":destroy"); }
};

}  // namespace

TEST(SceneObject, ActivityFollowsTheHierarchyAndDrivesEnableHooks) {
    World w;
    std::vector<std::string> j;
    auto* parent = w.createObject("parent");
    auto* child = w.createObject("child", parent);
    child->addComponent<Journal>(&j, "c");
    EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:enable"}));

    // Hooks follow the activity in the hierarchy, not the object's own flag. Switching the parent
    // off writes c:disable; switching the child off then adds nothing, as it is already inactive;
    // switching the parent on leaves the child held by its own flag; the last call finds both
    // flags on and writes c:enable.
    j.clear();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c:disable"}));  // child still inactive by itself
    child->setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c:disable", "c:enable"}));
}

TEST(SceneObject, CreateRunsOnceWhenFirstActiveAndStartBeforeFirstFrame) {
    World w;
    std::vector<std::string> j;
    auto* o = w.createObject("o", nullptr, false);
    auto* c = o->addComponent<Journal>(&j, "a");
    EXPECT_TRUE(j.empty());  // inactive: nothing yet
    o->setActive(true);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:enable", "a:disable", "a:enable"}));
    j.clear();
    // Start waits for the first step instead of running together with enable, and the second step
    // gives a frame alone.
    w.step(0.016f);
    w.step(0.016f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:start", "a:frame", "a:frame"}));
    j.clear();
    c->setEnabled(false);
    w.step(0.016f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:disable"}));
}

TEST(SceneObject, BuildModeDefersHooksUntilTheSceneIsWired) {
    World w;
    std::vector<std::string> j;
    // While a build is open, hooks are held back, so an object can get its components before any
    // of them runs; endBuild then runs create and enable.
    w.beginBuild();
    auto* o = w.createObject("o");
    o->addComponent<Journal>(&j, "a");
    EXPECT_TRUE(j.empty());
    w.endBuild();
    EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:enable"}));
}

TEST(SceneObject, FindSeesActiveObjectsOnlyFirstInHierarchyOrder) {
    World w;
    auto* a = w.createObject("a");
    // A walk of the hierarchy meets a, then first below it, then second. Both share a name and a
    // tag, so position alone decides which is found.
    auto* first = w.createObject("dup", a);
    auto* second = w.createObject("dup");
    first->setTag("t");
    second->setTag("t");
    EXPECT_EQ(w.find("dup"), first);
    a->setActive(false);
    EXPECT_EQ(w.find("dup"), second);
    EXPECT_EQ(w.findAllWithTag("t"), std::vector<SceneObject*>{second});
    second->setActive(false);
    EXPECT_EQ(w.find("dup"), nullptr);
}

TEST(SceneObject, TransformsComposeThroughParents) {
    World w;
    auto* p = w.createObject("p");
    // The child's local (1, 0) is scaled to (2, 0), turned 90 degrees to (0, 2) and moved by (2,
    // 1), giving (2, 3). The up direction turns with the parent but keeps length 1 in spite of the
    // scale of 2.
    p->setLocalPosition({2, 1});
    p->setLocalRotation(90);
    p->setLocalScale({2, 2, 1});
    auto* c = w.createObject("c", p);
    c->setLocalPosition({1, 0});
    Vec3 pos = c->position();
    EXPECT_NEAR(pos.x, 2, 1e-5);
    EXPECT_NEAR(pos.y, 3, 1e-5);
    EXPECT_NEAR(c->rotation(), 90, 1e-5);
    Vec2 up = c->up();
    EXPECT_NEAR(up.x, -1, 1e-5);
    EXPECT_NEAR(up.y, 0, 1e-5);

    // setPosition takes a world position, so it must go back through the parent: the local
    // position becomes (-0.5, 1), which the parent maps to (0, 0).
    c->setPosition({0, 0});
    EXPECT_NEAR(c->position().x, 0, 1e-5);
    EXPECT_NEAR(c->position().y, 0, 1e-5);
}

// The world matrix is kept between calls: after any change, at any level of the chain, it
// must be the one worked out afresh from the local values, bit for bit.
TEST(SceneObject, KeptWorldMatrixFollowsEveryChangeAboveAndBelow) {
    World w;
    auto* top = w.createObject("top");
    auto* mid = w.createObject("mid", top);
    auto* low = w.createObject("low", mid);
    auto* other = w.createObject("other");
    other->setLocalPosition({-3, 4});
    other->setLocalRotation(30);
    top->setLocalPosition({2, 1});
    mid->setLocalScale({2, 0.5f, 1});
    low->setLocalPosition({1, -1});
    // Works out the matrix with nothing kept: collects the chain from the object up to its root,
    // then multiplies from the root down. Matrix products do not commute, and grouping them
    // differently changes the rounding, which the exact comparison below would notice.
    auto fresh = [&](const SceneObject* o) {
        std::vector<const SceneObject*> chain;
        for (const SceneObject* q = o; q; q = q->parent()) chain.push_back(q);
        Affine2 m;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * (*it)->localMatrix();
        return m;
    };
    auto same = [](const Affine2& a, const Affine2& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up: each starts from the scene the one before it left, so their order is
    // part of the test.
    const std::vector<Change> changes = {
        {"top moves",
         [&] {
             top->setLocalPosition({5, -2});
         }},
        {"top turns", [&] { top->setLocalRotation(37); }},
        {"top turns by a step", [&] { top->rotateZ(-12.5f); }},
        {"top turns with its euler",
         [&] {
             top->setLocalEuler({0, 0, 80});
         }},
        {"mid scales",
         [&] {
             mid->setLocalScale({3, 3, 1});
         }},
        {"mid placed in the world",
         [&] {
             mid->setPosition({1, 1});
         }},
        {"mid turned in the world", [&] { mid->setRotation(10); }},
        {"low moves",
         [&] {
             low->setLocalPosition({0.25f, 2});
         }},
        {"mid moves to another parent, keeping its place", [&] { mid->setParent(other, true); }},
        {"mid moves back, keeping its local values", [&] { mid->setParent(top, false); }},
        {"mid goes to the top", [&] { mid->setParent(nullptr, true); }},
        {"the one above it now moves",
         [&] {
             other->setLocalPosition({9, 9});
         }},
    };
    for (const Change& c : changes) {
        // A stale matrix can show only if one was kept before the change, so each is read first.
        for (const SceneObject* o : {top, mid, low, other}) (void)o->worldMatrix();  // keep all four
        c.apply();
        for (const SceneObject* o : {top, mid, low, other}) {
            EXPECT_TRUE(same(o->worldMatrix(), fresh(o))) << c.what << ": " << o->name();
            EXPECT_EQ(o->position().x, fresh(o).tx) << c.what << ": " << o->name();
        }
    }
}

TEST(SceneObject, ReparentingKeepsWorldPlacementOrLocalValues) {
    World w;
    auto* p = w.createObject("p");
    p->setLocalPosition({5, 0});
    p->setLocalScale({2, 2, 1});
    auto* c = w.createObject("c");
    c->setLocalPosition({1, 1});
    // c keeps its place at (1, 1). Under a parent at (5, 0) with scale 2 that takes a local
    // position of (-2, 0.5) and a local scale of 0.5, so the world scale still reads 1.
    c->setParent(p, true);
    EXPECT_EQ(c->parent(), p);
    EXPECT_NEAR(c->position().x, 1, 1e-5);
    EXPECT_NEAR(c->position().y, 1, 1e-5);
    EXPECT_NEAR(c->lossyScale().x, 1, 1e-5);

    auto* d = w.createObject("d");
    d->setLocalPosition({1, 1});
    // Here the local (1, 1) is kept and the place changes: x becomes 5 + 2 * 1 = 7. d joins after
    // c, hence index 1.
    d->setParent(p, false);
    EXPECT_NEAR(d->position().x, 7, 1e-5);
    EXPECT_EQ(p->child(1), d);

    d->setParent(nullptr, true);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_NEAR(d->position().x, 7, 1e-5);
    EXPECT_EQ(p->childCount(), 1u);
}

TEST(SceneObject, DestroyHappensAtTheEndOfTheFrameOrAfterADelay) {
    World w;
    std::vector<std::string> j;
    auto* a = w.createObject("a");
    a->addComponent<Journal>(&j, "a");
    auto* b = w.createObject("b");
    ObjectRef ra(a), rb(b);
    w.destroy(a);
    EXPECT_TRUE(ra);  // still there until the frame ends
    // After the first step 0.1 s have passed and b is still there; five more frames make 0.6 s,
    // past the 0.5 asked for.
    w.destroy(b, 0.5);
    w.step(0.1f);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rb);
    EXPECT_NE(std::find(j.begin(), j.end(), "a:destroy"), j.end());
    w.runFrames(5, 0.1f);
    EXPECT_FALSE(rb);
}

TEST(SceneObject, TemplatesMakeNamedClonesWithHooksAfterWiring) {
    World w;
    std::vector<std::string> j;
    // The builder runs inside instantiate, which holds hooks back until it has returned, so the
    // journal must still be empty after addComponent.
    w.registerTemplate("thing", [&](World& world, SceneObject* parent) {
        auto* o = world.createObject("thing", parent);
        o->addComponent<Journal>(&j, "t");
        EXPECT_TRUE(j.empty());
        return o;
    });
    auto* holder = w.createObject("holder");
    auto* copy = w.instantiate("thing", holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "thing(Clone)");
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(j, (std::vector<std::string>{"t:create", "t:enable"}));
    EXPECT_EQ(w.instantiate("missing"), nullptr);
}

// A build brings up to date only the part of the scene it made, but every change it held
// back gets its hooks at its end, in hierarchy order: the clone's parts, an object it woke
// elsewhere, a component it switched on, and one it added to an object already there.
TEST(SceneObject, HooksHeldBackByABuildAllRunAtItsEndInHierarchyOrder) {
    World w;
    std::vector<std::string> j;
    auto* early = w.createObject("early");
    auto* sleeper = w.createObject("sleeper", nullptr, false);
    sleeper->addComponent<Journal>(&j, "sleeper");
    auto* off = w.createObject("off")->addComponent<Journal>(&j, "off");
    // By now off has had create, enable and disable, so the later build owes it an enable but no
    // second create.
    off->setEnabled(false);
    auto* late = w.createObject("late");
    w.registerTemplate("inner", [&](World& world, SceneObject* parent) {
        auto* o = world.createObject("inner", parent);
        o->addComponent<Journal>(&j, "inner");
        world.createObject("innerChild", o)->addComponent<Journal>(&j, "innerChild");
        return o;
    });
    // The builder touches waker, sleeper, off and then early. Hooks run in that order would give
    // another list than the one expected below, which follows the places in the scene.
    w.registerTemplate("waker", [&](World& world, SceneObject* parent) {
        auto* o = world.createObject("waker", parent);
        o->addComponent<Journal>(&j, "waker");
        sleeper->setActive(true);
        off->setEnabled(true);
        early->addComponent<Journal>(&j, "early");
        return o;
    });
    j.clear();
    ASSERT_NE(w.instantiate("inner", late), nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"inner:create", "inner:enable", "innerChild:create", "innerChild:enable"}));
    j.clear();
    ASSERT_NE(w.instantiate("waker", late), nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"early:create", "early:enable", "sleeper:create", "sleeper:enable",
                                           "off:enable", "waker:create", "waker:enable"}));
    j.clear();
    w.step(0.1f);
    for (const char* who : {"early", "sleeper", "off", "inner", "innerChild", "waker"})
        EXPECT_NE(std::find(j.begin(), j.end(), std::string(who) + ":frame"), j.end()) << who;
}

// getComponent remembers what it found; adding, removing and destroying
// components must each make it look again.
TEST(SceneObject, ComponentLookupsFollowAddRemoveAndDestroy) {
    struct Base : Component {};
    struct Derived : Base {};
    struct Other : Component {};
    World w;
    SceneObject* o = w.createObject("o");
    EXPECT_EQ(o->getComponent<Base>(), nullptr);  // remembered as none
    // A lookup also matches derived types, so this one component answers for Base too, and the
    // null remembered for Base has to be dropped.
    auto* d = o->addComponent<Derived>();
    EXPECT_EQ(o->getComponent<Base>(), d);
    EXPECT_EQ(o->getComponent<Derived>(), d);
    EXPECT_EQ(o->getComponent<Other>(), nullptr);
    auto* b = o->addComponent<Base>();
    EXPECT_EQ(o->getComponent<Base>(), d);  // still the first
    o->removeComponent(d);
    EXPECT_EQ(o->getComponent<Base>(), b);  // gone at once, not at the end of the frame
    EXPECT_EQ(o->getComponent<Derived>(), nullptr);
    w.step(1.0f / 60);
    EXPECT_EQ(o->getComponent<Base>(), b);
    auto* other = o->addComponent<Other>();
    EXPECT_EQ(o->getComponent<Other>(), other);

    // Its object's destruction takes the components away one by one: one that
    // asks after another while it goes finds it already gone.
    struct Asked : Component {};
    struct Watcher : Component {
        Component** out;
        explicit Watcher(Component** o) : out(o) {}
        // Runs while the object is being taken apart. Asked was added earlier and has already
        // gone, so the lookup must not return a remembered pointer.
        void onDestroy() override { *out = object().getComponent<Asked>(); }
    };
    Component* seenAtRemoval = nullptr;
    SceneObject* watched = w.createObject("watched");
    watched->addComponent<Asked>();
    watched->addComponent<Watcher>(&seenAtRemoval);
    // Starts as a real pointer, so that null at the end shows that onDestroy ran and found
    // nothing. The lookup also makes the object remember Asked.
    seenAtRemoval = watched->getComponent<Asked>();
    ASSERT_NE(seenAtRemoval, nullptr);
    w.destroy(watched);
    w.step(1.0f / 60);
    EXPECT_EQ(seenAtRemoval, nullptr);
}
