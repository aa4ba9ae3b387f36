// SQLite helpers of the settings store.
#include "engine/store/store_parts.h"

namespace eng::store_parts {

// Wraps the SQLite C calls so that handles free themselves and failures come back as a result plus
// a readable text. Connections from openDb feed the other helpers, and their error codes pass
// through describe, whose phrases fit inside a longer sentence.
std::string describe(int rc, sqlite3* db) {
    // Connections report extended codes, whose low byte is the primary one: SQLITE_IOERR_READ is
    // 266, and 266 & 0xff is 10, SQLITE_IOERR.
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
    // Owned before the check, because SQLite usually hands out a handle even when opening fails,
    // and that must be closed too.
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        error = describe(rc, raw);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    // A locked database is retried for up to 1000 ms before a call reports busy.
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
    // The byte count keeps text with embedded zeros whole; NULL becomes an empty string.
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool bindText(sqlite3_stmt* stmt, int column, const std::string& text) {
    // SQLITE_STATIC makes no copy, so `text` must stay alive and unchanged until the statement has
    // run.
    return sqlite3_bind_text64(stmt, column, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool copyDatabase(sqlite3* from, sqlite3* to, std::string& error) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        error = describe(sqlite3_errcode(to), to);
        return false;
    }
    // -1 copies all pages in one step. The finish call must follow even a failed step, since it
    // releases the backup.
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

}  // namespace eng::store_parts
