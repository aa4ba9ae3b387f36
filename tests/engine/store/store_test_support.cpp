/*
 * Helpers that let the store tests work on real files. Each test gets its own folder, and files
 * can be read, replaced or filled with repeatable bytes without going through the store. The two
 * database helpers open and close their own SQLite connection on each call, so they see committed
 * data only. A scoped file size limit makes writes fail on demand.
 */
#include "store_test_support.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <iterator>
#include <random>

namespace store_test {

void TempFolderTest::SetUp() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel test processes apart, the counter the tests inside one
    // process.
    std::string name = std::string("clockhop-store-") + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                       "-" + info->name();
    // Parameterised tests have a slash in their name, as in Name/0, which would become a nested
    // folder.
    std::replace(name.begin(), name.end(), '/', '_');
    folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "settings.db").string();
}

void TempFolderTest::TearDown() {
    std::error_code ec;
    // Permission tests leave folders and files locked; open them up again so they can go.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The walk enters a folder only on the next increment, so a locked one is opened just
        // before that. Links are skipped because the call would change their target.
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

bool runningAsRoot() { return ::geteuid() == 0; }

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string noise(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (auto& b : bytes) b = char(random() & 0xff);
    return bytes;
}

std::vector<std::string> namesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> asideFiles(const std::string& path) {
    fs::path p(path);
    std::vector<fs::path> result;
    for (const auto& name : namesStartingWith(p.parent_path(), p.filename().string() + ".damaged-")) {
        bool sidecar = false;
        for (const char* end : {"-wal", "-shm", "-journal"}) {
            std::string e(end);
            // For example, settings.db.damaged-1-wal is left out and settings.db.damaged-1 is
            // kept. The length test keeps the subtraction from wrapping below zero.
            sidecar = sidecar || (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0);
        }
        if (!sidecar) result.push_back(p.parent_path() / name);
    }
    return result;
}

std::optional<std::string> queryText(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::optional<std::string> result;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // SQL NULL becomes an empty string, which leaves nullopt for a failure or no row.
            result = text ? std::string(text, size_t(sqlite3_column_bytes(stmt, 0))) : std::string();
        }
        // The statement must go first, as sqlite3_close refuses while one is open; finalizing null
        // does nothing.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

bool execute(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead,
    // so this comes before the limit drops.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit is lowered, so the destructor may raise it again without privileges. It
    // holds for every file this process writes.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace store_test
