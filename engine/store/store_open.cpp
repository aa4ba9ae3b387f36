// Opening the settings store: the folder, its owner, a first look at the
// file and taking it as the store's database. The fallbacks when it cannot be
// used are in store_recovery.cpp.
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/store/sqlite_settings.h"
#include "engine/store/store_opener.h"
#include "engine/store/store_parts.h"

namespace fs = std::filesystem;

namespace eng {

using namespace store_parts;

namespace store_parts {

namespace {

// SQLite file names as URIs, for the read-only look at a file in a folder we cannot write.
std::string fileUri(const std::string& path, const char* query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Escaping keeps a '?', '#' or '%' in the path from being read as part of the URI. A space
    // (0x20) becomes "%20". The byte must be unsigned, both for isalnum() and for the index into
    // kHex.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + query;
}

// Gives nothing for a file that is missing, empty, damaged or in use, without saying which. A
// newer file counts, since its contents hold what could be understood.
std::optional<Contents> lookWith(const std::string& path, const char* query) {
    if (inspect(path).kind != FileKind::Database) return std::nullopt;
    std::string error;
    auto db = openDb(fileUri(path, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (!db) return std::nullopt;
    Examined found = examine(db.get());
    if (found.health != Health::Healthy && found.health != Health::Newer) return std::nullopt;
    return std::move(found.contents);
}

}  // namespace

// With immutable=1 SQLite takes no locks and needs no files beside the database, so this works
// where nothing can be written. It also passes over a write-ahead log, so commits still waiting
// there are not seen. Backups are plain files and lose nothing by it.
std::optional<Contents> readOnlyLook(const std::string& path) { return lookWith(path, "?mode=ro&immutable=1"); }

// What a store another copy of the game is writing has committed (through its log).
std::optional<Contents> liveLook(const std::string& path) { return lookWith(path, "?mode=ro"); }

}  // namespace store_parts

namespace {

// How many pages the write-ahead log may hold before it is written into the
// database (each time the log and the database are synced: the only syncs
// between moments worth keeping), and the size it is cut back to then.
// Survival play fills 256 pages in a few minutes.
constexpr int kLogPages = 256;
// In bytes. With pages of 4096 bytes, kLogPages comes to the same size: 256 * 4096 = 1048576.
constexpr const char* kLogLimitSql = "PRAGMA journal_size_limit=1048576";

// Starts with a space because it is appended to a finished sentence.
std::string playWithoutSaving() { return " You can play, but changes will be lost when the game closes."; }

}  // namespace

// The older backup is read only when the newer gives nothing; the two are never merged.
std::optional<Contents> SqliteSettings::Opener::lookAtBackups() const {
    std::optional<Contents> found = readOnlyLook(bak);
    if (!found) found = readOnlyLook(olderBak());
    return found;
}

// Makes an open database the store's own. The cache and the records are filled only after the last
// step that can fail, so a false return leaves them as they were. The connection is handed over in
// either case and is closed on failure.
bool SqliteSettings::Opener::adopt(DbPtr db, Contents contents, bool fresh, std::string& error) {
    // Turns the checkpoint at close on again; run() had it off while the file was not yet known to
    // be the store's.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    int rc = SQLITE_OK;
    {
        // SQLite answers with the mode now in force, even when it could not switch. So a row alone
        // does not prove the log is on, and its text is compared below. Another mode costs a
        // message, not the open.
        auto mode = prepare(db.get(), "PRAGMA journal_mode=WAL", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) {
            error = describe(rc, db.get());
            return false;
        }
        if (columnText(mode.get(), 0) != "wal") {
            store.note("Your progress is saved without the write-ahead log: this device does not offer it.");
        }
    }
    // Agrees with syncEveryCommit_, which starts out true: each commit is synced until the game
    // asks for frame commits.
    if (!exec(db.get(), "PRAGMA synchronous=FULL", error) || !exec(db.get(), kLogLimitSql, error)) return false;
    sqlite3_wal_autocheckpoint(db.get(), kLogPages);
    // The tables must be there before take(), which prepares a statement on `settings`; preparing
    // fails on a missing table.
    if (fresh && !createSchema(db.get(), error)) return false;
    if (!fresh && !prepareTables(db.get(), contents, error)) return false;
    if (!take(std::move(db), std::move(contents.values), error)) return false;
    store.takeRecords(std::move(contents.records));
    if (!contents.badRows.empty()) {
        std::string which;
        // Names five keys at most: seven bad ones show as " (a, b, c, d, e, ...)". When no key can
        // be named, the brackets are left out altogether.
        for (size_t i = 0; i < contents.badKeys.size() && i < 5; ++i) which += (i ? ", " : " (") + contents.badKeys[i];
        if (!which.empty()) which += contents.badKeys.size() > 5 ? ", ...)" : ")";
        store.note(std::to_string(contents.badRows.size()) + " saved value" +
                   (contents.badRows.size() == 1 ? " was" : "s were") + " not as this game writes them" + which +
                   " and had to be dropped; everything else was kept.");
    }
    if (!contents.recordsTrouble.empty()) store.note(contents.recordsTrouble);
    return true;
}

// Fills a store that already lives in memory. Without contents it keeps what it has. The values go
// straight into the cache and none is marked unsaved.
void SqliteSettings::Opener::seed(std::optional<Contents> contents) {
    if (!contents) return;
    store.cache_ = std::move(contents->values);
    store.takeRecords(std::move(contents->records));
}

// The statement is prepared while `db` still owns the connection, so a failure closes it and
// leaves the store without a half-made one. After release() the store owns both the connection and
// the statement.
bool SqliteSettings::Opener::take(DbPtr db, Cache values, std::string& error) {
    int rc = sqlite3_prepare_v3(db.get(), "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                                SQLITE_PREPARE_PERSISTENT, &store.upsert_, nullptr);
    if (rc != SQLITE_OK) {
        error = describe(rc, db.get());
        sqlite3_finalize(store.upsert_);
        store.upsert_ = nullptr;
        return false;
    }
    store.db_ = db.release();
    store.cache_ = std::move(values);
    return true;
}

// SQLITE_OPEN_NOFOLLOW makes the open fail if a link stands at the path, rather than create the
// database where it points.
bool SqliteSettings::Opener::createFresh(std::string& error) {
    auto db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, error);
    return db && adopt(std::move(db), {}, true, error);
}

// Must run before adopt(), which moves these values into the cache. Only keys come from the
// backup; the records stay those of the file. markAllUnsaved() then writes the keys into the new
// table.
void SqliteSettings::Opener::refillMissingKeys(Contents& contents) {
    if (!contents.makeSettings) return;
    std::optional<Contents> backup = lookAtBackups();
    std::string from;
    if (backup && !backup->values.empty()) {
        contents.values = std::move(backup->values);
        from = ", with the values of the backup";
    }
    store.note("The table of your saved settings was missing; it was made again" + from +
               ", and everything else was kept.");
}

// Each step relies on the one before: the folder must exist to be probed, be writable to hold the
// lock, and the lock must be held before anything in it is removed, moved or opened for writing.
// The early returns leave the store in memory, seeded with what could be read.
void SqliteSettings::Opener::run() {
    // Empty when the path is a bare file name. The helpers take that as the current folder, and
    // the messages show it as ".".
    const std::string folder = fs::path(path).parent_path().string();
    const std::string shownFolder = folder.empty() ? std::string(".") : folder;
    if (std::string why = makeFolder(folder); !why.empty()) {
        store.openMemory("Your progress cannot be saved: the folder " + shownFolder + " cannot be made (" + why + ")." +
                         playWithoutSaving());
        return;
    }
    if (std::string why = probeFolder(folder); !why.empty()) {
        // No lock can be made here, so the file is only read, and the backups are asked only when
        // it gives nothing.
        std::optional<Contents> found = readOnlyLook(path);
        if (!found) found = lookAtBackups();
        store.openMemory("Your progress cannot be saved: the folder " + shownFolder + " cannot be written (" + why +
                         ")." + playWithoutSaving());
        seed(std::move(found));
        return;
    }
    std::string error;
    // The descriptor is kept in the store, since closing it would give up the ownership.
    switch (takeOwnership(path, store.ownerLock_, error)) {
        case Ownership::Owner:
            break;
        case Ownership::Taken:
            store.openMemory("Another copy of the game is using your saved progress in " + shownFolder +
                             ", so this one plays without saving: its changes will be lost when it closes.");
            // The owner's latest commits may still be in its log, which readOnlyLook() would miss.
            seed(liveLook(path));
            return;
        case Ownership::Failed:
            store.openMemory("Your progress cannot be saved: the lock beside it in " + shownFolder +
                             " cannot be made (" + error + ")." + playWithoutSaving());
            seed(readOnlyLook(path));
            return;
    }
    // Both clean-ups wait for the lock, because another copy's files could be among them. Links
    // must go before the database is opened, as SQLite would use a log or journal through them.
    removeStaleTemporaries(path);
    dropLinkedSidecars(path);

    const std::string unreadable = "Your saved progress could not be read";
    Inspection look = inspect(path);
    switch (look.kind) {
        case FileKind::Missing:
            recover("");
            break;
        case FileKind::DanglingLink:
        case FileKind::Unusable:
            putAsideAndRecover(unreadable, look.reason, false);
            break;
        case FileKind::Empty:
        case FileKind::Database: {
            // Without SQLITE_OPEN_CREATE a file that vanished since the look is an error, not a
            // new empty store. An empty file opens as a database without tables, so it takes the
            // same road.
            auto db = openDb(path, SQLITE_OPEN_READWRITE, error);
            if (!db) {
                putAsideAndRecover(unreadable, error, false);
                break;
            }
            // Until the file is known to be ours, closing it must leave its log untouched.
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Examined found = examine(db.get());
            // Another program holds the database itself, which the lock file cannot prevent. Only
            // the backups can be read, and the file stays where it is.
            if (found.health == Health::InUse) {
                db.reset();
                store.openMemory("Your saved progress is in use by another program, so the game cannot save it." +
                                 playWithoutSaving());
                seed(lookAtBackups());
            } else if (found.health == Health::Newer) {
                db.reset();
                store.openMemory(
                    "Your saved progress was written by a newer version of the game. This version plays with "
                    "what it understands of it and leaves the file as it is: changes made now will be lost when "
                    "the game closes.");
                seed(std::move(found.contents));
            } else if (found.health == Health::Damaged) {
                db.reset();
                // Set for broken pages, or for damage in a file whose size is no whole number of
                // pages. The reason from inspect() is preferred when there is one: "it has been
                // cut short" tells a player more.
                salvageAside = found.brokenPages || !look.reason.empty();
                // The connection is closed by now, as it has to be before the file is moved.
                putAsideAndRecover(unreadable, look.reason.empty() ? found.reason : look.reason, false);
            } else if (sqlite3_db_readonly(db.get(), "main") == 1) {
                db.reset();
                putAsideAndRecover("Your saved progress could not be written to", "it is write-protected",
                                   found.health == Health::Healthy);
            } else if (found.health == Health::Fresh) {
                // Empty: a first run, unless a backup says there was progress once.
                if (present(bak) || present(olderBak())) {
                    db.reset();
                    // The sidecars go with the empty file: a log left behind could be replayed
                    // into the backup restored under this name.
                    if (!removeWithSidecars(path, error)) {
                        putAsideAndRecover("Your saved progress was missing", error, false);
                        break;
                    }
                    recover("");
                } else if (!adopt(std::move(db), {}, true, error)) {
                    putAsideAndRecover("Your saved progress could not be written to", error, false);
                }
            } else {
                // The file is healthy. A missing table of keys is filled in first, so that adopt()
                // takes over the complete values.
                refillMissingKeys(found.contents);
                if (!adopt(std::move(db), std::move(found.contents), false, error))
                    putAsideAndRecover("Your saved progress could not be written to", error, true);
                else if (found.contents.makeSettings)
                    markAllUnsaved();
            }
            break;
        }
    }
    // Reached by the new, the restored and the healthy store alike; the branches that fell back to
    // memory have persistent_ false and make no backup.
    if (store.db_ && store.persistent_) store.backupNow();
}

// The refilled values went from the backup into the cache without passing through write(), so the
// file does not hold them yet. Marking each key makes the commit write them all, synced.
void SqliteSettings::Opener::markAllUnsaved() {
    for (const auto& entry : store.cache_) store.unsaved_.insert(entry.first);
    store.commit(true);
}

// Messages are handed over at the end, so they include those of a fallback, and they are appended
// to what the caller already has.
std::unique_ptr<SqliteSettings> SqliteSettings::open(const std::string& path, std::vector<std::string>* messages) {
    std::unique_ptr<SqliteSettings> store(new SqliteSettings);
    try {
        store->openFile(path);
    } catch (...) {
        // Whatever was half loaded is dropped before falling back: openMemory() carries the cache
        // over, and part of a file could pass for the whole.
        store->closeDb();
        store->cache_.clear();
        store->records_ = {};
        store->openMemory("Your progress cannot be saved: opening it went wrong." + playWithoutSaving());
    }
    if (messages) messages->insert(messages->end(), store->messages_.begin(), store->messages_.end());
    return store;
}

// Leaves the folder behind when it had to be made, but not the probe file.
std::string SqliteSettings::folderProblem(const std::string& folder) {
    if (std::string why = makeFolder(folder); !why.empty()) return why;
    return probeFolder(folder);
}

// The empty reason keeps messages() empty: playing in memory was asked for and is no failure.
std::unique_ptr<SqliteSettings> SqliteSettings::openInMemory() {
    std::unique_ptr<SqliteSettings> store(new SqliteSettings);
    store->openMemory("");
    return store;
}

void SqliteSettings::openFile(const std::string& path) {
    // persistent_ is set before the run because openMemory() clears it on a fallback; set
    // afterwards, it would claim that a store in memory is saved.
    path_ = path;
    persistent_ = true;
    Opener opener{*this, path, path + ".bak", {}, false};
    opener.run();
}

// Used for a plain store in memory and as the fallback for each open that fails. Closing comes
// first, so that no connection to the file stays open.
void SqliteSettings::openMemory(const std::string& why) {
    closeDb();
    persistent_ = false;
    if (!why.empty()) note(why);
    std::string error;
    auto db = openDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    Opener opener{*this, ":memory:", {}, {}, false};
    // The order matters: take() needs the table createSchema() makes. The cache is moved through
    // take() and back, so values already in it stay.
    if (!db || !createSchema(db.get(), error) || !opener.take(std::move(db), std::move(cache_), error)) {
        // Without even an in-memory database the cache alone carries the run.
        if (!why.empty()) note("Settings are kept only in the game's memory (" + error + ").");
    }
}

}  // namespace eng
