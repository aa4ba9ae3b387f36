// The backups of the settings store: "<path>.bak" and the generation before
// it, written through a temporary of this process's own.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/store/sqlite_settings.h"
#include "engine/store/store_parts.h"

namespace fs = std::filesystem;

namespace eng {

using namespace store_parts;

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes the whole store as one plain file at `target` (an empty file made
// for it), readable without any log beside it, and syncs it to the disk.
// VACUUM INTO writes it in one pass with no write-ahead mark. Left to the
// connection's sync it would also keep a journal of the copy and sync that,
// the folder and the file four times over: guarding a file nobody reads until
// it is complete and renamed. So the copy is written unsynced and then synced
// once, whole; the connection's own writes are back to `restoreSync` before
// this returns.
bool writeCopy(sqlite3* db, const std::string& target, const char* restoreSync, std::string& error) {
    if (!exec(db, "PRAGMA synchronous=OFF", error)) return false;
    int rc = SQLITE_OK;
    {
        auto vacuum = prepare(db, "VACUUM INTO ?1", rc);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text64(vacuum.get(), 1, target.data(), target.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = sqlite3_step(vacuum.get());
        }
        if (rc != SQLITE_DONE) error = describe(rc, db);
    }
    std::string restoring;
    if (!exec(db, restoreSync, restoring) && rc == SQLITE_DONE) {
        error = restoring;
        return false;
    }
    if (rc != SQLITE_DONE) return false;
    int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    if (!synced) error = std::strerror(errno);
    ::close(fd);
    return synced;
}

}  // namespace

bool SqliteSettings::backupNow() {
    try {
        if (!persistent_ || !db_) return false;
        std::string error;
        // Give the waiting changes another chance first, so the copy holds them.
        commit(true);
        lastBackupAt_ = secondsClock_ ? secondsClock_() : steadySeconds();
        backupPending_ = false;
        if (!backupTo(path_ + ".bak", error)) {
            note("A backup of your saved progress could not be made (" + error + ").");
            return false;
        }
        tellCommitted();
        return true;
    } catch (...) {
        note("A backup of your saved progress could not be made: the device ran out of memory.");
        return false;
    }
}

bool SqliteSettings::backupTo(const std::string& target, std::string& error) {
    // A name of this process's own, made empty without following a link:
    // VACUUM INTO fills an empty file.
    const std::string temporary = uniqueEmptyFile(target + ".tmp", error);
    if (temporary.empty()) return false;
    auto cleanUp = [&temporary] {
        std::string ignored;
        removeWithSidecars(temporary, ignored);
    };
    if (!writeCopy(db_, temporary, syncEveryCommit_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", error)) {
        cleanUp();
        return false;
    }
    std::error_code ec;
    // The backup it replaces becomes the older generation, so a copy that
    // turns out bad still leaves the one before it. A rename replaces a link
    // standing under either name; it never writes through one.
    if (present(target)) {
        fs::rename(target, target + ".1", ec);
        if (ec) {
            error = ec.message();
            cleanUp();
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        error = ec.message();
        cleanUp();
        return false;
    }
    syncFolder(fs::path(target).parent_path().string());
    return true;
}

}  // namespace eng
