#include "engine/store/sqlite_settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/core/wall_clock.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

using Cache = std::map<std::string, SqliteSettings::Value, std::less<>>;
using Records = SqliteSettings::Records;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Plain words for what SQLite reports, for messages a player may read.
std::string describe(int rc, sqlite3* db) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return "it is not a database file";
        case SQLITE_CORRUPT:
            return "it is damaged";
        case SQLITE_CANTOPEN:
            return "it cannot be opened";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "access was refused";
        case SQLITE_READONLY:
            return "it cannot be written";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            return "the disk reported an error";
        case SQLITE_NOMEM:
            return "the device ran out of memory";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another copy of the game is using it";
        default:
            return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
}

DbPtr openDb(const std::string& path, int flags, std::string& error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        error = describe(rc, raw);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 1000);
    return db;
}

StmtPtr prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return StmtPtr(raw);
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = describe(rc, db);
    return rc == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

enum class Health { Healthy, Fresh, Damaged, InUse };

// What a healthy store holds, and what its records tables need before they
// can be written.
struct Contents {
    Cache values;
    Records records;  // the rows that read well
    int version = SqliteSettings::kSchemaVersion;
    bool rebuildAchievements = false;  // missing, or not as this code makes it
    bool rebuildBoards = false;
    std::string recordsTrouble;  // why a records table had to be rebuilt, for the player
};

struct Examined {
    Health health = Health::Damaged;
    std::string reason;
    Contents contents;
    // Damaged pages, as SQLite found them (not a file of some other kind or version).
    bool brokenPages = false;
};

Examined damaged(std::string reason) { return {Health::Damaged, std::move(reason), {}}; }
Examined broken(std::string reason) { return {Health::Damaged, std::move(reason), {}, true}; }

bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// ---- the records tables ----------------------------------------------------

// How the two records tables are made. SQLite keeps this text as it was given,
// so a table whose definition reads otherwise was not made by this code.
constexpr const char* kAchievementsTable = "achievement_progress";
constexpr const char* kAchievementsSql =
    "CREATE TABLE achievement_progress(id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL, completed_at TEXT)";
constexpr const char* kBoardsTable = "leaderboard_entries";
constexpr const char* kBoardsSql =
    "CREATE TABLE leaderboard_entries(entry INTEGER PRIMARY KEY, board TEXT NOT NULL, score INTEGER NOT NULL, "
    "reached_at TEXT NOT NULL)";

bool isIsoTime(const std::string& text) { return parseIso(text).has_value(); }

// Best first; of equal scores the entry kept longer (the smaller id) first.
bool better(const ScoreEntry& a, const ScoreEntry& b) { return a.score != b.score ? a.score > b.score : a.id < b.id; }

enum class TableLook { Ours, Missing, Other };

// Whether `name` is a table made by `sql`, missing, or something else under that name.
TableLook lookAtTable(sqlite3* db, const char* name, const char* sql) {
    int rc = SQLITE_OK;
    auto stmt = prepare(db, "SELECT type, sql FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", rc);
    if (rc != SQLITE_OK) return TableLook::Other;
    sqlite3_bind_text(stmt.get(), 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) return TableLook::Missing;
    if (rc != SQLITE_ROW) return TableLook::Other;
    bool ours = columnText(stmt.get(), 0) == "table" && columnText(stmt.get(), 1) == sql;
    return ours && sqlite3_step(stmt.get()) == SQLITE_DONE ? TableLook::Ours : TableLook::Other;
}

// Reads the achievement rows that read well; false when any did not.
bool readAchievements(sqlite3* db, Records& out) {
    int rc = SQLITE_OK;
    auto rows = prepare(db, "SELECT id, progress, completed_at FROM achievement_progress", rc);
    if (rc != SQLITE_OK) return false;
    bool clean = true;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        int progressType = sqlite3_column_type(rows.get(), 1);
        int stampType = sqlite3_column_type(rows.get(), 2);
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
            (progressType != SQLITE_FLOAT && progressType != SQLITE_INTEGER) ||
            (stampType != SQLITE_NULL && stampType != SQLITE_TEXT)) {
            clean = false;
            continue;
        }
        AchievementRecord record;
        record.progress = sqlite3_column_double(rows.get(), 1);
        if (stampType == SQLITE_TEXT) record.completedAt = columnText(rows.get(), 2);
        // Completed exactly when the progress reached 100, with a time this code writes.
        bool sound = std::isfinite(record.progress) && record.progress >= 0 && record.progress <= 100 &&
                     (record.progress == 100) == (stampType == SQLITE_TEXT) &&
                     (stampType == SQLITE_NULL || isIsoTime(record.completedAt));
        if (!sound || !out.achievements.emplace(columnText(rows.get(), 0), std::move(record)).second) clean = false;
    }
    return clean && rc == SQLITE_DONE;
}

