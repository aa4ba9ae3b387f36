// Opening the settings store: the folder, its owner, a first look at the
// file, and the fallbacks when it cannot be used (the backups, what a damaged
// file still yields, a store in memory).
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/store/sqlite_settings.h"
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

std::optional<Contents> readOnlyLook(const std::string& path) { return lookWith(path, "?mode=ro&immutable=1"); }

// What a store another copy of the game is writing has committed (through its log).
std::optional<Contents> liveLook(const std::string& path) { return lookWith(path, "?mode=ro"); }

}  // namespace store_parts

namespace {

// How many pages the write-ahead log may hold before it is written into the
// database, and the size it is cut back to then: a small log on a small disk.
constexpr int kLogPages = 64;
constexpr const char* kLogLimitSql = "PRAGMA journal_size_limit=262144";

std::string playWithoutSaving() { return " You can play, but changes will be lost when the game closes."; }

}  // namespace

// The open, one step at a time. Each step either leaves a working store behind
// or hands over to the next fallback; none throws.
struct SqliteSettings::Opener {
    SqliteSettings& store;
    std::string path;
    std::string bak;
    // What a damaged main file still yielded; it goes over whatever play starts from.
    Salvage salvaged;
    // Whether the main file put aside is one of ours with broken pages, whose rows are worth reading.
    bool salvageAside = false;

    std::string olderBak() const { return bak + ".1"; }

    // What the backups hold, newest first, for a store that cannot write.
    std::optional<Contents> lookAtBackups() const {
        std::optional<Contents> found = readOnlyLook(bak);
        if (!found) found = readOnlyLook(olderBak());
        return found;
    }

    // Writes the salvaged rows over the store just opened; how many changed a value.
    int keepSalvaged() {
        int kept = 0;
        for (auto& [key, value] : salvaged.values) {
            auto at = store.cache_.find(key);
            if (at != store.cache_.end() && at->second == value) continue;
            store.cache_.insert_or_assign(key, value);
            store.unsaved_.insert(key);
            ++kept;
        }
        if (!salvaged.records.achievements.empty() || !salvaged.records.boards.empty()) {
            Records merged = store.records_;
            mergeRecords(merged, salvaged.records);
            store.takeRecords(std::move(merged));
            for (const auto& entry : store.records_.achievements) store.unsavedAchievements_.insert(entry.first);
            for (const auto& entry : store.records_.boards) store.unsavedBoards_.insert(entry.first);
        }
        store.commit(true);
        return kept;
    }

    std::string keptWords(int kept) const {
        if (kept <= 0) return {};
        return std::string("; ") + (kept == 1 ? "1 value" : std::to_string(kept) + " values") +
               " that could still be read from it " + (kept == 1 ? "was" : "were") + " kept";
    }

