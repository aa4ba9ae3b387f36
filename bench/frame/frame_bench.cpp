// One frame of play with 20 turning clocks and the shot point in flight,
// without drawing: the cost of the frame loop, the clocks and the physics.
// And a frame of the last level as it plays, started as its level button
// starts it (screens, countdown, fading and pulsing clocks), on one core:
// with its own nine clocks and with its layout swapped for a grid of 30, 60
// and 64 (the most a layout may hold), each beside Box2D alone stepping the same sensors on the same
// fixed steps (the pulsing ones resized in place), for what a clock adds.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "gameplay/clock.h"
#include "gameplay/layout.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "scene/game.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace {

void BM_FrameOfTwentyClocks(benchmark::State& state) {
    Game game;
    eng::HeadlessHost host(game.world);
    std::string error;
    if (!game.build(GameSetup{CLOCKHOP_RUNTIME_DIR, "", 1, true, nullptr}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelControl* control = game.scene.play.control;
    control->object().setActive(true);
    control->instantiateObject(20);
    int i = 0;
    for (auto& child : control->object().children()) {
        child->setActive(true);
        child->setPosition({-6.0f + float(i % 5) * 3.0f, -3.0f + float(i / 5) * 2.0f, 0});
        child->setLocalScale({0.05f, 0.05f, 0});
        if (auto* cc = child->getComponent<ClockControl>()) cc->Restart();
        ++i;
    }
    for (auto _ : state) host.step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOfTwentyClocks);

// Level 150's layout as a grid of `clocks` clocks over the safe area, each
// sized so that the grid's bubbles keep apart as the level's nine do, in the
// layout format of data/levels.
std::string gridLayout(int clocks) {
    const int columns = int(std::ceil(std::sqrt(double(clocks) * 13.0 / 8.4)));
    const int rows = (clocks + columns - 1) / columns;
    const int size = std::clamp(int(24.0 * std::sqrt(9.0 / double(clocks))), 4, 24);  // hundredths
    auto part = [](float v) {
        const int hundredths = int(std::lround(v * 100.0f));
        return std::to_string(hundredths / 100) + "," + std::to_string(hundredths % 100);
    };
    std::string text = "[";
    for (int i = 0; i < clocks; ++i) {
        const float x = -6.5f + 13.0f * (float(i % columns) + 0.5f) / float(columns);
        const float y = -4.2f + 8.4f * (float(i / columns) + 0.5f) / float(rows);
        text += std::string(i ? "," : "") + "{\"p\":[" + part(x) + "," + part(y) + "],\"s\":[0," +
                std::to_string(size) + ",0," + std::to_string(size) + "]}";
    }
    return text + "]";
}

// The game playing level 150, started as its level button starts it; with a
// clock count, on a layout of that many clocks instead of its own.
struct Level150 {
    Game game;
    eng::HeadlessHost host{game.world};
    std::filesystem::path folder;
    std::string error;

    explicit Level150(int clocks = 0) {
        if (!game.build(GameSetup{CLOCKHOP_RUNTIME_DIR, "", 5, true, nullptr}, &error)) return;
        if (clocks > 0) {
            folder = std::filesystem::temp_directory_path() / ("clockhop-bench-" + std::to_string(clocks));
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "150.json") << gridLayout(clocks);
            game.texts = eng::TextAssets{};
            game.texts.addFolder(folder.string());
        }
        start();
        // A layout the game refuses leaves an empty field, whose frames would be measured
        // as if they were play.
        const std::size_t field = game.scene.play.control->object().childCount();
        if (clocks > 0 && field < std::size_t(clocks))
            error = "the game played " + std::to_string(field) + " of a layout of " + std::to_string(clocks) +
                    " clocks (the most a layout may hold is " + std::to_string(kLayoutMaxClocks) + ")";
    }
    ~Level150() {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    Level150(const Level150&) = delete;
    Level150& operator=(const Level150&) = delete;

    void start() {
        game.scene.ui->flow.startLevel(150);
        host.runFrames(120);  // the fade, then the level's first frames
    }
};

// The level starts again before its time runs out, so every frame measured is play.
constexpr int kFramesAPlay = 1200;

// The circle triggers the physics follows at some moment of one play, counted as
// Box2D alone counts its sensors; the level starts again afterwards. (What the
// physics follows at the end of a measured run depends on where in a play the
// run stopped, and so on how many frames it took.)
std::size_t sensorsOfAPlay(Level150& level) {
    std::vector<const eng::Component*> seen;
    for (int f = 0; f < kFramesAPlay; ++f) {
        level.host.step();
        for (const eng::Component* c : level.game.world.followedComponents())
            if (dynamic_cast<const eng::CircleTrigger*>(c) && std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
    }
    level.start();
    return seen.size();
}

void playLevel150(benchmark::State& state, int clocks) {
    Level150 level(clocks);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const std::size_t sensors = sensorsOfAPlay(level);
    int frames = 0;
    for (auto _ : state) {
        level.host.step();
        if (++frames == kFramesAPlay) {
            state.PauseTiming();
            level.start();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["sensors"] = double(sensors);
    state.SetItemsProcessed(state.iterations());
}

void BM_PlayLevel150(benchmark::State& state) { playLevel150(state, 0); }
BENCHMARK(BM_PlayLevel150);

// Level 150 on a grid of state.range(0) clocks (9 is the level's own count).
void BM_PlayLevel150Clocks(benchmark::State& state) { playLevel150(state, int(state.range(0))); }
BENCHMARK(BM_PlayLevel150Clocks)->Arg(9)->Arg(30)->Arg(60)->Arg(64);

// Box2D alone with the sensors the game has while it plays level 150 (on a
// grid of state.range(0) clocks; 0: its own layout). One play of the game is
// recorded frame by frame first: which circle triggers are on, where and how
// large. Box2D alone then replays it, a sensor of the same world size and place
// on a body of the same kind for each, doing only what changed each frame (a
// sensor switched on or off, moved, resized in place) and stepping on the
// game's fixed steps for frames of 1/60 s.
void box2dAloneLevel150(benchmark::State& state, int clocks) {
    constexpr float k = 10.0f;  // Box2D units a world unit, as the engine uses
    struct Change {
        std::size_t sensor;
        bool on;
        b2Vec2 position;
        float radius;  // Box2D units
    };
    struct Seen {
        const eng::CircleTrigger* trigger;
        b2BodyType type;
        Change last;
    };
    std::vector<Seen> seen;
    std::vector<std::vector<Change>> frames(kFramesAPlay);
    {
        Level150 level(clocks);
        if (!level.error.empty()) {
            state.SkipWithError(level.error.c_str());
            return;
        }
        auto record = [&](std::vector<Change>& changes) {
            for (Seen& s : seen) s.last.on = false;
            for (eng::Component* c : level.game.world.followedComponents()) {
                auto* circle = dynamic_cast<const eng::CircleTrigger*>(c);
                if (!circle) continue;
                auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.trigger == circle; });
                if (it == seen.end()) {
                    const eng::PhysicsBody* body = circle->object().getComponent<eng::PhysicsBody>();
                    b2BodyType type = b2_staticBody;
                    if (body && body->type == eng::PhysicsBody::Type::Dynamic) type = b2_dynamicBody;
                    if (body && body->type == eng::PhysicsBody::Type::Kinematic) type = b2_kinematicBody;
                    seen.push_back({circle, type, {seen.size(), false, {}, -1}});
                    it = seen.end() - 1;
                }
                const eng::SceneObject& o = circle->object();
                eng::Vec2 scale = o.lossyScale();
                eng::Vec3 at = o.position();
                it->last.on = true;
                it->last.position = {at.x * k, at.y * k};
                it->last.radius = circle->radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) * k;
            }
            for (const Seen& s : seen) changes.push_back(s.last);
        };
        // Every sensor's state on every frame, then only what differs from the frame before.
        std::vector<std::vector<Change>> full(kFramesAPlay);
        for (auto& f : full) {
            level.host.step();
            record(f);
        }
        for (int f = 0; f < kFramesAPlay; ++f) {
            const auto& now = full[f];
            const auto& before = full[(f + kFramesAPlay - 1) % kFramesAPlay];
            for (const Change& c : now) {
                const Change* b = c.sensor < before.size() ? &before[c.sensor] : nullptr;
                if (!b || b->on != c.on ||
                    (c.on && (b->position.x != c.position.x || b->position.y != c.position.y || b->radius != c.radius)))
                    frames[f].push_back(c);
            }
        }
    }
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);
    world.SetContinuousPhysics(false);
    std::vector<b2Body*> bodies;
    for (const Seen& s : seen) {
        b2BodyDef def;
        def.type = s.type;
        def.gravityScale = 0;
        def.enabled = false;
        b2Body* b = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 1;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.isSensor = true;
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
    const float dt = 0.02f;
    double gathered = 0;
    int frame = 0;
    std::size_t touching = 0;
    for (auto _ : state) {
        for (const Change& c : frames[frame]) {
            b2Body* b = bodies[c.sensor];
            if (!c.on) {
                b->SetEnabled(false);
                continue;
            }
            b->GetFixtureList()->GetShape()->m_radius = c.radius;
            b->SetTransform(c.position, 0);
            b->SetEnabled(true);
        }
        if (++frame == kFramesAPlay) frame = 0;
        gathered += 1.0 / 60.0;
        while (gathered + 1e-9 >= dt) {
            gathered -= dt;
            world.Step(dt, 1, 1);
            for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(touching);
    std::size_t changes = 0;
    for (auto& f : frames) changes += f.size();
    state.counters["sensors"] = double(seen.size());
    state.counters["changes_a_frame"] = double(changes) / kFramesAPlay;
    state.SetItemsProcessed(state.iterations());
}

void BM_Box2dAloneLevel150(benchmark::State& state) { box2dAloneLevel150(state, int(state.range(0))); }
BENCHMARK(BM_Box2dAloneLevel150)->Arg(0)->Arg(9)->Arg(30)->Arg(60)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