// Reads the leaderboard rows that read well, each board best first and no
// longer than it is kept; false when anything had to be left out.
bool readBoards(sqlite3* db, Records& out) {
    int rc = SQLITE_OK;
    auto rows = prepare(db, "SELECT entry, board, score, reached_at FROM leaderboard_entries", rc);
    if (rc != SQLITE_OK) return false;
    bool clean = true;
    std::set<long long> ids;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_INTEGER || sqlite3_column_type(rows.get(), 1) != SQLITE_TEXT ||
            sqlite3_column_type(rows.get(), 2) != SQLITE_INTEGER || sqlite3_column_type(rows.get(), 3) != SQLITE_TEXT) {
            clean = false;
            continue;
        }
        ScoreEntry entry{sqlite3_column_int64(rows.get(), 0), sqlite3_column_int64(rows.get(), 2),
                         columnText(rows.get(), 3)};
        if (entry.id < 1 || !isIsoTime(entry.reachedAt) || !ids.insert(entry.id).second) {
            clean = false;
            continue;
        }
        out.boards[columnText(rows.get(), 1)].push_back(std::move(entry));
    }
    for (auto& board : out.boards) {
        std::sort(board.second.begin(), board.second.end(), better);
        if (board.second.size() > size_t(RecordStore::kEntriesKept)) {
            board.second.resize(RecordStore::kEntriesKept);
            clean = false;
        }
    }
    return clean && rc == SQLITE_DONE;
}

// Reads both records tables of a store of version `version` into `contents`,
// noting which of them must be made or rebuilt before anything is written.
void readRecords(sqlite3* db, Contents& contents) {
    const bool expected = contents.version >= 2;  // a file of the first version has none yet
    std::vector<std::string> troubles;
    auto readTable = [&](const char* name, const char* sql, bool (*read)(sqlite3*, Records&), bool& rebuild,
                         const char* what) {
        switch (lookAtTable(db, name, sql)) {
            case TableLook::Missing:
                rebuild = true;
                if (expected) troubles.push_back(std::string("the table of ") + what + " was missing");
                return;
            case TableLook::Other:
                rebuild = true;
                troubles.push_back(std::string("the table of ") + what + " was not as this game makes it");
                read(db, contents.records);  // what still reads well is kept
                return;
            case TableLook::Ours:
                if (!read(db, contents.records)) {
                    rebuild = true;
                    troubles.push_back(std::string("some ") + what + " could not be read");
                }
                return;
        }
    };
    readTable(kAchievementsTable, kAchievementsSql, readAchievements, contents.rebuildAchievements, "achievements");
    readTable(kBoardsTable, kBoardsSql, readBoards, contents.rebuildBoards, "leaderboard entries");
    if (troubles.empty()) return;
    std::string text = "Your achievements and leaderboards were repaired (";
    for (size_t i = 0; i < troubles.size(); ++i) text += (i ? "; " : "") + troubles[i];
    contents.recordsTrouble = text + "); everything else was kept.";
}