    // Takes `db` as the store's database: write-ahead log, full sync, the
    // tables ready, the prepared write. False when the file turned out not to
    // be writable.
    bool adopt(DbPtr db, Contents contents, bool fresh, std::string& error) {
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        int rc = SQLITE_OK;
        {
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
        if (!exec(db.get(), "PRAGMA synchronous=FULL", error) || !exec(db.get(), kLogLimitSql, error)) return false;
        sqlite3_wal_autocheckpoint(db.get(), kLogPages);
        if (fresh && !createSchema(db.get(), error)) return false;
        if (!fresh && !prepareTables(db.get(), contents, error)) return false;
        if (!take(std::move(db), std::move(contents.values), error)) return false;
        store.takeRecords(std::move(contents.records));
        if (!contents.badRows.empty()) {
            std::string which;
            for (size_t i = 0; i < contents.badKeys.size() && i < 5; ++i)
                which += (i ? ", " : " (") + contents.badKeys[i];
            if (!which.empty()) which += contents.badKeys.size() > 5 ? ", ...)" : ")";
            store.note(std::to_string(contents.badRows.size()) + " saved value" +
                       (contents.badRows.size() == 1 ? " was" : "s were") + " not as this game writes them" + which +
                       " and had to be dropped; everything else was kept.");
        }
        if (!contents.recordsTrouble.empty()) store.note(contents.recordsTrouble);
        return true;
    }

    // What could still be read goes into a store that lives in memory.
    void seed(std::optional<Contents> contents) {
        if (!contents) return;
        store.cache_ = std::move(contents->values);
        store.takeRecords(std::move(contents->records));
    }

    bool take(DbPtr db, Cache values, std::string& error) {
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

    // A new, empty store at `path` (which must be free by now; never made through a link).
    bool createFresh(std::string& error) {
        auto db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, error);
        return db && adopt(std::move(db), {}, true, error);
    }

    struct Source {
        DbPtr db;
        Contents contents;
        std::string madeOn;
    };

    struct Trouble {
        std::string reason;                // why the backup could not be used
        std::optional<std::string> aside;  // where it went
    };

    // Looks at the backups, newest first. A damaged one is moved aside; the
    // newest trouble is described in `trouble` when neither can be used.
    std::optional<Source> usableBackup(std::optional<Trouble>& trouble) {
        std::optional<Trouble> older;
        auto source = usableBackup(bak, trouble);
        if (!source) source = usableBackup(olderBak(), trouble ? older : trouble);
        if (source) trouble.reset();
        return source;
    }

    std::optional<Source> usableBackup(const std::string& file, std::optional<Trouble>& trouble) {
        Inspection look = inspect(file);
        if (look.kind == FileKind::Missing) return std::nullopt;
        std::string reason = look.reason;
        if (look.kind == FileKind::Empty) reason = "it is empty";
        if (look.kind == FileKind::Database) {
            Source source{nullptr, {}, modifiedOn(file)};
            source.db = openDb(file, SQLITE_OPEN_READONLY, reason);
            if (source.db) {
                Examined found = examine(source.db.get());
                if (found.health == Health::Healthy) {
                    source.contents = std::move(found.contents);
                    return source;
                }
                // In use, or of a newer version: not ours to move.
                if (found.health == Health::InUse || found.health == Health::Newer) return std::nullopt;
                if (found.health == Health::Fresh) reason = "it is empty";
                if (found.health == Health::Damaged && reason.empty()) reason = found.reason;
                source.db.reset();
            }
        }
        store.recovered_ = true;
        trouble = Trouble{reason, moveAside(file).name};
        return std::nullopt;
    }

    // Copies a healthy source into a new file at `path`.
    bool restore(Source& source, std::string& error) {
        auto db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, error);
        if (!db || !copyDatabase(source.db.get(), db.get(), error)) return false;
        source.db.reset();
        Examined copied = examine(db.get());
        if (copied.health != Health::Healthy) {
            error = copied.reason;
            return false;
        }
        return adopt(std::move(db), std::move(copied.contents), false, error);
    }

    // The main file is gone (moved aside, missing or empty): bring back the
    // backup if there is a good one, else start afresh. `opening` tells what
    // became of the main file; it is empty when the file was simply missing.
    void recover(const std::string& opening) {
        std::optional<Trouble> trouble;
        auto source = usableBackup(trouble);
        std::string message = opening.empty() ? "Your saved progress was missing" : opening;
        std::string error;
        if (source) {
            std::string madeOn = source->madeOn;
            Contents contents = source->contents;
            if (restore(*source, error)) {
                store.recovered_ = true;
                int kept = keepSalvaged();
                store.note(message + (opening.empty() ? "; it was restored" : " and restored") +
                           " from the backup made on " + madeOn + keptWords(kept) + ".");
                return;
            }
            // The copy failed half-way: what the backup holds still goes into play.
            std::string ignored;
            store.closeDb();
            removeWithSidecars(path, ignored);
            startAfresh(message + ". Restoring the backup made on " + madeOn + " failed (" + error + ")", &contents);
            return;
        }
        if (trouble) {
            message += opening.empty() ? ", and its backup could not be used (" + trouble->reason + ")"
                                       : ". The backup could not be used either (" + trouble->reason + ")";
            if (trouble->aside) message += "; it was put aside as " + *trouble->aside;
        } else if (opening.empty()) {
            message.clear();  // a first run: nothing to say
        }
        if (!salvaged.empty()) {
            Contents rows;
            startAfresh(message, &rows, "what could still be read from it");
            return;
        }
        startAfresh(message, nullptr);
    }

