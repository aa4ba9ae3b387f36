// What one physics step costs with a field of clocks and a fast shot crossing
// it, with and without every clock changing scale each step, and what a cast
// across the field costs (the level bot asks one every frame). The pulsing
// field is also timed step by step (the 99th percentile is the counter p99_us)
// and against Box2D alone doing the same work: sensors resized in place, a
// sensor moved across them, contacts found.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using namespace eng;

// A square grid of clocks (a 0.7-unit bubble every unit) and a shot flying
// across it diagonally, turned back whenever it leaves the field.
struct Field {
    World world;
    PhysicsSystem physics{world};
    std::vector<SceneObject*> clocks;
    SceneObject* shot = nullptr;
    PhysicsBody* body = nullptr;
    float half = 0;

    explicit Field(int clockCount) {
        const int side = std::max(1, int(std::ceil(std::sqrt(double(clockCount)))));
        half = float(side) * 0.5f;
        for (int i = 0; i < clockCount; ++i) {
            SceneObject* c = world.createObject("clock");
            c->setPosition({float(i % side) - half + 0.5f, float(i / side) - half + 0.5f, 0});
            c->setLocalScale({0.035f, 0.035f, 1});
            c->addComponent<CircleTrigger>()->radius = 10;
            clocks.push_back(c);
        }
        shot = world.createObject("shot");
        shot->setLocalScale({0.28f, 0.28f, 1});
        shot->addComponent<CircleTrigger>()->radius = 0.5f;
        body = shot->addComponent<PhysicsBody>();
        body->velocity = {30, 17};
        shot->setPosition({-half, -half, 0});
    }

    void keepShotInside() {
        Vec2 p = shot->position().xy();
        if (std::fabs(p.x) > half) body->velocity.x = -body->velocity.x;
        if (std::fabs(p.y) > half) body->velocity.y = -body->velocity.y;
    }
};

void BM_StepFieldWithFastShot(benchmark::State& state) {
    Field f(int(state.range(0)));
    const float dt = f.world.time().fixedDeltaTime;
    for (auto _ : state) {
        f.physics.physicsStep(f.world, dt);
        f.keepShotInside();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepFieldWithFastShot)->Arg(10)->Arg(50)->Arg(200);

void BM_StepFieldWhileEveryClockPulses(benchmark::State& state) {
    Field f(int(state.range(0)));
    const float dt = f.world.time().fixedDeltaTime;
    int tick = 0;
    for (auto _ : state) {
        const float s = 0.035f * (1.0f + 0.1f * std::sin(0.3f * float(++tick)));
        for (SceneObject* c : f.clocks) c->setLocalScale({s, s, 1});
        f.physics.physicsStep(f.world, dt);
        f.keepShotInside();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepFieldWhileEveryClockPulses)->Arg(10)->Arg(50)->Arg(200);

float pulse(int tick) { return 0.035f * (1.0f + 0.1f * std::sin(0.3f * float(tick))); }

// Step by step, for the percentiles: the mean hides the steps that count. The
// step's own CPU time (p50_us, p99_us) leaves out the time the thread waited on
// a busy machine; p99_wall_us is the wall clock's.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void BM_PulsingStepPercentiles(benchmark::State& state) {
    Field f(int(state.range(0)));
    const float dt = f.world.time().fixedDeltaTime;
    int tick = 0;
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        const float s = pulse(++tick);
        for (SceneObject* c : f.clocks) c->setLocalScale({s, s, 1});
        const double c0 = threadMicros();
        auto t0 = std::chrono::steady_clock::now();
        f.physics.physicsStep(f.world, dt);
        auto t1 = std::chrono::steady_clock::now();
        cpu.push_back(threadMicros() - c0);
        wall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        f.keepShotInside();
    }
    auto at = [](std::vector<double>& v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
    };
    state.counters["p50_us"] = at(cpu, 0.50);
    state.counters["p99_us"] = at(cpu, 0.99);
    state.counters["p99_wall_us"] = at(wall, 0.99);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PulsingStepPercentiles)->Arg(200);

// Box2D alone: the same field as static sensors, each resized in place every
// step, and a dynamic sensor moved across it; a step finds the contacts.
// A body of Box2D's own with one circle sensor on it.
b2Body* sensorCircle(b2World& world, const b2BodyDef& def, float radius) {
    b2Body* b = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    b->CreateFixture(&fd);
    return b;
}

void BM_Box2dAlonePulsing(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    const float half = float(side) * 0.5f;
    constexpr float k = 10.0f;  // Box2D units a world unit, as the engine uses
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);
    world.SetContinuousPhysics(false);
    std::vector<b2Body*> bodies;
    for (int i = 0; i < count; ++i) {
        b2BodyDef def;
        def.position = {(float(i % side) - half + 0.5f) * k, (float(i / side) - half + 0.5f) * k};
        bodies.push_back(sensorCircle(world, def, 10 * 0.035f * k));
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.position = {-half * k, -half * k};
    b2Body* shot = sensorCircle(world, def, 0.5f * 0.28f * k);
    b2Vec2 velocity(30, 17);
    const float dt = 0.02f;
    int tick = 0;
    std::size_t touching = 0;
    for (auto _ : state) {
        const float r = 10 * pulse(++tick) * k;
        for (b2Body* b : bodies) {
            b->GetFixtureList()->GetShape()->m_radius = r;
            b->SetTransform(b->GetPosition(), 0);
        }
        b2Vec2 p = shot->GetPosition() + dt * k * velocity;
        shot->SetTransform(p, 0);
        world.Step(0.0f, 1, 1);
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
        if (std::fabs(p.x) > half * k) velocity.x = -velocity.x;
        if (std::fabs(p.y) > half * k) velocity.y = -velocity.y;
    }
    benchmark::DoNotOptimize(touching);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Box2dAlonePulsing)->Arg(200);

void BM_CastAcrossField(benchmark::State& state) {
    Field f(int(state.range(0)));
    f.shot->setActive(false);
    int tick = 0;
    for (auto _ : state) {
        Vec2 dir = directionFromDegrees(float(++tick % 360));
        CastHit hit = f.physics.castCircle({0.5f, 0.5f}, dir * (3 * f.half), 0.14f, f.clocks.front());
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CastAcrossField)->Arg(10)->Arg(50)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