bool bindText(sqlite3_stmt* stmt, int column, const std::string& text) {
    return sqlite3_bind_text64(stmt, column, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

// Writes the rows of one achievement and of one board; `error` says why not.
bool writeAchievement(sqlite3* db, const std::string& id, const AchievementRecord& record, std::string& error) {
    int rc = SQLITE_OK;
    auto stmt =
        prepare(db, "INSERT OR REPLACE INTO achievement_progress(id, progress, completed_at) VALUES(?1, ?2, ?3)", rc);
    if (rc == SQLITE_OK) {
        bindText(stmt.get(), 1, id);
        sqlite3_bind_double(stmt.get(), 2, record.progress);
        if (record.completed()) bindText(stmt.get(), 3, record.completedAt);
        rc = sqlite3_step(stmt.get());
    }
    if (rc != SQLITE_DONE) error = describe(rc, db);
    return rc == SQLITE_DONE;
}

bool writeBoard(sqlite3* db, const std::string& board, const std::vector<ScoreEntry>& entries, std::string& error) {
    int rc = SQLITE_OK;
    auto clear = prepare(db, "DELETE FROM leaderboard_entries WHERE board = ?1", rc);
    if (rc == SQLITE_OK) {
        bindText(clear.get(), 1, board);
        rc = sqlite3_step(clear.get());
    }
    if (rc != SQLITE_DONE) {
        error = describe(rc, db);
        return false;
    }
    auto insert =
        prepare(db, "INSERT INTO leaderboard_entries(entry, board, score, reached_at) VALUES(?1, ?2, ?3, ?4)", rc);
    if (rc != SQLITE_OK) {
        error = describe(rc, db);
        return false;
    }
    for (const auto& entry : entries) {
        sqlite3_bind_int64(insert.get(), 1, entry.id);
        bindText(insert.get(), 2, board);
        sqlite3_bind_int64(insert.get(), 3, entry.score);
        bindText(insert.get(), 4, entry.reachedAt);
        rc = sqlite3_step(insert.get());
        sqlite3_reset(insert.get());
        if (rc != SQLITE_DONE) {
            error = describe(rc, db);
            return false;
        }
    }
    return true;
}

// Drops whatever stands under a records table's name and makes the table again.
bool remakeTable(sqlite3* db, const char* name, const char* sql, std::string& error) {
    int rc = SQLITE_OK;
    std::vector<std::pair<std::string, std::string>> found;  // type, name
    {
        auto stmt = prepare(db,
                            "SELECT type, name FROM sqlite_master WHERE name = ?1 COLLATE NOCASE AND type IN "
                            "('table', 'view', 'index')",
                            rc);
        if (rc != SQLITE_OK) {
            error = describe(rc, db);
            return false;
        }
        sqlite3_bind_text(stmt.get(), 1, name, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
            found.emplace_back(columnText(stmt.get(), 0), columnText(stmt.get(), 1));
        if (rc != SQLITE_DONE) {
            error = describe(rc, db);
            return false;
        }
    }
    for (const auto& [type, objectName] : found) {
        std::string quoted = "\"";
        for (char c : objectName) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += '"';
        std::string drop = "DROP " +
                           std::string(type == "table"  ? "TABLE "
                                       : type == "view" ? "VIEW "
                                                        : "INDEX ") +
                           quoted;
        if (!exec(db, drop.c_str(), error)) return false;
    }
    return exec(db, sql, error);
}

// The end of a schema transaction begun with BEGIN IMMEDIATE: when the steps
// went well (`ok`) and `stamp` asks for it, the version record is brought up
// to date; then everything is committed, or nothing is.
bool finishSchemaChange(sqlite3* db, bool ok, bool stamp, std::string& error) {
    if (ok && stamp) {
        int rc = SQLITE_OK;
        auto version = prepare(db, "INSERT OR REPLACE INTO meta(key, value) VALUES('schema_version', ?1)", rc);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int(version.get(), 1, SqliteSettings::kSchemaVersion);
            rc = sqlite3_step(version.get());
        }
        ok = rc == SQLITE_DONE;
        if (!ok) error = describe(rc, db);
    }
    if (ok) ok = exec(db, "COMMIT", error);
    if (!ok) {
        std::string ignored;
        exec(db, "ROLLBACK", ignored);
    }
    return ok;
}

// Makes or rebuilds the records tables that need it, with the rows that read
// well, and brings the version record up to date; one transaction, and the key
// table is not touched.
bool prepareRecords(sqlite3* db, const Contents& contents, std::string& error) {
    if (!contents.rebuildAchievements && !contents.rebuildBoards && contents.version >= SqliteSettings::kSchemaVersion)
        return true;
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = true;
    if (contents.rebuildAchievements) {
        ok = remakeTable(db, kAchievementsTable, kAchievementsSql, error);
        for (auto it = contents.records.achievements.begin(); ok && it != contents.records.achievements.end(); ++it)
            ok = writeAchievement(db, it->first, it->second, error);
    }
    if (ok && contents.rebuildBoards) {
        ok = remakeTable(db, kBoardsTable, kBoardsSql, error);
        for (auto it = contents.records.boards.begin(); ok && it != contents.records.boards.end(); ++it)
            ok = writeBoard(db, it->first, it->second, error);
    }
    return finishSchemaChange(db, ok, contents.version < SqliteSettings::kSchemaVersion, error);
}

// ---- the whole store ---------------------------------------------------------

// Reads a whole store: the page check, the version record, every value and the records.
Examined examine(sqlite3* db) {
    int rc = SQLITE_OK;
    int schemaVersion = 0;
    {
        auto check = prepare(db, "PRAGMA quick_check", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        // Locked by another copy of the game is no damage: the file must stay where it is.
        if (busy(rc)) return {Health::InUse, describe(rc, db), {}};
        if (rc == SQLITE_ROW && columnText(check.get(), 0) != "ok") return broken("it is damaged");
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return broken(describe(rc, db));
    }
    {
        auto count = prepare(db, "SELECT count(*) FROM sqlite_master", rc);
        if (rc != SQLITE_OK) return damaged(describe(rc, db));
        rc = sqlite3_step(count.get());
        if (rc != SQLITE_ROW) return damaged(describe(rc, db));
        if (sqlite3_column_int64(count.get(), 0) == 0) return {Health::Fresh, {}, {}};
    }
    {
        auto version = prepare(db, "SELECT value FROM meta WHERE key = 'schema_version'", rc);
        if (rc != SQLITE_OK) return damaged("it holds no progress of this game");
        rc = sqlite3_step(version.get());
        if (rc == SQLITE_DONE) return damaged("its version record is missing");
        if (rc != SQLITE_ROW) return damaged(describe(rc, db));
        if (sqlite3_column_type(version.get(), 0) != SQLITE_INTEGER) return damaged("its version record is unreadable");
        sqlite3_int64 v = sqlite3_column_int64(version.get(), 0);
        if (v > SqliteSettings::kSchemaVersion) return damaged("it was written by a newer version of the game");
        if (v < 1) return damaged("its version record is unreadable");
        schemaVersion = int(v);
    }
    Examined result{Health::Healthy, {}, {}};
    result.contents.version = schemaVersion;
    auto rows = prepare(db, "SELECT key, value FROM settings", rc);
    if (rc != SQLITE_OK) return damaged("its table of settings is missing");
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) return damaged("it holds a key this game never writes");
        std::string key = columnText(rows.get(), 0);
        switch (sqlite3_column_type(rows.get(), 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(rows.get(), 1);
                if (v < INT_MIN || v > INT_MAX) return damaged("it holds a number this game never writes");
                result.contents.values.insert_or_assign(std::move(key), int(v));
                break;
            }
            case SQLITE_TEXT:
                result.contents.values.insert_or_assign(std::move(key), columnText(rows.get(), 1));
                break;
            default:
                return damaged("it holds a value this game never writes");
        }
    }
    if (rc != SQLITE_DONE) return broken(describe(rc, db));
    readRecords(db, result.contents);
    return result;
}

bool createSchema(sqlite3* db, std::string& error) {
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = exec(db,
                   "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                   "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);",
                   error) &&
              exec(db, kAchievementsSql, error) && exec(db, kBoardsSql, error);
    return finishSchemaChange(db, ok, true, error);
}