    // A new store at `path`, holding `keep` (and what was salvaged) when given;
    // in memory when no file can be made.
    void startAfresh(const std::string& message, const Contents* keep,
                     const std::string& what = "what the backup held") {
        std::string error;
        if (createFresh(error)) {
            if (keep) {
                store.cache_ = keep->values;
                for (const auto& entry : keep->values) store.unsaved_.insert(entry.first);
                store.takeRecords(keep->records);
                for (const auto& entry : keep->records.achievements) store.unsavedAchievements_.insert(entry.first);
                for (const auto& entry : keep->records.boards) store.unsavedBoards_.insert(entry.first);
                keepSalvaged();
                store.note(message + ", but " + what + " was copied into a new file.");
                return;
            }
            if (!message.empty()) store.note(message + ", and the game starts afresh.");
            return;
        }
        store.closeDb();
        if (!message.empty()) store.note(message + ".");
        store.openMemory("Your progress cannot be saved (" + error + ")." + playWithoutSaving());
        if (keep) seed(*keep);
        for (auto& [key, value] : salvaged.values) store.cache_.insert_or_assign(key, value);
    }

    void putAsideAndRecover(const std::string& opening, const std::string& reason, bool readAside) {
        store.recovered_ = true;
        Aside aside = moveAside(path);
        if (!aside.name || !aside.error.empty()) {
            // The file stays where it is, or a log of it does: nothing may be written there now.
            std::string trouble = aside.name ? "what belongs to it could not be moved (" + aside.error + ")"
                                             : "it could not be moved aside (" + aside.error + ")";
            std::optional<Contents> found = readOnlyLook(aside.name ? *aside.name : path);
            if (!found) found = lookAtBackups();
            store.openMemory(opening + " (" + reason + "), and " + trouble + "." + playWithoutSaving());
            seed(std::move(found));
            return;
        }
        std::string said = opening + " (" + reason + "); it was put aside as " + *aside.name;
        if (readAside) {
            // Healthy but not writable: its own content is the best copy there is.
            std::string error;
            Source source{nullptr, {}, {}};
            source.db = openDb(*aside.name, SQLITE_OPEN_READONLY, error);
            if (source.db && restore(source, error)) {
                store.note(said + " and copied into a new file.");
                return;
            }
            store.closeDb();
            std::string ignored;
            removeWithSidecars(path, ignored);
        } else if (salvageAside) {
            // Damaged: the rows it still yields are newer than any backup.
            salvaged = salvage(*aside.name);
        }
        recover(said);
    }

