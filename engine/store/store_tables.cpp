// The tables of the settings store: reading them as far as they read well,
// making what is missing, and salvaging what a damaged file still yields.
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "engine/core/wall_clock.h"
#include "engine/store/store_parts.h"

namespace eng::store_parts {

namespace {

// How the records tables are made. SQLite keeps this text as it was given, so
// a table whose definition reads otherwise was not made by this code. The
// definitions stay byte for byte what they were; the schema is made with
// "IF NOT EXISTS" put in front of the name at run time.
constexpr const char* kAchievementsTable = "achievement_progress";
constexpr const char* kAchievementsSql =
    "CREATE TABLE achievement_progress(id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL, completed_at TEXT)";
constexpr const char* kBoardsTable = "leaderboard_entries";
constexpr const char* kBoardsSql =
    "CREATE TABLE leaderboard_entries(entry INTEGER PRIMARY KEY, board TEXT NOT NULL, score INTEGER NOT NULL, "
    "reached_at TEXT NOT NULL)";
constexpr const char* kKeyTablesSql =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);";

// "CREATE TABLE x(...)" as "CREATE TABLE IF NOT EXISTS x(...)".
std::string ifMissing(const char* sql) {
    std::string text = sql;
    const std::string head = "CREATE TABLE ";
    return head + "IF NOT EXISTS " + text.substr(head.size());
}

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

// Whether SQLite reads a table under `name` (one of this code's own names). SQLite builds its
// tables from the schema's CREATE statements, not from the type column, so a damaged type
// ("tabLe") still names a table that holds the player's progress: asking the schema's type
// would call it missing, and the progress in it would be passed over at every open.
bool tableExists(sqlite3* db, const char* name) {
    int rc = SQLITE_OK;
    const std::string probe = std::string("SELECT 1 FROM \"") + name + "\" LIMIT 0";
    auto stmt = prepare(db, probe.c_str(), rc);
    return rc == SQLITE_OK;
}

// One achievement row, when it reads as this code writes it.
bool achievementRow(sqlite3_stmt* rows, std::string& id, AchievementRecord& record) {
    int progressType = sqlite3_column_type(rows, 1);
    int stampType = sqlite3_column_type(rows, 2);
    if (sqlite3_column_type(rows, 0) != SQLITE_TEXT ||
        (progressType != SQLITE_FLOAT && progressType != SQLITE_INTEGER) ||
        (stampType != SQLITE_NULL && stampType != SQLITE_TEXT))
        return false;
    id = columnText(rows, 0);
    record.progress = sqlite3_column_double(rows, 1);
    if (stampType == SQLITE_TEXT) record.completedAt = columnText(rows, 2);
    // Completed exactly when the progress reached 100, with a time this code writes.
    return std::isfinite(record.progress) && record.progress >= 0 && record.progress <= 100 &&
           (record.progress == 100) == (stampType == SQLITE_TEXT) &&
           (stampType == SQLITE_NULL || isIsoTime(record.completedAt));
}

bool boardRow(sqlite3_stmt* rows, std::string& board, ScoreEntry& entry) {
    if (sqlite3_column_type(rows, 0) != SQLITE_INTEGER || sqlite3_column_type(rows, 1) != SQLITE_TEXT ||
        sqlite3_column_type(rows, 2) != SQLITE_INTEGER || sqlite3_column_type(rows, 3) != SQLITE_TEXT)
        return false;
    entry = {sqlite3_column_int64(rows, 0), sqlite3_column_int64(rows, 2), columnText(rows, 3)};
    board = columnText(rows, 1);
    return entry.id >= 1 && isIsoTime(entry.reachedAt);
}

// Each board best first and no longer than it is kept; false when one was longer.
bool sortBoards(Records& records) {
    bool clean = true;
    for (auto& board : records.boards) {
        std::sort(board.second.begin(), board.second.end(), better);
        if (board.second.size() > size_t(RecordStore::kEntriesKept)) {
            board.second.resize(RecordStore::kEntriesKept);
            clean = false;
        }
    }
    return clean;
}

// Reads the achievement rows that read well; false when any did not.
bool readAchievements(sqlite3* db, Records& out) {
    int rc = SQLITE_OK;
    auto rows = prepare(db, "SELECT id, progress, completed_at FROM achievement_progress", rc);
    if (rc != SQLITE_OK) return false;
    bool clean = true;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string id;
        AchievementRecord record;
        if (!achievementRow(rows.get(), id, record) || !out.achievements.emplace(std::move(id), record).second)
            clean = false;
    }
    return clean && rc == SQLITE_DONE;
}

