// libFuzzer entry: whatever bytes stand in the save folder's database file,
// opening the store never crashes and gives a store that keeps what is
// written to it. An input that starts like an SQLite file is the file itself;
// any other input is read as patches (two bytes of offset, one byte to put
// there) to a healthy store with keys and records, so that most inputs are a
// damaged store of this game rather than noise.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/store/sqlite_settings.h"

namespace fs = std::filesystem;

namespace {

fs::path folder;
std::string healthy;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder in memory when there is one: every open makes a backup and syncs it.
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("clockhop-fuzz-store-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path made = folder / "made" / "settings.db";
    {
        auto store = eng::SqliteSettings::open(made.string());
        store->setInt("levelUnlock", 12);
        store->setString("firstStartedPlaying", "2027-01-01T10:00:00");
        for (int i = 1; i < 40; ++i) store->setInt("l" + std::to_string(i) + "s", i % 4);
        store->raiseProgress("stars50", 100, "2027-01-02T10:00:00");
        store->raiseProgress("hits100", 40, "2027-01-02T10:00:00");
        store->submitScore("survival", 55, "2027-01-02T11:00:00", std::nullopt);
        store->submitScore("survival", 70, "2027-01-02T12:00:00", std::nullopt);
    }
    healthy = readAll(made);
    fs::remove_all(folder / "made");
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char kMagic[] = "SQLite format 3";
    std::string bytes;
    if (size >= 16 && std::memcmp(data, kMagic, 16) == 0) {
        bytes.assign(reinterpret_cast<const char*>(data), size);
    } else {
        bytes = healthy;
        for (std::size_t i = 0; i + 3 <= size; i += 3) {
            std::size_t at = (std::size_t(data[i]) << 8 | data[i + 1]) % bytes.size();
            bytes[at] = char(data[i + 2]);
        }
    }
    const fs::path save = folder / "save";
    std::error_code ec;
    fs::remove_all(save, ec);
    fs::create_directories(save);
    const std::string path = (save / "settings.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    {
        auto store = eng::SqliteSettings::open(path);
        store->getInt("levelUnlock");
        store->scores("survival");
        store->setInt("fuzzed", 7);
        store->submitScore("survival", 99, "2027-01-03T10:00:00", std::nullopt);
        if (store->getInt("fuzzed") != 7) std::abort();
        if (!store->persistent() || store->hasUnsavedChanges()) return 0;
    }
    // What a store on disk acknowledged is there at the next open, without damage.
    auto again = eng::SqliteSettings::open(path);
    if (again->getInt("fuzzed") != 7 || again->recovered()) std::abort();
    return 0;
}
