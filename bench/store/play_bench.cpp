// A frame of play with the saved progress on disk, as the game keeps it: a
// survival game against level 150, both played by the level bot (it taps
// whenever a shot fired now reaches a clock), so shots, hits, points and the
// survival leaderboard are written as they are in play. Every fsync and
// fdatasync of the process is counted (this program stands in front of the C
// library's), and the syncs of a minute of play (3600 frames of 1/60 s) come
// out as the counter syncs_per_minute.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/headless/headless_host.h"
#include "scene/game.h"
#include "scene/level_bot.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace {

std::atomic<long long> syncs{0};

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    ++syncs;
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static auto real = next<int (*)(int)>("fdatasync");
    ++syncs;
    return real(fd);
}

namespace {

namespace fs = std::filesystem;

struct SaveFolder {
    fs::path folder = fs::temp_directory_path() / ("clockhop-play-bench-" + std::to_string(::getpid()));
    SaveFolder() { fs::remove_all(folder); }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// One frame with the bot's finger: a tap when a shot fired now reaches a clock.
// The bot's own look ahead (a sweep over every clock) is not the game's frame
// and is left out of the time.
void botFrame(benchmark::State& state, Game& game, eng::HeadlessHost& host) {
    const auto& cam = game.world.camera();
    eng::Vec2 centre{0.5f * float(cam.pixelWidth), 0.5f * float(cam.pixelHeight)};
    state.PauseTiming();
    const bool fire = aimNow(game) == Aim::Clock;
    state.ResumeTiming();
    if (fire) game.world.input().pointerDown(centre);
    host.step();
    if (fire) game.world.input().pointerUp(centre);
}

template <typename Start>
void play(benchmark::State& state, bool onDisk, Start start) {
    SaveFolder save;
    Game game;
    eng::HeadlessHost host(game.world);
    std::string error;
    if (!game.build(GameSetup{CLOCKHOP_RUNTIME_DIR, onDisk ? save.folder.string() : "", 5, true, nullptr}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!start(game, host)) {
        state.SkipWithError("the game could not be started");
        return;
    }
    // A game runs for a while and then starts again, so every frame measured is play.
    constexpr int kFramesAPlay = 1800;
    int frames = 0;
    long long counted = 0;
    long long before = syncs;
    for (auto _ : state) {
        botFrame(state, game, host);
        ++counted;
        if (++frames == kFramesAPlay) {
            state.PauseTiming();
            long long mark = syncs;
            if (!start(game, host)) state.SkipWithError("the game could not be started again");
            before += syncs - mark;  // the syncs of a new start are no play
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["syncs_per_minute"] = double(syncs - before) / double(counted) * 3600.0;
    state.SetItemsProcessed(state.iterations());
}

bool startLevel150(Game& game, eng::HeadlessHost& host) {
    game.scene.ui->flow.startLevel(150);
    host.runFrames(120);  // the fade, then the level's first frames
    return true;
}

bool startSurvival(Game& game, eng::HeadlessHost& host) {
    // As the survival button starts it, from wherever the last game stood.
    game.scene.ui->SurvivalButton();
    host.runFrames(120);
    return game.world.find("ListClock") != nullptr;
}

void BM_LevelFrameOnDisk(benchmark::State& state) { play(state, true, startLevel150); }
BENCHMARK(BM_LevelFrameOnDisk);

void BM_SurvivalFrameOnDisk(benchmark::State& state) { play(state, true, startSurvival); }
BENCHMARK(BM_SurvivalFrameOnDisk);

// The same survival play with the progress in memory: what the disk adds.
void BM_SurvivalFrameInMemory(benchmark::State& state) { play(state, false, startSurvival); }
BENCHMARK(BM_SurvivalFrameInMemory);

}  // namespace

BENCHMARK_MAIN();
