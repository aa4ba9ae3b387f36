#pragma once
// The world: the scene tree, time, input, randomness, the camera, the log and
// the frame loop that calls every component's hooks in a fixed order.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/core/wall_clock.h"

namespace eng {

struct Time {
    float deltaTime = 0;          // scaled frame time of the current frame
    float unscaledDeltaTime = 0;  // real frame time
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = 60;
    std::uint64_t frameCount = 0;
    double fixedAccumulator = 0;
};

// Orthographic camera centred on its position; pixel y grows downwards.
//
// The view may be turned a quarter (on a tall output, to show a wide field whole): the world's x
// then runs up the output and its y to the left. The pixel size is the view's, as if the output
// were turned back to lie wide: with the turn it is the output's height by its width, so that
// what the camera sees in world units does not change with the turn.
struct Camera {
    float orthographicSize = 5;  // half the view's height in world units
    Vec2 position{};
    int pixelWidth = 1920;
    int pixelHeight = 1080;
    float aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f; }
    float halfWidth() const { return orthographicSize * aspect(); }
    // World to output pixels and back, with the turn.
    Vec2 worldToScreen(Vec2 w) const;
    Vec2 screenToWorld(Vec2 px) const;

    bool quarterTurn() const { return quarterTurn_; }
    // Turns the view or turns it back; the pixel size follows.
    void setQuarterTurn(bool on);
    // The output's size in pixels (the pixel size without the turn).
    void setOutputSize(int width, int height);
    Vec2 outputSize() const;

private:
    bool quarterTurn_ = false;
};

class Log {
public:
    void info(const std::string& line);
    void warn(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool echo = false;  // also print to stderr

private:
    std::vector<std::string> lines_;
};

// Full-screen textures drawn in the GUI pass, collected during the GUI hooks.
struct GuiDraw {
    std::string texture;
    Color tint;
    int depth = 0;  // lower depth draws on top
};

// A part of the engine that takes its turn in the frame (physics, UI, drawing).
class System {
public:
    virtual ~System() = default;
    virtual void pointerRouting(World&) {}
    virtual void physicsStep(World&, float /*dt*/) {}
    virtual void draw(World&) {}
    virtual void objectDestroyed(SceneObject&) {}
};

// What the host platform offers the game: quitting, links, a short message.
struct Platform {
    std::function<void()> quit;
    std::function<bool(const std::string&)> openUrl;
    std::function<void(const std::string&)> toast;
    std::function<void(bool)> setFullscreen;
};

using TemplateFactory = std::function<SceneObject*(World&, SceneObject* parent)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr, bool active = true);
    SceneObject& root() { return *root_; }
    // Active objects only, first in hierarchy order.
    SceneObject* find(std::string_view name) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findWithTag(std::string_view tag) const;
    void destroy(SceneObject* obj, double delay = 0);

    // Templates by name; copies are named "<name>(Clone)".
    void registerTemplate(const std::string& name, TemplateFactory f);
    bool hasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
    SceneObject* instantiate(const std::string& name, SceneObject* parent = nullptr);
    SceneObject* instantiate(const std::string& name, Vec3 position, float rotation, SceneObject* parent = nullptr);

    // While building, components get no hooks; endBuild runs them in hierarchy order.
    void beginBuild() { ++building_; }
    void endBuild();
    bool building() const { return building_ > 0; }

    // One frame of the given real duration (seconds): the phases of frame.h, in order.
    void step(float realDt);
    // True while step() runs a frame: what the platform gives (the output, the input) holds still.
    bool inFrame() const { return inFrame_; }
    void runFrames(int n, float realDt) {
        for (int i = 0; i < n; ++i) step(realDt);
    }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Camera& camera() { return camera_; }
    Log& log() { return log_; }
    Platform& platform() { return platform_; }
    // The settings store; a memory store until the host sets a real one.
    SettingsStore& settings() { return *settings_; }
    void setSettings(SettingsStore* s) { settings_ = s ? s : &memorySettings_; }
    // The date and time where the player is; the system's clock until one is set.
    const WallClock& wallClock() const { return *wallClock_; }
    void setWallClock(const WallClock* c) { wallClock_ = c ? c : &systemClock_; }
    // Folder that holds data/, art/, sound/ and fonts/ at run time.
    std::string resourceDir = ".";
    std::vector<GuiDraw>& guiDraws() { return gui_; }
    void drawGui(std::string texture, Color tint, int depth) { gui_.push_back({std::move(texture), tint, depth}); }
    int guiPassesPerFrame = 1;  // GUI passes a frame runs; each calls every GUI hook

    // Engine services by type (drawing, sound, physics, UI), set by the host.
    // Each type has a slot of its own: asking is an index, read in every frame.
    template <class T>
    void setService(T* s) {
        const std::size_t slot = serviceSlot<T>();
        if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
        services_[slot] = s;
    }
    template <class T>
    T* service() const {
        const std::size_t slot = serviceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }

    void addSystem(System* s) { systems_.push_back(s); }
    void removeSystem(System* s);
    const std::vector<System*>& systems() const { return systems_; }

    // Called by the physics when a trigger contact begins.
    void triggerContact(SceneObject& a, SceneObject& b);

    // Routines and delayed calls (used through Component).
    void startRoutine(Component* owner, Routine r);
    void stopRoutines(Component* owner);
    void schedule(Component* owner, const std::string& name, double delay, std::function<void()> fn);
    bool isPending(const Component* owner, const std::string& name) const;
    void cancel(Component* owner, const std::string& name);
    std::size_t routineCount() const { return routines_.size(); }

    // Components enabled on active objects that an engine system follows
    // (followedBySystems), in hierarchy order; the version changes whenever the
    // list does.
    const std::vector<Component*>& followedComponents() const { return followList_; }
    std::uint64_t followedVersion() const { return followVersion_; }
    // Components whose frame, physics-step or GUI hook (a run_hook bit) the world calls
    // now, in hierarchy order.
    const std::vector<Component*>& hookedComponents(std::uint8_t hook) const { return runs_[runIndex(hook)].now; }
    const std::vector<Component*>& frameComponents() const { return hookedComponents(run_hook::kFrame); }

    // Changes whenever an object moves to another parent, a scale turns to or from zero, or a
    // component whose state the objects below it inherit (a UI group) changes: what an object
    // takes from above can be kept against it and worked out again only when it differs.
    std::uint64_t inheritedVersion() const { return inheritedVersion_; }
    void inheritedStateChanged() { ++inheritedVersion_; }

    // Used by scene objects.
    // An object whose components' hooks wait for the end of the build: endBuild runs them
    // from the object at the top of all that waited (the whole scene when they do not
    // stand under one).
    void syncAfterBuild(SceneObject& o) { waitingForBuild_.push_back(&o); }
    void queueStart(Component* c);
    void componentGone(Component* c);
    // Puts a component into the lists it belongs in now, or takes it out.
    void relist(Component* c);
    // Around a move in the tree: takes the object's and its descendants' components
    // out of the lists, then puts those that belong back at their new places.
    void unlistSubtree(SceneObject& o);
    void relistSubtree(SceneObject& o);
    // Takes c's frame hooks away while its object is scaled away (Component::skipFramesWhileScaledAway).
    void skipFramesWhileScaledAway(Component* c);
    // Gives them back to every component that skips them on o or below it.
    void giveFramesBackUnder(SceneObject& o);