    // The key table was missing: it is made again, with the keys of the backup when one reads well.
    void refillMissingKeys(Contents& contents) {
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

    void run() {
        const std::string folder = fs::path(path).parent_path().string();
        const std::string shownFolder = folder.empty() ? std::string(".") : folder;
        if (std::string why = makeFolder(folder); !why.empty()) {
            store.openMemory("Your progress cannot be saved: the folder " + shownFolder + " cannot be made (" + why +
                             ")." + playWithoutSaving());
            return;
        }
        if (std::string why = probeFolder(folder); !why.empty()) {
            std::optional<Contents> found = readOnlyLook(path);
            if (!found) found = lookAtBackups();
            store.openMemory("Your progress cannot be saved: the folder " + shownFolder + " cannot be written (" + why +
                             ")." + playWithoutSaving());
            seed(std::move(found));
            return;
        }
        std::string error;
        switch (takeOwnership(path, store.ownerLock_, error)) {
            case Ownership::Owner:
                break;
            case Ownership::Taken:
                store.openMemory("Another copy of the game is using your saved progress in " + shownFolder +
                                 ", so this one plays without saving: its changes will be lost when it closes.");
                seed(liveLook(path));
                return;
            case Ownership::Failed:
                store.openMemory("Your progress cannot be saved: the lock beside it in " + shownFolder +
                                 " cannot be made (" + error + ")." + playWithoutSaving());
                seed(readOnlyLook(path));
                return;
        }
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
                auto db = openDb(path, SQLITE_OPEN_READWRITE, error);
                if (!db) {
                    putAsideAndRecover(unreadable, error, false);
                    break;
                }
                // Until the file is known to be ours, closing it must leave its log untouched.
                sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                Examined found = examine(db.get());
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
                    salvageAside = found.brokenPages || !look.reason.empty();
                    putAsideAndRecover(unreadable, look.reason.empty() ? found.reason : look.reason, false);
                } else if (sqlite3_db_readonly(db.get(), "main") == 1) {
                    db.reset();
                    putAsideAndRecover("Your saved progress could not be written to", "it is write-protected",
                                       found.health == Health::Healthy);
                } else if (found.health == Health::Fresh) {
                    // Empty: a first run, unless a backup says there was progress once.
                    if (present(bak) || present(olderBak())) {
                        db.reset();
                        if (!removeWithSidecars(path, error)) {
                            putAsideAndRecover("Your saved progress was missing", error, false);
                            break;
                        }
                        recover("");
                    } else if (!adopt(std::move(db), {}, true, error)) {
                        putAsideAndRecover("Your saved progress could not be written to", error, false);
                    }
                } else {
                    refillMissingKeys(found.contents);
                    if (!adopt(std::move(db), std::move(found.contents), false, error))
                        putAsideAndRecover("Your saved progress could not be written to", error, true);
                    else if (found.contents.makeSettings)
                        markAllUnsaved();
                }
                break;
            }
        }
        if (store.db_ && store.persistent_) store.backupNow();
    }

    // The values taken from the backup into a remade key table are written now.
    void markAllUnsaved() {
        for (const auto& entry : store.cache_) store.unsaved_.insert(entry.first);
        store.commit(true);
    }
};

std::unique_ptr<SqliteSettings> SqliteSettings::open(const std::string& path, std::vector<std::string>* messages) {
    std::unique_ptr<SqliteSettings> store(new SqliteSettings);
    try {
        store->openFile(path);
    } catch (...) {
        store->closeDb();
        store->cache_.clear();
        store->records_ = {};
        store->openMemory("Your progress cannot be saved: opening it went wrong." + playWithoutSaving());
    }
    if (messages) messages->insert(messages->end(), store->messages_.begin(), store->messages_.end());
    return store;
}

std::string SqliteSettings::folderProblem(const std::string& folder) {
    if (std::string why = makeFolder(folder); !why.empty()) return why;
    return probeFolder(folder);
}

std::unique_ptr<SqliteSettings> SqliteSettings::openInMemory() {
    std::unique_ptr<SqliteSettings> store(new SqliteSettings);
    store->openMemory("");
    return store;
}

void SqliteSettings::openFile(const std::string& path) {
    path_ = path;
    persistent_ = true;
    Opener opener{*this, path, path + ".bak", {}, false};
    opener.run();
}

void SqliteSettings::openMemory(const std::string& why) {
    closeDb();
    persistent_ = false;
    if (!why.empty()) note(why);
    std::string error;
    auto db = openDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    Opener opener{*this, ":memory:", {}, {}, false};
    if (!db || !createSchema(db.get(), error) || !opener.take(std::move(db), std::move(cache_), error)) {
        // Without even an in-memory database the cache alone carries the run.
        if (!why.empty()) note("Settings are kept only in the game's memory (" + error + ").");
    }
}

}  // namespace eng