// Copies every page of `from` into `to`, replacing what `to` held.
bool copyDatabase(sqlite3* from, sqlite3* to, std::string& error) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        error = describe(sqlite3_errcode(to), to);
        return false;
    }
    int rc = sqlite3_backup_step(backup, -1);
    int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = describe(rc, to);
        return false;
    }
    if (finish != SQLITE_OK) {
        error = describe(finish, to);
        return false;
    }
    return true;
}

// Writes the whole store as one plain file at `target` (which must not exist),
// readable without any log beside it, and syncs it to the disk. VACUUM INTO
// writes it in one pass with no write-ahead mark. Left to the connection's
// full sync it would also keep a journal of the copy and sync that, the
// folder and the file four times over: guarding a file nobody reads until it
// is complete and renamed. So the copy is written unsynced and then synced
// once, whole; the connection's own writes are back to full sync before this
// returns.
bool writeCopy(sqlite3* db, const std::string& target, std::string& error) {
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
    if (!exec(db, "PRAGMA synchronous=FULL", restoring) && rc == SQLITE_DONE) {
        error = restoring;
        return false;
    }
    if (rc != SQLITE_DONE) return false;
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    if (!synced) error = std::strerror(errno);
    ::close(fd);
    return synced;
}

bool present(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

// Removes a database file and its sidecars; false when any of them stays.
bool removeWithSidecars(const std::string& path, std::string& error) {
    bool ok = true;
    std::error_code ec;
    for (const std::string& name : {path, path + kSidecars[0], path + kSidecars[1], path + kSidecars[2]}) {
        if (present(name) && !fs::remove(name, ec)) {
            error = name + ": " + ec.message();
            ok = false;
        }
    }
    return ok;
}

std::string stamp(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string modifiedOn(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "an unknown date";
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

struct Aside {
    std::optional<std::string> name;  // where the main file went
    std::string error;                // set when something could not be moved
};

// Moves a file and its sidecars to "<path>.damaged-<stamp>", never onto an earlier one.
Aside moveAside(const std::string& path) {
    Aside aside;
    const std::string base = path + ".damaged-" + stamp("%Y%m%d-%H%M%S");
    std::string target;
    for (int n = 1;; ++n) {
        target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = present(target);
        for (const char* sidecar : kSidecars) taken = taken || present(target + sidecar);
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        aside.error = ec.message();
        return aside;
    }
    aside.name = target;
    for (const char* sidecar : kSidecars) {
        if (!present(path + sidecar)) continue;
        fs::rename(path + sidecar, target + sidecar, ec);
        if (!ec) continue;
        // A log left behind would be replayed into the new file: it must go.
        std::error_code removeError;
        if (!fs::remove(path + sidecar, removeError)) aside.error = path + sidecar + ": " + ec.message();
    }
    return aside;
}

enum class FileKind { Missing, Empty, Database, Unusable };

struct Inspection {
    FileKind kind = FileKind::Missing;
    std::string reason;  // why it is unusable; for a database, what damage would most likely be
};

// A first look at the file before SQLite opens it: a folder, a pipe (SQLite
// would wait on it for ever) or a file that cannot be opened is no store.
Inspection inspect(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return {FileKind::Missing, {}};
    if (status.type() == fs::file_type::none) return {FileKind::Unusable, "it cannot be examined: " + ec.message()};
    if (status.type() == fs::file_type::symlink) {
        status = fs::status(path, ec);
        if (status.type() == fs::file_type::not_found) return {FileKind::Missing, {}};
        if (ec) return {FileKind::Unusable, "it cannot be opened: " + ec.message()};
    }
    if (status.type() == fs::file_type::directory) return {FileKind::Unusable, "a folder stands in its place"};
    if (status.type() != fs::file_type::regular) return {FileKind::Unusable, "it is not a regular file"};

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {FileKind::Unusable, std::string("it cannot be opened: ") + std::strerror(errno)};
    struct stat st {};
    unsigned char header[100] = {};
    ssize_t got = 0;
    bool statOk = ::fstat(fd, &st) == 0;
    if (statOk && st.st_size > 0) got = ::pread(fd, header, sizeof header, 0);
    int readErrno = errno;
    ::close(fd);
    if (!statOk) return {FileKind::Unusable, std::string("it cannot be examined: ") + std::strerror(readErrno)};
    if (st.st_size == 0) return {FileKind::Empty, {}};
    if (got < 0) return {FileKind::Unusable, std::string("it cannot be read: ") + std::strerror(readErrno)};

    // SQLite tells damage from health itself; the header only sharpens the
    // reason when it finds damage: a file of part pages was cut short.
    static const char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    Inspection result{FileKind::Database, {}};
    if (got >= 100 && std::memcmp(header, kMagic, sizeof kMagic) == 0) {
        long pageSize = header[16] << 8 | header[17];
        if (pageSize == 1) pageSize = 65536;
        if (pageSize >= 512 && st.st_size % pageSize != 0) result.reason = "it has been cut short";
    }
    return result;
}

// Can files be made in this folder? Asked with a real file: permission bits
// tell nothing on read-only disks or to the super-user.
bool folderWritable(const std::string& path, std::string& error) {
    const std::string probe = path + ".probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// SQLite file names as URIs, for the read-only look at a file in a folder we cannot write.
std::string fileUri(const std::string& path) {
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
    return uri + "?mode=ro&immutable=1";
}

std::optional<Contents> readOnlyLook(const std::string& path) {
    if (inspect(path).kind != FileKind::Database) return std::nullopt;
    std::string error;
    auto db = openDb(fileUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
    if (!db) return std::nullopt;
    Examined found = examine(db.get());
    if (found.health != Health::Healthy) return std::nullopt;
    return std::move(found.contents);
}

// The rows of the key table a damaged file still yields. A scan stops at the
// first page it cannot read, so the table is read from both ends, in the order
// it is stored (its index may be what is damaged): what lies on either side of
// a bad page is kept.
Cache salvageRows(const std::string& path) {
    Cache rows;
    if (inspect(path).kind != FileKind::Database) return rows;
    std::string error;
    auto db = openDb(path, SQLITE_OPEN_READONLY, error);
    if (!db) return rows;
    for (const char* sql :
         {"SELECT key, value FROM settings ORDER BY rowid", "SELECT key, value FROM settings ORDER BY rowid DESC"}) {
        int rc = SQLITE_OK;
        auto scan = prepare(db.get(), sql, rc);
        if (rc != SQLITE_OK) return rows;
        while (sqlite3_step(scan.get()) == SQLITE_ROW) {
            if (sqlite3_column_type(scan.get(), 0) != SQLITE_TEXT) continue;
            std::string key = columnText(scan.get(), 0);
            if (rows.count(key) != 0) continue;
            if (sqlite3_column_type(scan.get(), 1) == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(scan.get(), 1);
                if (v >= INT_MIN && v <= INT_MAX) rows.emplace(std::move(key), int(v));
            } else if (sqlite3_column_type(scan.get(), 1) == SQLITE_TEXT) {
                rows.emplace(std::move(key), columnText(scan.get(), 1));
            }
        }
    }
    return rows;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The open, one step at a time. Each step either leaves a working store behind
// or hands over to the next fallback; none throws.
struct SqliteSettings::Opener {
    SqliteSettings& store;
    std::string path;
    std::string bak;
    // Rows a damaged main file still yielded; they go over whatever play starts from.
    Cache salvaged;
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
        for (auto& [key, value] : salvaged) {
            auto at = store.cache_.find(key);
            if (at != store.cache_.end() && at->second == value) continue;
            store.cache_.insert_or_assign(key, value);
            store.unsaved_.insert(key);
            ++kept;
        }
        std::string error;
        if (!store.unsaved_.empty() && store.persist(nullptr, nullptr, error)) store.unsaved_.clear();
        return kept;
    }

    std::string keptWords(int kept) const {
        if (kept <= 0) return {};
        return std::string("; ") + (kept == 1 ? "1 value" : std::to_string(kept) + " values") +
               " that could still be read from it " + (kept == 1 ? "was" : "were") + " kept";
    }

    // Takes `db` as the store's database: write-ahead log, full sync, the
    // records tables ready, the prepared write. False when the file turned out
    // not to be writable.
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
        if (!exec(db.get(), "PRAGMA synchronous=FULL", error)) return false;
        if (fresh && !createSchema(db.get(), error)) return false;
        if (!fresh && !prepareRecords(db.get(), contents, error)) return false;
        if (!take(std::move(db), std::move(contents.values), error)) return false;
        store.takeRecords(std::move(contents.records));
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

    // A new, empty store at `path` (which must be free by now).
    bool createFresh(std::string& error) {
        auto db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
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
                if (found.health == Health::InUse) return std::nullopt;  // not ours to move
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
        auto db = openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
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
            rows.values = salvaged;
            startAfresh(message, &rows, "what could still be read from it");
            return;
        }
        startAfresh(message, nullptr);
    }

    // A new store at `path`, holding `keep` when given; in memory when no file can be made.
    void startAfresh(const std::string& message, const Contents* keep,
                     const std::string& what = "what the backup held") {
        std::string error;
        if (createFresh(error)) {
            if (keep) {
                store.cache_ = keep->values;
                for (auto& [key, value] : salvaged) store.cache_.insert_or_assign(key, value);
                for (const auto& entry : keep->values) store.unsaved_.insert(entry.first);
                if (store.persist(nullptr, nullptr, error)) store.unsaved_.clear();
                store.takeRecords(keep->records);
                for (const auto& entry : keep->records.achievements) store.unsavedAchievements_.insert(entry.first);
                for (const auto& entry : keep->records.boards) store.unsavedBoards_.insert(entry.first);
                if (store.persistRecords(error)) {
                    store.unsavedAchievements_.clear();
                    store.unsavedBoards_.clear();
                }
                store.note(message + ", but " + what + " was copied into a new file.");
                return;
            }
            if (!message.empty()) store.note(message + ", and the game starts afresh.");
            return;
        }
        store.closeDb();
        if (!message.empty()) store.note(message + ".");
        store.openMemory("Your progress cannot be saved (" + error +
                         "). You can play, but changes will be lost when the game closes.");
        if (keep) seed(*keep);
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
            store.openMemory(opening + " (" + reason + "), and " + trouble +
                             ". You can play, but changes will be lost when the game closes.");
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
            salvaged = salvageRows(*aside.name);
        }
        recover(said);
    }

    void run() {
        fs::path folder = fs::path(path).parent_path();
        std::error_code ec;
        if (!folder.empty()) fs::create_directories(folder, ec);
        if (ec) {
            store.openMemory("Your progress cannot be saved: the folder " + folder.string() + " cannot be made (" +
                             ec.message() + "). You can play, but changes will be lost when the game closes.");
            return;
        }
        std::string error;
        if (!folderWritable(path, error)) {
            std::optional<Contents> found = readOnlyLook(path);
            if (!found) found = lookAtBackups();
            store.openMemory("Your progress cannot be saved: the folder " +
                             (folder.empty() ? std::string(".") : folder.string()) + " cannot be written (" + error +
                             "). You can play, but changes will be lost when the game closes.");
            seed(std::move(found));
            return;
        }

        const std::string unreadable = "Your saved progress could not be read";
        Inspection look = inspect(path);
        switch (look.kind) {
            case FileKind::Missing:
                recover("");
                break;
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
                    store.openMemory(
                        "Your saved progress is in use by another copy of the game, so this one cannot "
                        "save. You can play, but changes will be lost when the game closes.");
                    seed(lookAtBackups());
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
                } else if (!adopt(std::move(db), std::move(found.contents), false, error)) {
                    putAsideAndRecover("Your saved progress could not be written to", error, true);
                }
                break;
            }
        }
        if (store.db_ && store.persistent_) store.backupNow();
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
        store->openMemory(
            "Your progress cannot be saved: opening it went wrong. You can play, but changes will "
            "be lost when the game closes.");
    }
    if (messages) messages->insert(messages->end(), store->messages_.begin(), store->messages_.end());
    return store;
}

std::unique_ptr<SqliteSettings> SqliteSettings::openInMemory() {
    std::unique_ptr<SqliteSettings> store(new SqliteSettings);
    store->openMemory("");
    return store;
}

SqliteSettings::~SqliteSettings() {
    // A moment worth keeping that had to wait is kept as the store closes.
    if (backupPending_) backupNow();
    closeDb();
}

void SqliteSettings::openFile(const std::string& path) {
    path_ = path;
    persistent_ = true;
    Opener opener{*this, path, path + ".bak"};
    opener.run();
}

void SqliteSettings::openMemory(const std::string& why) {
    closeDb();
    persistent_ = false;
    if (!why.empty()) note(why);
    std::string error;
    auto db = openDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    Opener opener{*this, ":memory:", {}};
    if (!db || !createSchema(db.get(), error) || !opener.take(std::move(db), std::move(cache_), error)) {
        // Without even an in-memory database the cache alone carries the run.
        if (!why.empty()) note("Settings are kept only in the game's memory (" + error + ").");
    }
}

void SqliteSettings::closeDb() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteSettings::note(std::string message) {
    try {
        messages_.push_back(std::move(message));
    } catch (...) {
    }
}

int SqliteSettings::getInt(const std::string& key, int fallback) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

std::string SqliteSettings::getString(const std::string& key, const std::string& fallback) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

bool SqliteSettings::hasKey(const std::string& key) { return cache_.find(key) != cache_.end(); }

void SqliteSettings::setInt(const std::string& key, int value) { write(key, Value(value)); }

void SqliteSettings::setString(const std::string& key, const std::string& value) { write(key, Value(value)); }

void SqliteSettings::write(const std::string& key, Value value) {
    try {
        // The value it already holds: nothing to write (nor anything waiting to be).
        auto held = cache_.find(key);
        if (held != cache_.end() && held->second == value && unsaved_.empty()) return;
        std::string error;
        bool saved = persist(&key, &value, error);
        cache_.insert_or_assign(key, std::move(value));
        if (saved) {
            if (writeFailing_) note("Saving works again; the changes that had to wait are saved now.");
            writeFailing_ = false;
            unsaved_.clear();
            tellCommitted();
        } else {
            unsaved_.insert(key);
            if (!writeFailing_) {
                note("A change could not be saved (" + error + "); it is tried again with the next change.");
            }
            writeFailing_ = true;
        }
    } catch (...) {
        note("A change could not be kept: the device ran out of memory.");
    }
}

// Writes `key` (when given) and whatever earlier writes left unsaved, in one transaction.
bool SqliteSettings::persist(const std::string* key, const Value* value, std::string& error) {
    if (!db_ || !upsert_) {
        error = "the store is not open";
        return !persistent_;
    }
    auto bindAndStep = [this, &error](const std::string& k, const Value& v) {
        sqlite3_bind_text64(upsert_, 1, k.data(), k.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* number = std::get_if<int>(&v)) {
            sqlite3_bind_int(upsert_, 2, *number);
        } else {
            const auto& text = std::get<std::string>(v);
            sqlite3_bind_text64(upsert_, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        int rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) error = describe(rc, db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        return rc == SQLITE_DONE;
    };
    size_t rows = unsaved_.size() + (key && !unsaved_.count(*key) ? 1 : 0);
    if (rows == 0) return true;
    bool batch = rows > 1;
    if (batch && !exec(db_, "BEGIN IMMEDIATE", error)) return false;
    bool ok = true;
    for (const auto& pending : unsaved_) {
        if (key && pending == *key) continue;
        auto it = cache_.find(pending);
        if (it != cache_.end()) ok = ok && bindAndStep(pending, it->second);
    }
    if (key) ok = ok && bindAndStep(*key, *value);
    if (batch) {
        if (ok) ok = exec(db_, "COMMIT", error);
        std::string ignored;
        if (!ok) exec(db_, "ROLLBACK", ignored);
    }
    return ok;
}

bool SqliteSettings::backupNow() {
    try {
        if (!persistent_ || !db_) return false;
        std::string error;
        // Give the waiting changes another chance first, so the copy holds them.
        if (!unsaved_.empty() && persist(nullptr, nullptr, error)) {
            unsaved_.clear();
            writeFailing_ = false;
        }
        if ((!unsavedAchievements_.empty() || !unsavedBoards_.empty()) && persistRecords(error)) {
            unsavedAchievements_.clear();
            unsavedBoards_.clear();
            recordsFailing_ = false;
        }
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

void SqliteSettings::momentWorthKeeping() {
    if (!persistent_ || !db_) return;
    double now = secondsClock_ ? secondsClock_() : steadySeconds();
    if (lastBackupAt_ && now - *lastBackupAt_ < kBackupSpacingSeconds && now >= *lastBackupAt_) {
        backupPending_ = true;
        return;
    }
    backupNow();
}

bool SqliteSettings::backupTo(const std::string& target, std::string& error) {
    const std::string temporary = target + ".tmp";
    if (!removeWithSidecars(temporary, error)) return false;
    if (!writeCopy(db_, temporary, error)) {
        std::string ignored;
        removeWithSidecars(temporary, ignored);
        return false;
    }
    std::error_code ec;
    // The backup it replaces becomes the older generation, so a copy that
    // turns out bad still leaves the one before it.
    if (present(target)) {
        fs::rename(target, target + ".1", ec);
        if (ec) {
            error = ec.message();
            std::string ignored;
            removeWithSidecars(temporary, ignored);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        error = ec.message();
        std::string ignored;
        removeWithSidecars(temporary, ignored);
        return false;
    }
    syncFolder(fs::path(target).parent_path());
    return true;
}

// ---- records ---------------------------------------------------------------

void SqliteSettings::takeRecords(Records records) {
    records_ = std::move(records);
    nextEntry_ = 1;
    for (const auto& board : records_.boards)
        for (const auto& entry : board.second) nextEntry_ = std::max(nextEntry_, entry.id + 1);
}

AchievementRecord SqliteSettings::achievement(const std::string& id) {
    auto it = records_.achievements.find(id);
    return it == records_.achievements.end() ? AchievementRecord{} : it->second;
}

bool SqliteSettings::raiseProgress(const std::string& id, double percent, const std::string& at) {
    try {
        AchievementRecord record = achievement(id);
        double progress = std::min(percent, 100.0);
        if (!(progress > record.progress)) return false;  // also a report that is no number
        record.progress = progress;
        if (progress == 100 && !record.completed()) {
            if (!isIsoTime(at)) return false;
            record.completedAt = at;
        }
        records_.achievements.insert_or_assign(id, std::move(record));
        unsavedAchievements_.insert(id);
        saveRecords();
        return true;
    } catch (...) {
        note("A record could not be kept: the device ran out of memory.");
        return false;
    }
}

std::vector<ScoreEntry> SqliteSettings::scores(const std::string& board) {
    auto it = records_.boards.find(board);
    return it == records_.boards.end() ? std::vector<ScoreEntry>{} : it->second;
}

std::optional<long long> SqliteSettings::submitScore(const std::string& board, long long score, const std::string& at,
                                                     std::optional<long long> raising) {
    try {
        auto found = records_.boards.find(board);
        std::vector<ScoreEntry> entries = found == records_.boards.end() ? std::vector<ScoreEntry>{} : found->second;
        auto mine = std::find_if(entries.begin(), entries.end(),
                                 [&](const ScoreEntry& e) { return raising && e.id == *raising; });
        if (mine != entries.end()) {
            if (score <= mine->score) return mine->id;
            if (!isIsoTime(at)) return mine->id;
            mine->score = score;
            mine->reachedAt = at;
            std::stable_sort(entries.begin(), entries.end(), better);
            records_.boards.insert_or_assign(board, std::move(entries));
            unsavedBoards_.insert(board);
            saveRecords();
            return *raising;
        }
        if (entries.size() >= size_t(kEntriesKept) && score <= entries.back().score) return std::nullopt;
        if (!isIsoTime(at)) return std::nullopt;
        ScoreEntry entry{nextEntry_, score, at};
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, better), entry);
        if (entries.size() > size_t(kEntriesKept)) entries.resize(kEntriesKept);
        ++nextEntry_;
        records_.boards.insert_or_assign(board, std::move(entries));
        unsavedBoards_.insert(board);
        saveRecords();
        return entry.id;
    } catch (...) {
        note("A record could not be kept: the device ran out of memory.");
        return std::nullopt;
    }
}

long long SqliteSettings::changesWritten() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

void SqliteSettings::saveRecords() {
    std::string error;
    if (persistRecords(error)) {
        if (recordsFailing_) note("Saving works again; the records that had to wait are saved now.");
        recordsFailing_ = false;
        unsavedAchievements_.clear();
        unsavedBoards_.clear();
        tellCommitted();
        return;
    }
    if (!recordsFailing_) note("A record could not be saved (" + error + "); it is tried again with the next one.");
    recordsFailing_ = true;
}

bool SqliteSettings::persistRecords(std::string& error) {
    if (!db_) {
        error = "the store is not open";
        return !persistent_;
    }
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    bool ok = true;
    for (auto it = unsavedAchievements_.begin(); ok && it != unsavedAchievements_.end(); ++it)
        ok = writeAchievement(db_, *it, achievement(*it), error);
    for (auto it = unsavedBoards_.begin(); ok && it != unsavedBoards_.end(); ++it)
        ok = writeBoard(db_, *it, scores(*it), error);
    if (ok) ok = exec(db_, "COMMIT", error);
    if (!ok) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
    }
    return ok;
}

}  // namespace eng
