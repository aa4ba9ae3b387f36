// How fast the level checker plays: one run in its own process (what the full
// check does 6000 times), a batch of runs across the cores, and the layout rules.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/resources/text_assets.h"
#include "gameplay/hazards.h"
#include "tools/levelcheck/check.h"
#include "tools/levelcheck/geometry.h"

using namespace clockhop;

namespace {

levelcheck::PlayOptions options() {
    levelcheck::PlayOptions o;
    o.resourceDir = CLOCKHOP_RUNTIME_DIR;
    return o;
}

void BM_OneRun(benchmark::State& state) {
    int level = int(state.range(0));
    unsigned seed = 1;
    for (auto _ : state) {
        auto r = levelcheck::playAll({{level, seed++, levelcheck::Player::Perfect}}, options(), 1);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_OneRun)->Arg(1)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond);

// Ten levels, five seeds, both players, on every core.
void BM_Batch(benchmark::State& state) {
    std::vector<levelcheck::Job> jobs;
    for (int level = 1; level <= 150; level += 15)
        for (unsigned seed = 1; seed <= 5; ++seed)
            for (auto p : {levelcheck::Player::Perfect, levelcheck::Player::Person}) jobs.push_back({level, seed, p});
    int cores = int(sysconf(_SC_NPROCESSORS_ONLN));
    for (auto _ : state) benchmark::DoNotOptimize(levelcheck::playAll(jobs, options(), cores));
    state.SetItemsProcessed(state.iterations() * std::int64_t(jobs.size()));
}
BENCHMARK(BM_Batch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayoutRules(benchmark::State& state) {
    int clocks = 0;
    std::string data = std::string(CLOCKHOP_RUNTIME_DIR) + "/data";
    for (auto _ : state) benchmark::DoNotOptimize(levelcheck::layoutFaultsOf(87, data, &clocks));
}
BENCHMARK(BM_LayoutRules);

}  // namespace
