// Verifying a run costs one headless replay on one core: runs a second a core,
// for a short level, a long one and a survival game.
#include <benchmark/benchmark.h>

#include <map>

#include "replay/player.h"
#include "tests/replay/recorded_runs.h"

using namespace clockhop;

namespace {

const replaytest::Recorded& recorded(int level) {
    static std::map<int, replaytest::Recorded> runs;
    auto it = runs.find(level);
    if (it == runs.end())
        it = runs.emplace(level, level > 0 ? replaytest::recordLevel(level, 3) : replaytest::recordSurvival(5, 40))
                 .first;
    return it->second;
}

// Arg: the level (0: survival).
void BM_VerifyRun(benchmark::State& state) {
    const replaytest::Recorded& run = recorded(int(state.range(0)));
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) {
        replay::Result r = replay::play(run.replay, CLOCKHOP_RUNTIME_DIR);
        if (r.hash != run.hash) {
            state.SkipWithError("the replay did not reproduce its run");
            return;
        }
        benchmark::DoNotOptimize(r);
    }
    state.counters["frames"] = run.replay.frames;
    state.counters["runs_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] = benchmark::Counter(double(state.iterations()) * run.replay.frames,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VerifyRun)->Arg(1)->Arg(75)->Arg(150)->Arg(0)->Unit(benchmark::kMillisecond);

// Building the game and starting the board alone: what every verification pays before its frames.
void BM_StartBoard(benchmark::State& state) {
    const replaytest::Recorded& run = recorded(1);
    for (auto _ : state) {
        replay::Run r(run.replay, CLOCKHOP_RUNTIME_DIR);
        benchmark::DoNotOptimize(r.start(nullptr));
    }
}
BENCHMARK(BM_StartBoard)->Unit(benchmark::kMillisecond);

}  // namespace