private:
    // The slot of a service type: numbered on first use, the same in every world
    // of the process (a numbering of types, not state of any game).
    static std::size_t newServiceSlot();
    template <class T>
    static std::size_t serviceSlot() {
        static const std::size_t slot = newServiceSlot();
        return slot;
    }

    struct RoutineEntry {
        Component* owner;
        Routine::Handle h;
        double dueGame = 0, dueReal = 0;
        std::uint64_t dueFrame = 0;
        bool stopped = false;
        bool running = false;
    };
    struct Delayed {
        Component* owner;
        std::string name;
        double due;
        std::function<void()> fn;
        bool cancelled = false;
    };
    SceneObject* instantiate(const std::string& name, Vec3 position, float rotation, SceneObject* parent, bool place);
    void park(RoutineEntry& e);
    void resume(RoutineEntry& e);
    void sweepRoutines();
    void runRoutines();
    void runStarts();
    void runPhase(FramePhase phase, float realDt);
    void runFixedSteps();
    // The components whose hook of one kind the world calls, in hierarchy order.
    struct RunList {
        std::uint8_t hook;                // its run_hook bit
        std::vector<Component*> now;      // kept in hierarchy order as components come and go
        std::vector<Component*> asBegun;  // the list as the walk began, once it changed meanwhile
        int walking = 0;                  // walks of it under way (a hook may run a frame)
        bool copied = false;              // ... and it changed meanwhile: asBegun holds it as it was
    };
    static constexpr int runIndex(std::uint8_t hook) {
        return hook == run_hook::kFrame ? 0 : hook == run_hook::kPhysicsStep ? 1 : 2;
    }
    // Calls `call` on every component of the list, in hierarchy order.
    template <class Call>
    void eachListed(RunList& list, Call call);
    // Before a run list changes: a walk of it goes on over a copy of it as it was.
    static void keepForWalk(RunList& list);
    // Puts c into the list or takes it out; the list is left as it is when c already is where it belongs.
    void list(RunList& list, Component* c, bool wanted);
    void runDestruction();
    void destroyNow(SceneObject* obj);
    void notifyDestroyed(SceneObject& o);

    std::unique_ptr<SceneObject> root_;
    std::map<std::string, TemplateFactory> templates_;
    int building_ = 0;
    std::vector<SceneObject*> waitingForBuild_;  // objects whose hooks the build held back
    bool inFrame_ = false;
    Time time_;
    Random random_;
    Input input_;
    Camera camera_;
    Log log_;
    Platform platform_;
    MemorySettings memorySettings_;
    SettingsStore* settings_ = &memorySettings_;
    SystemClock systemClock_;
    const WallClock* wallClock_ = &systemClock_;
    std::vector<GuiDraw> gui_;
    std::vector<System*> systems_;
    std::vector<void*> services_;  // by serviceSlot<T>()
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<Delayed> delayed_;
    std::vector<Component*> startQueue_;
    std::vector<std::pair<ObjectRef, double>> destroyQueue_;
    RunList runs_[run_hook::kCount] = {{run_hook::kFrame}, {run_hook::kPhysicsStep}, {run_hook::kGui}};
    std::vector<Component*> followList_;
    std::vector<Component*> scaledAway_;  // components whose frame hooks wait for a scale to return
    std::uint64_t followVersion_ = 0;
    std::uint64_t inheritedVersion_ = 0;
    std::vector<Component*> removedComponents_;
};

}  // namespace eng
