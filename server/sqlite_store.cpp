// The leaderboards in one SQLite file: one connection, one statement at a time.
#include <sqlite3.h>

#include <mutex>

#include "server/store.h"

namespace server {

namespace {

// Each entry brings the schema from the version before it to its own (1, 2, ...).
const char* const kMigrations[] = {
    R"(CREATE TABLE players (
         id TEXT PRIMARY KEY,
         name TEXT NOT NULL,
         name_key TEXT NOT NULL UNIQUE,
         secret_sha256 TEXT NOT NULL,
         created_ms BIGINT NOT NULL);
       CREATE TABLE runs (
         id INTEGER PRIMARY KEY AUTOINCREMENT,
         player TEXT NOT NULL REFERENCES players(id),
         board TEXT NOT NULL,
         score BIGINT NOT NULL,
         frames INTEGER NOT NULL,
         hash TEXT NOT NULL,
         replay TEXT NOT NULL,
         at_ms BIGINT NOT NULL);
       CREATE TABLE best (
         board TEXT NOT NULL,
         player TEXT NOT NULL REFERENCES players(id),
         score BIGINT NOT NULL,
         run_id BIGINT NOT NULL,
         PRIMARY KEY (board, player));
       CREATE INDEX best_by_score ON best (board, score DESC, run_id);
       CREATE TABLE attempts (
         player TEXT NOT NULL,
         board TEXT NOT NULL,
         at_ms BIGINT NOT NULL);
       CREATE INDEX attempts_by_player ON attempts (player, at_ms);)",
};

// Owns one prepared statement from construction to finalize. Parameters are numbered from 1 and
// columns from 0, as SQLite counts them. A column may be read only after step has returned true.
// Each bind returns the statement itself, so binds and the step can be chained, even on a
// temporary.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // A throw here skips the destructor, which loses nothing: SQLite leaves the handle null
        // when it cannot compile the text.
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. addPlayer needs this, because it
        // binds the temporary that nameKey returns, which is gone before the step.
        check(sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int i, long long v) {
        check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    // True while there is a row.
    bool step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    // Runs a statement that may break a unique rule: false when it did.
    bool stepUnlessDuplicate() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        // The extended code tells a repeated key from the other broken constraints. A missing NOT
        // NULL value or a foreign key without its row still throws.
        if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE ||
            sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY)
            return false;
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    long long integer(int col) { return sqlite3_column_int64(st_, col); }
    std::string text(int col) {
        const unsigned char* t = sqlite3_column_text(st_, col);
        // The byte count is asked for after the text, so it measures the text form SQLite has just
        // produced. A NULL column gives an empty string.
        return t ? std::string(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(st_, col)))
                 : std::string();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

class SqliteStore final : public Store {
public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    // SQLite refuses to close a connection that still has unfinalized statements. The methods keep
    // their statements in local scope, so none is left by now.
    ~SqliteStore() override { sqlite3_close(db_); }

