// One frame of play with 20 turning clocks and the shot point in flight,
// without drawing: the cost of the frame loop, the clocks and the physics.
// And a frame of the last level as it plays, started as its level button
// starts it (screens, countdown, fading and pulsing clocks), on one core.
#include <benchmark/benchmark.h>

#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "scene/game.h"
#include "screens/ui_control.h"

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

void BM_PlayLevel150(benchmark::State& state) {
    Game game;
    eng::HeadlessHost host(game.world);
    std::string error;
    if (!game.build(GameSetup{CLOCKHOP_RUNTIME_DIR, "", 5, true, nullptr}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The level starts again before its time runs out, so every frame measured is play.
    constexpr int kFramesAPlay = 1200;
    auto start = [&] {
        game.scene.ui->flow.startLevel(150);
        host.runFrames(120);  // the fade, then the level's first frames
    };
    start();
    int frames = 0;
    for (auto _ : state) {
        host.step();
        if (++frames == kFramesAPlay) {
            state.PauseTiming();
            start();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayLevel150);

}  // namespace

BENCHMARK_MAIN();
