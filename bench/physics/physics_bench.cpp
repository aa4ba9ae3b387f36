// What one physics step costs with a field of clocks and a fast shot crossing
// it, with and without every clock changing scale each step, and what a cast
// across the field costs (the level bot asks one every frame).
#include <benchmark/benchmark.h>

#include <cmath>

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