// Reads the leaderboard rows that read well; false when anything had to be left out.
bool readBoards(sqlite3* db, Records& out) {
    int rc = SQLITE_OK;
    auto rows = prepare(db, "SELECT entry, board, score, reached_at FROM leaderboard_entries", rc);
    if (rc != SQLITE_OK) return false;
    bool clean = true;
    std::set<long long> ids;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string board;
        ScoreEntry entry;
        if (!boardRow(rows.get(), board, entry) || !ids.insert(entry.id).second) {
            clean = false;
            continue;
        }
        out.boards[board].push_back(std::move(entry));
    }
    return sortBoards(out) && clean && rc == SQLITE_DONE;
}

// Reads both records tables into `contents`, noting which of them must be
// made or rebuilt before anything is written.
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

// One value of the key table, when it is one this code writes.
std::optional<SqliteSettings::Value> keyValue(sqlite3_stmt* rows, int column) {
    switch (sqlite3_column_type(rows, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(rows, column);
            if (v < INT_MIN || v > INT_MAX) return std::nullopt;
            return SqliteSettings::Value(int(v));
        }
        case SQLITE_TEXT:
            return SqliteSettings::Value(columnText(rows, column));
        default:
            return std::nullopt;
    }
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

}  // namespace

bool isIsoTime(const std::string& text) { return parseIso(text).has_value(); }

bool better(const ScoreEntry& a, const ScoreEntry& b) { return a.score != b.score ? a.score > b.score : a.id < b.id; }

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

bool prepareTables(sqlite3* db, const Contents& contents, std::string& error) {
    const bool stamp = contents.version < SqliteSettings::kSchemaVersion;
    if (!contents.rebuildAchievements && !contents.rebuildBoards && !stamp && !contents.makeSettings &&
        contents.badRows.empty())
        return true;
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = exec(db, kKeyTablesSql, error);
    if (ok && !contents.badRows.empty()) {
        int rc = SQLITE_OK;
        auto drop = prepare(db, "DELETE FROM settings WHERE rowid = ?1", rc);
        ok = rc == SQLITE_OK;
        for (auto it = contents.badRows.begin(); ok && it != contents.badRows.end(); ++it) {
            sqlite3_bind_int64(drop.get(), 1, *it);
            rc = sqlite3_step(drop.get());
            sqlite3_reset(drop.get());
            ok = rc == SQLITE_DONE;
        }
        if (!ok) error = describe(rc, db);
    }
    if (ok && contents.rebuildAchievements) {
        ok = remakeTable(db, kAchievementsTable, kAchievementsSql, error);
        for (auto it = contents.records.achievements.begin(); ok && it != contents.records.achievements.end(); ++it)
            ok = writeAchievement(db, it->first, it->second, error);
    }
    if (ok && contents.rebuildBoards) {
        ok = remakeTable(db, kBoardsTable, kBoardsSql, error);
        for (auto it = contents.records.boards.begin(); ok && it != contents.records.boards.end(); ++it)
            ok = writeBoard(db, it->first, it->second, error);
    }
    return finishSchemaChange(db, ok, stamp, error);
}

bool createSchema(sqlite3* db, std::string& error) {
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = exec(db, kKeyTablesSql, error) && exec(db, ifMissing(kAchievementsSql).c_str(), error) &&
              exec(db, ifMissing(kBoardsSql).c_str(), error);
    return finishSchemaChange(db, ok, true, error);
}

