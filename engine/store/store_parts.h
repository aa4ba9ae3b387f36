#pragma once
// The pieces the settings store is made of, shared by its source files and
// nothing else: SQLite helpers (store_sqlite.cpp), the files of the save
// folder (store_files.cpp), the tables and their reading and salvage
// (store_tables.cpp). The open (store_open.cpp), the backups (store_backup.cpp)
// and the running store (sqlite_settings.cpp) are built from them.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/sqlite_settings.h"

namespace eng::store_parts {

using Cache = std::map<std::string, SqliteSettings::Value, std::less<>>;
using Records = SqliteSettings::Records;

// ---- SQLite -----------------------------------------------------------------

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Plain words for what SQLite reports, for messages a player may read.
std::string describe(int rc, sqlite3* db);
DbPtr openDb(const std::string& path, int flags, std::string& error);
StmtPtr prepare(sqlite3* db, const char* sql, int& rc);
bool exec(sqlite3* db, const char* sql, std::string& error);
std::string columnText(sqlite3_stmt* stmt, int column);
bool bindText(sqlite3_stmt* stmt, int column, const std::string& text);
bool busy(int rc);

// ---- the files of the save folder ---------------------------------------------

// The files SQLite keeps next to a database; they belong to it and move with it.
inline constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool present(const std::string& path);
// Removes a database file and its sidecars; false when any of them stays.
bool removeWithSidecars(const std::string& path, std::string& error);
// A sidecar that is a link is none of ours (SQLite would write through it): it goes.
void dropLinkedSidecars(const std::string& path);
std::string modifiedOn(const std::string& path);

struct Aside {
    std::optional<std::string> name;  // where the main file went
    std::string error;                // set when something could not be moved
};
// Moves a file and its sidecars to "<path>.damaged-<stamp>", never onto an earlier one.
Aside moveAside(const std::string& path);

enum class FileKind { Missing, Empty, Database, Unusable, DanglingLink };
struct Inspection {
    FileKind kind = FileKind::Missing;
    std::string reason;  // why it is unusable; for a database, what damage would most likely be
};
// A first look at the file before SQLite opens it.
Inspection inspect(const std::string& path);

// Makes `folder` and the folders above it that are missing, each only for its
// owner (0700). Empty when it is there, else why not.
std::string makeFolder(const std::string& folder);
// Can files be made in `folder`? Asked with a real file made only if its name
// is free and never through a link. Empty when they can, else why not.
std::string probeFolder(const std::string& folder);
void syncFolder(const std::string& folder);
// A new empty file at a name no other process uses, made without following a
// link ("<base>-<pid>-<n>"); empty with *error when none could be made.
std::string uniqueEmptyFile(const std::string& base, std::string& error);
// Removes the temporaries of earlier runs beside `path` ("<name>.bak.tmp-*"):
// only the owner of the store calls it, so none of them is being written.
void removeStaleTemporaries(const std::string& path);

// The store's owner: an advisory lock on "<path>.lock", held for as long as
// the store is open (the descriptor in *fd), so that a second copy of the
// game never writes beside the first. The lock goes with the process.
enum class Ownership { Owner, Taken, Failed };
Ownership takeOwnership(const std::string& path, int& fd, std::string& error);

// ---- the tables ---------------------------------------------------------------

enum class Health { Healthy, Fresh, Damaged, InUse, Newer };

// What a store holds, and what its tables need before they can be written.
struct Contents {
    Cache values;
    Records records;  // the rows that read well
    int version = SqliteSettings::kSchemaVersion;
    bool makeSettings = false;         // the key table was missing
    bool rebuildAchievements = false;  // missing, or not as this code makes it
    bool rebuildBoards = false;
    std::vector<long long> badRows;    // rows of the key table this code cannot read
    std::vector<std::string> badKeys;  // their keys, when they have one, for the player
    std::string recordsTrouble;        // why a records table had to be rebuilt, for the player
};

struct Examined {
    Health health = Health::Damaged;
    std::string reason;
    Contents contents;
    // Damaged pages, as SQLite found them (not a file of some other kind or version).
    bool brokenPages = false;
};

// Reads a whole store: the page check, the version record, every value and the records.
Examined examine(sqlite3* db);
// A new store's tables (each only if missing: a second copy may be making them too).
bool createSchema(sqlite3* db, std::string& error);
// Makes the tables that were missing, rebuilds the records tables that need it
// with the rows that read well, drops the rows of the key table that cannot be
// read and brings the version record up to date; one transaction.
bool prepareTables(sqlite3* db, const Contents& contents, std::string& error);
bool writeAchievement(sqlite3* db, const std::string& id, const AchievementRecord& record, std::string& error);
bool writeBoard(sqlite3* db, const std::string& board, const std::vector<ScoreEntry>& entries, std::string& error);
bool isIsoTime(const std::string& text);
// Best first; of equal scores the entry kept longer (the smaller id) first.
bool better(const ScoreEntry& a, const ScoreEntry& b);

// What a damaged file still yields, read from both ends of each table.
struct Salvage {
    Cache values;
    Records records;
    bool empty() const { return values.empty() && records.achievements.empty() && records.boards.empty(); }
};
Salvage salvage(const std::string& path);
// Puts salvaged records over `into`: the higher progress, the entries of both boards.
void mergeRecords(Records& into, const Records& from);

// A healthy store read without writing anything (a folder that cannot be
// written, a store held by another copy, a store of a newer version).
std::optional<Contents> readOnlyLook(const std::string& path);
// What a store another copy of the game is writing has committed, read through its log.
std::optional<Contents> liveLook(const std::string& path);

// Copies every page of `from` into `to`, replacing what `to` held.
bool copyDatabase(sqlite3* from, sqlite3* to, std::string& error);

}  // namespace eng::store_parts
