// One frame of play with 20 turning clocks and the shot point in flight,
// without drawing: the cost of the frame loop, the clocks and the physics.
#include <benchmark/benchmark.h>

#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "scene/game.h"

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
    control->InstantiteObject(20);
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

}  // namespace

BENCHMARK_MAIN();
