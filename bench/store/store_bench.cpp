// How long a settings write takes on disk (full sync) and in memory, and a cached read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/sqlite_settings.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system temp folder, gone when the run ends.
struct BenchFolder {
    fs::path folder = fs::temp_directory_path() / ("clockhop-store-bench-" + std::to_string(::getpid()));
    BenchFolder() {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string file(const char* name) const { return (folder / name).string(); }
};

void BM_WriteIntOnDisk(benchmark::State& state) {
    BenchFolder temp;
    auto store = eng::SqliteSettings::open(temp.file("write.db"));
    if (!store->persistent()) state.SkipWithError("the temp folder cannot be written");
    int value = 0;
    for (auto _ : state) store->setInt("coins", ++value);
    if (store->hasUnsavedChanges()) state.SkipWithError("writes were refused");
}
BENCHMARK(BM_WriteIntOnDisk);

void BM_WriteStringOnDisk(benchmark::State& state) {
    BenchFolder temp;
    auto store = eng::SqliteSettings::open(temp.file("write.db"));
    std::string value(size_t(state.range(0)), 'a');
    for (auto _ : state) {
        value[0] = char('a' + (value[0] - 'a' + 1) % 26);
        store->setString("name", value);
    }
    if (store->hasUnsavedChanges()) state.SkipWithError("writes were refused");
}
BENCHMARK(BM_WriteStringOnDisk)->Arg(16)->Arg(4096);

void BM_WriteIntInMemory(benchmark::State& state) {
    auto store = eng::SqliteSettings::openInMemory();
    int value = 0;
    for (auto _ : state) store->setInt("coins", ++value);
}
BENCHMARK(BM_WriteIntInMemory);

// Reads come from the cache, whatever the number of keys around them.
void BM_CachedReadInt(benchmark::State& state) {
    auto store = eng::SqliteSettings::openInMemory();
    for (int i = 0; i < state.range(0); ++i) store->setInt("level" + std::to_string(i) + "Stars", i % 4);
    const std::string key = "level" + std::to_string(state.range(0) / 2) + "Stars";
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key, -1));
}
BENCHMARK(BM_CachedReadInt)->Arg(10)->Arg(1000);

void BM_CachedReadString(benchmark::State& state) {
    auto store = eng::SqliteSettings::openInMemory();
    store->setString("playerName", "Somebody Quite Long Named");
    for (auto _ : state) benchmark::DoNotOptimize(store->getString("playerName"));
}
BENCHMARK(BM_CachedReadString);

// Opening a store of a campaign's worth of keys: the check, the load and the backup.
void BM_OpenWithBackup(benchmark::State& state) {
    BenchFolder temp;
    const std::string path = temp.file("open.db");
    {
        auto store = eng::SqliteSettings::open(path);
        for (int i = 0; i < 600; ++i) store->setInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        auto store = eng::SqliteSettings::open(path);
        benchmark::DoNotOptimize(store->getInt("key5"));
    }
}
BENCHMARK(BM_OpenWithBackup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