Examined examine(sqlite3* db) {
    auto damaged = [](std::string reason) { return Examined{Health::Damaged, std::move(reason), {}}; };
    int rc = SQLITE_OK;
    {
        auto check = prepare(db, "PRAGMA quick_check", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        // Locked by another copy of the game is no damage: the file must stay where it is.
        if (busy(rc)) return {Health::InUse, describe(rc, db), {}};
        if (rc == SQLITE_ROW && columnText(check.get(), 0) != "ok") return {Health::Damaged, "it is damaged", {}, true};
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return {Health::Damaged, describe(rc, db), {}, true};
    }
    {
        auto count = prepare(db, "SELECT count(*) FROM sqlite_master", rc);
        if (rc != SQLITE_OK) return damaged(describe(rc, db));
        rc = sqlite3_step(count.get());
        if (busy(rc)) return {Health::InUse, describe(rc, db), {}};
        if (rc != SQLITE_ROW) return damaged(describe(rc, db));
        if (sqlite3_column_int64(count.get(), 0) == 0) return {Health::Fresh, {}, {}};
    }
    const bool hasMeta = tableExists(db, "meta");
    const bool hasSettings = tableExists(db, "settings");
    if (!hasMeta && !hasSettings) return damaged("it holds no progress of this game");
    Examined result{Health::Healthy, {}, {}};
    Contents& contents = result.contents;
    contents.version = 1;  // without a version record: the first version, brought up to date at open
    if (hasMeta) {
        auto version = prepare(db, "SELECT value FROM meta WHERE key = 'schema_version'", rc);
        if (rc != SQLITE_OK) return damaged("its version record is unreadable");
        rc = sqlite3_step(version.get());
        if (rc == SQLITE_ROW) {
            if (sqlite3_column_type(version.get(), 0) != SQLITE_INTEGER)
                return damaged("its version record is unreadable");
            sqlite3_int64 v = sqlite3_column_int64(version.get(), 0);
            if (v < 1) return damaged("its version record is unreadable");
            if (v > SqliteSettings::kSchemaVersion) result.health = Health::Newer;
            contents.version = int(std::min<sqlite3_int64>(v, INT_MAX));
        } else if (rc != SQLITE_DONE) {
            return damaged(describe(rc, db));
        }
    }
    if (hasSettings) {
        auto rows = prepare(db, "SELECT rowid, key, value FROM settings", rc);
        if (rc != SQLITE_OK) return damaged(describe(rc, db));
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            std::optional<SqliteSettings::Value> value = keyValue(rows.get(), 2);
            if (sqlite3_column_type(rows.get(), 1) != SQLITE_TEXT || !value) {
                // A row this code never writes costs that row, not the store.
                contents.badRows.push_back(sqlite3_column_int64(rows.get(), 0));
                if (sqlite3_column_type(rows.get(), 1) == SQLITE_TEXT)
                    contents.badKeys.push_back(columnText(rows.get(), 1));
                continue;
            }
            contents.values.insert_or_assign(columnText(rows.get(), 1), std::move(*value));
        }
        if (rc != SQLITE_DONE) return {Health::Damaged, describe(rc, db), {}, true};
    } else {
        contents.makeSettings = true;
    }
    if (result.health == Health::Newer) {
        // Read what is understood; nothing is rebuilt in a file of a newer version.
        readAchievements(db, contents.records);
        readBoards(db, contents.records);
        return result;
    }
    readRecords(db, contents);
    return result;
}

namespace {

// Scans `sql` from both ends (a scan stops at the first page it cannot read).
template <typename Row>
void scanBothWays(sqlite3* db, const std::string& select, Row row) {
    for (const char* order : {" ORDER BY rowid", " ORDER BY rowid DESC"}) {
        int rc = SQLITE_OK;
        auto scan = prepare(db, (select + order).c_str(), rc);
        if (rc != SQLITE_OK) return;
        while (sqlite3_step(scan.get()) == SQLITE_ROW) row(scan.get());
    }
}

}  // namespace

Salvage salvage(const std::string& path) {
    Salvage found;
    if (inspect(path).kind != FileKind::Database) return found;
    std::string error;
    auto db = openDb(path, SQLITE_OPEN_READONLY, error);
    if (!db) return found;
    // Read in the order the rows are stored (an index may be what is damaged):
    // what lies on either side of a bad page is kept.
    scanBothWays(db.get(), "SELECT key, value FROM settings", [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return;
        std::string key = columnText(row, 0);
        if (found.values.count(key) != 0) return;
        if (auto value = keyValue(row, 1)) found.values.emplace(std::move(key), std::move(*value));
    });
    scanBothWays(db.get(), "SELECT id, progress, completed_at FROM achievement_progress", [&](sqlite3_stmt* row) {
        std::string id;
        AchievementRecord record;
        if (achievementRow(row, id, record)) found.records.achievements.emplace(std::move(id), std::move(record));
    });
    std::set<long long> ids;
    scanBothWays(db.get(), "SELECT entry, board, score, reached_at FROM leaderboard_entries", [&](sqlite3_stmt* row) {
        std::string board;
        ScoreEntry entry;
        if (boardRow(row, board, entry) && ids.insert(entry.id).second)
            found.records.boards[board].push_back(std::move(entry));
    });
    sortBoards(found.records);
    return found;
}

void mergeRecords(Records& into, const Records& from) {
    for (const auto& [id, record] : from.achievements) {
        auto at = into.achievements.find(id);
        if (at == into.achievements.end() || record.progress > at->second.progress ||
            (record.completed() && !at->second.completed()))
            into.achievements.insert_or_assign(id, record);
    }
    for (const auto& [board, entries] : from.boards) {
        auto& kept = into.boards[board];
        for (const auto& entry : entries) {
            auto same = std::find_if(kept.begin(), kept.end(), [&](const ScoreEntry& e) { return e.id == entry.id; });
            if (same == kept.end())
                kept.push_back(entry);
            else if (entry.score > same->score)
                *same = entry;
        }
    }
    sortBoards(into);
}

}  // namespace eng::store_parts