    // Takes no lock, because openSqlite calls it before anyone else holds the store.
    void migrate() {
        // These must come before BEGIN: inside a transaction SQLite ignores a change of
        // foreign_keys and cannot switch to WAL. Foreign keys are a setting of the connection, so
        // they are turned on at each opening.
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // Takes the write lock before the version is read. Two processes opening the same new file
        // would otherwise both read 0 and both try to create the tables.
        exec("BEGIN IMMEDIATE");
        try {
            int at = currentVersion();
            const int latest = int(std::size(kMigrations));
            if (at > latest)
                throw StoreError("the database is at schema version " + std::to_string(at) +
                                 ", newer than this server knows (" + std::to_string(latest) + ")");
            // Entry number at leads from version at to at + 1. With one entry, a new file starts
            // at 0, runs kMigrations[0] and ends at 1; a file already at 1 skips the loop.
            for (; at < latest; ++at) exec(kMigrations[at]);
            // Clearing the table first keeps it at one row, and currentVersion reads just the
            // first row it gets.
            exec("DELETE FROM schema_version");
            Statement(db_, "INSERT INTO schema_version (version) VALUES (?)").bind(1, (long long)latest).step();
            exec("COMMIT");
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    int schemaVersion() override {
        std::lock_guard<std::mutex> lock(m_);
        return currentVersion();
    }

    // The unique rule is on name_key, not on name: "Ann" and "ANN" both become "ann", so the
    // second is refused. A repeated id gives false as well.
    bool addPlayer(const Player& p, long long atMs) override {
        std::lock_guard<std::mutex> lock(m_);
        Statement st(db_, "INSERT INTO players (id, name, name_key, secret_sha256, created_ms) VALUES (?, ?, ?, ?, ?)");
        st.bind(1, p.id).bind(2, p.name).bind(3, nameKey(p.name)).bind(4, p.secretSha256).bind(5, atMs);
        return st.stepUnlessDuplicate();
    }

    std::optional<Player> player(const std::string& id) override {
        std::lock_guard<std::mutex> lock(m_);
        Statement st(db_, "SELECT id, name, secret_sha256 FROM players WHERE id = ?");
        st.bind(1, id);
        if (!st.step()) return std::nullopt;
        return Player{st.text(0), st.text(1), st.text(2)};
    }

    // Inserts first and counts afterwards under the same lock, so two threads submitting for one
    // player get different counts. The board is stored, but the count spans the player's boards
    // together.
    int countAttempt(const std::string& player, const std::string& board, long long atMs, long long sinceMs) override {
        std::lock_guard<std::mutex> lock(m_);
        Statement(db_, "INSERT INTO attempts (player, board, at_ms) VALUES (?, ?, ?)")
            .bind(1, player)
            .bind(2, board)
            .bind(3, atMs)
            .step();
        // The bound is exclusive: with sinceMs 40000, an attempt at 40000 is left out and one at
        // 40001 counts. The index on (player, at_ms) serves this query.
        Statement st(db_, "SELECT count(*) FROM attempts WHERE player = ? AND at_ms > ?");
        st.bind(1, player).bind(2, sinceMs);
        st.step();
        return int(st.integer(0));
    }

    // Stores the run, raises the best if it was beaten, and reads the placing back in one
    // transaction, so a failure on the way leaves neither a run without its best nor the reverse.
    Placing addRun(const VerifiedRun& r) override {
        std::lock_guard<std::mutex> lock(m_);
        exec("BEGIN IMMEDIATE");
        try {
            Placing out;
            Statement ins(db_,
                          "INSERT INTO runs (player, board, score, frames, hash, replay, at_ms) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
            ins.bind(1, r.player).bind(2, r.board).bind(3, r.score).bind(4, (long long)r.frames);
            ins.bind(5, r.hash).bind(6, r.replay).bind(7, r.atMs);
            ins.step();
            out.run = ins.integer(0);
            // Steps the insert to its end. RETURNING leaves it active after its row, and SQLite
            // refuses to commit while a writing statement is unfinished.
            while (ins.step()) {
            }
            // A player's first run on a board is inserted. After that the row changes only for a
            // strictly higher score, so an equal one leaves the old run_id, and with it the
            // earlier place among ties.
            Statement best(db_,
                           "INSERT INTO best (board, player, score, run_id) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, run_id = excluded.run_id "
                           "WHERE excluded.score > best.score");
            best.bind(1, r.board).bind(2, r.player).bind(3, r.score).bind(4, out.run).step();
            // Read back, since the statement above may have changed nothing. If the best is 500
            // and the new run scores 450, run is the new id while best and rank still belong to
            // the 500.
            Statement mine(db_, "SELECT score, run_id FROM best WHERE board = ? AND player = ?");
            mine.bind(1, r.board).bind(2, r.player).step();
            out.best = mine.integer(0);
            out.rank = rankOf(r.board, out.best, mine.integer(1));
            exec("COMMIT");
            return out;
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    // Ranks are positions in the result, counted from 1. They agree with rankOf because both order
    // by score and then by lower run_id. n must not be negative: SQLite reads a negative LIMIT as
    // no limit.
    std::vector<Entry> top(const std::string& board, int n) override {
        std::lock_guard<std::mutex> lock(m_);
        Statement st(db_,
                     "SELECT b.player, p.name, b.score FROM best b JOIN players p ON p.id = b.player "
                     "WHERE b.board = ? ORDER BY b.score DESC, b.run_id ASC LIMIT ?");
        st.bind(1, board).bind(2, (long long)n);
        std::vector<Entry> out;
        while (st.step()) out.push_back({(long long)out.size() + 1, st.text(0), st.text(1), st.integer(2)});
        return out;
    }

    // Finds the player's own row, then the neighbours on each side with a separate query, all
    // under one lock so that the ranks fit together. With rank 5 and n 2, the result is ranks 3,
    // 4, 5, 6, 7; near either end of the board that side is shorter.
    std::vector<Entry> around(const std::string& board, const std::string& player, int n) override {
        std::lock_guard<std::mutex> lock(m_);
        Statement mine(db_,
                       "SELECT b.score, b.run_id, p.name FROM best b JOIN players p ON p.id = b.player "
                       "WHERE b.board = ? AND b.player = ?");
        mine.bind(1, board).bind(2, player);
        if (!mine.step()) return {};
        const long long score = mine.integer(0), run = mine.integer(1);
        const long long rank = rankOf(board, score, run);
        std::vector<Entry> above;
        {
            // Sorted from the nearest upwards, so that LIMIT keeps the closest entries and not the
            // top of the board. For rank 5 this collects 4 and then 3, and the reversed copy below
            // restores board order.
            Statement st(db_,
                         "SELECT b.player, p.name, b.score FROM best b JOIN players p ON p.id = b.player "
                         "WHERE b.board = ? AND (b.score > ? OR (b.score = ? AND b.run_id < ?)) "
                         "ORDER BY b.score ASC, b.run_id DESC LIMIT ?");
            st.bind(1, board).bind(2, score).bind(3, score).bind(4, run).bind(5, (long long)n);
            while (st.step())
                above.push_back({rank - (long long)above.size() - 1, st.text(0), st.text(1), st.integer(2)});
        }
        std::vector<Entry> out(above.rbegin(), above.rend());
        out.push_back({rank, player, mine.text(2), score});
        Statement st(db_,
                     "SELECT b.player, p.name, b.score FROM best b JOIN players p ON p.id = b.player "
                     "WHERE b.board = ? AND (b.score < ? OR (b.score = ? AND b.run_id > ?)) "
                     "ORDER BY b.score DESC, b.run_id ASC LIMIT ?");
        st.bind(1, board).bind(2, score).bind(3, score).bind(4, run).bind(5, (long long)n);
        for (long long next = rank + 1; st.step(); ++next) out.push_back({next, st.text(0), st.text(1), st.integer(2)});
        return out;
    }

    long long entries(const std::string& board) override {
        std::lock_guard<std::mutex> lock(m_);
        Statement st(db_, "SELECT count(*) FROM best WHERE board = ?");
        // The step's result needs no check: count(*) yields one row even for a board without
        // entries, and that row holds 0.
        st.bind(1, board).step();
        return st.integer(0);
    }

private:
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            std::string why = msg ? msg : "unknown error";
            sqlite3_free(msg);
            throw StoreError("sqlite: " + why);
        }
    }
    int currentVersion() {
        Statement st(db_, "SELECT version FROM schema_version");
        return st.step() ? int(st.integer(0)) : 0;
    }
    // One more than the number of better entries, where a tie goes to the lower run id. With 900
    // (run 3), 700 (run 5) and 700 (run 8), run 8 has two ahead and ranks 3. The caller must hold
    // m_ already.
    long long rankOf(const std::string& board, long long score, long long run) {
        Statement st(db_, "SELECT count(*) FROM best WHERE board = ? AND (score > ? OR (score = ? AND run_id < ?))");
        st.bind(1, board).bind(2, score).bind(3, score).bind(4, run).step();
        return st.integer(0) + 1;
    }

    sqlite3* db_;
    // Held through each public method except migrate. It is not recursive, so the private helpers
    // leave locking to their callers, and a public method must not call another one.
    std::mutex m_;
};

}  // namespace

std::unique_ptr<Store> openSqlite(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. Its message must be read
        // before the close, and closing a null one does nothing.
        if (error) *error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to 5 seconds for another connection's lock before failing. Set before migrate,
    // whose BEGIN IMMEDIATE may have to wait.
    sqlite3_busy_timeout(db, 5000);
    // The store owns the connection from here on, so the failing path below closes it just by
    // returning.
    auto store = std::make_unique<SqliteStore>(db);
    try {
        store->migrate();
    } catch (const StoreError& e) {
        if (error) *error = "cannot use the database " + path + ": " + e.what();
        return nullptr;
    }
    return store;
}

}  // namespace server
