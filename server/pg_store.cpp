// The leaderboards in PostgreSQL: a pool of connections, every value a bound parameter.
#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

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
         id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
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

// Migrations of servers started together wait for each other on this lock.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7735061)";

// Owns one PGresult. libpq keeps a result apart from its connection, so rows stay readable after
// the connection has gone back to the pool.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // Leaves the source null, which PQclear accepts, so the result is freed only once.
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    int rows() const { return PQntuples(r_); }
    // The row and column must exist in the result; check rows() first where a query may find
    // nothing. An SQL NULL reads as an empty string.
    std::string text(int row, int col) const { return PQgetvalue(r_, row, col); }
    // std::stoll throws on an SQL NULL, which arrives as empty text, so this suits counts and NOT
    // NULL columns.
    long long integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    PGresult* get() const { return r_; }

private:
    PGresult* r_;
};

// Owns one PGconn and turns failed statements into StoreError. libpq allows one thread at a time
// on a connection, which the pool's Lease provides.
class Connection {
public:
    explicit Connection(PGconn* c) : c_(c) {}
    ~Connection() { PQfinish(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // PQexec accepts several statements in one string, as the migrations need; PQexecParams in
    // query() accepts just one.
    void exec(const char* sql) { Result r(check(PQexec(c_, sql), nullptr)); }

    // Parameters as text; nullptr from `duplicate` means: a unique rule broke (*duplicate set).
    Result query(const char* sql, const std::vector<std::string>& params, bool* duplicate = nullptr) {
        // These pointers borrow from `params`, which outlives the call. No parameter types are
        // given, so the server infers them from the SQL: "42" for a BIGINT column is read as a
        // number.
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const std::string& p : params) values.push_back(p.c_str());
        return Result(
            check(PQexecParams(c_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0), duplicate));
    }

    bool broken() const { return PQstatus(c_) != CONNECTION_OK; }
    void reset() { PQreset(c_); }

private:
    // Takes over `r`: it is either returned to the caller, who must free it, or cleared here
    // before the throw.
    PGresult* check(PGresult* r, bool* duplicate) {
        // libpq returns a null result when it could not send the command or ran out of memory; the
        // reason is then on the connection, not on a result.
        const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return r;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        // 23505 is PostgreSQL's code for a unique violation. It is an ordinary answer only for
        // callers that passed `duplicate`; for the others it throws like any failure. The result
        // returned here holds no rows.
        if (duplicate && state && std::string(state) == "23505") {
            *duplicate = true;
            return r;
        }
        // The message belongs to the result, so it has to be copied before PQclear frees it.
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
        PQclear(r);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        throw StoreError("postgresql: " + why);
    }
    PGconn* c_;
};

// Each Store operation takes one Lease and keeps it to its end. Helpers are handed that Lease
// rather than taking a second: with a pool of one, a second would wait forever for the connection
// its own thread holds.
class PostgresStore final : public Store {
public:
    // Neither locks nor notifies, so it is for filling the pool before other threads use the
    // store, as openPostgres() does.
    void add(std::unique_ptr<Connection> c) { idle_.push_back(std::move(c)); }

    // A connection of the pool for as long as it lives; given back (reset if it broke) at the end.
    class Lease {
    public:
        // Waits with no time limit until a connection is idle. A connection lost during earlier
        // use is reconnected here, when it is next taken; if that fails too, the next statement on
        // it throws StoreError.
        explicit Lease(PostgresStore& s) : s_(s) {
            std::unique_lock<std::mutex> lock(s_.m_);
            s_.cv_.wait(lock, [&] { return !s_.idle_.empty(); });
            c_ = std::move(s_.idle_.back());
            s_.idle_.pop_back();
            if (c_->broken()) c_->reset();
        }
        // Runs on exceptions as well, so a failed operation does not shrink the pool. One
        // connection came back, so waking one waiter is enough.
        ~Lease() {
            std::lock_guard<std::mutex> lock(s_.m_);
            s_.idle_.push_back(std::move(c_));
            s_.cv_.notify_one();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection* operator->() { return c_.get(); }

    private:
        PostgresStore& s_;
        std::unique_ptr<Connection> c_;
    };

    // Runs f inside a transaction, rolled back when it throws.
    template <class F>
    auto transaction(Lease& c, F&& f) {
        // Every statement of f must go through this same Lease, since a transaction belongs to one
        // connection.
        c->exec("BEGIN");
        try {
            // The result is held until COMMIT has succeeded, so the caller sees no value from a
            // transaction that failed. This also means f must return something, which is why
            // migrate() returns 0.
            auto out = f();
            c->exec("COMMIT");
            return out;
        } catch (...) {
            // A failed ROLLBACK, for example on a lost connection, is dropped so that the first
            // error is the one that reaches the caller.
            try {
                c->exec("ROLLBACK");
            } catch (const StoreError&) {
            }
            throw;
        }
    }

    void migrate() {
        Lease c(*this);
        transaction(c, [&] {
            // The advisory lock lasts until the transaction ends, so it has to be taken inside it
            // and before the version is read. A second server then waits and finds the schema
            // already up to date.
            c->query(kMigrationLock, {});
            c->exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            Result v = c->query("SELECT version FROM schema_version", {});
            // A new database has no version row and counts as 0. With one migration, `at` is 0 and
            // `latest` is 1, so kMigrations[0] runs; at version 1 the loop does nothing.
            int at = v.rows() ? int(v.integer(0, 0)) : 0;
            const int latest = int(std::size(kMigrations));
            if (at > latest)
                throw StoreError("the database is at schema version " + std::to_string(at) +
                                 ", newer than this server knows (" + std::to_string(latest) + ")");
            for (; at < latest; ++at) c->exec(kMigrations[at]);
            // The old row is replaced so the table keeps a single version row. It commits together
            // with the schema changes, so a failed migration leaves both as they were.
            c->exec("DELETE FROM schema_version");
            c->query("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(latest)});
            return 0;
        });
    }

    int schemaVersion() override {
        Lease c(*this);
        Result v = c->query("SELECT version FROM schema_version", {});
        return v.rows() ? int(v.integer(0, 0)) : 0;
    }

    // Uniqueness is left to the insert itself, not to a lookup before it, so two requests for one
    // name cannot both succeed. name_key holds nameKey(name), so names that give the same key
    // count as the same.
    bool addPlayer(const Player& p, long long atMs) override {
        Lease c(*this);
        bool duplicate = false;
        Result r =
            c->query("INSERT INTO players (id, name, name_key, secret_sha256, created_ms) VALUES ($1, $2, $3, $4, $5)",
                     {p.id, p.name, nameKey(p.name), p.secretSha256, std::to_string(atMs)}, &duplicate);
        return !duplicate;
    }

    std::optional<Player> player(const std::string& id) override {
        Lease c(*this);
        Result r = c->query("SELECT id, name, secret_sha256 FROM players WHERE id = $1", {id});
        if (r.rows() == 0) return std::nullopt;
        return Player{r.text(0, 0), r.text(0, 1), r.text(0, 2)};
    }

    // Both parts of the statement see the table as it was before the insert, so the SELECT misses
    // the new row and adds 1 for it. Nine earlier attempts in the window give 10. The board is
    // stored but not filtered on: the count spans all boards.
    int countAttempt(const std::string& player, const std::string& board, long long atMs, long long sinceMs) override {
        Lease c(*this);
        // One statement: the new attempt and the count of those before it in the window.
        Result r = c->query(
            "WITH added AS (INSERT INTO attempts (player, board, at_ms) VALUES ($1, $2, $3)) "
            "SELECT count(*) + 1 FROM attempts WHERE player = $1 AND at_ms > $4",
            {player, board, std::to_string(atMs), std::to_string(sinceMs)});
        return int(r.integer(0, 0));
    }

    Placing addRun(const VerifiedRun& run) override {
        Lease c(*this);
        return transaction(c, [&] {
            Placing out;
            Result ins = c->query(
                "INSERT INTO runs (player, board, score, frames, hash, replay, at_ms) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
                {run.player, run.board, std::to_string(run.score), std::to_string(run.frames), run.hash, run.replay,
                 std::to_string(run.atMs)});
            out.run = ins.integer(0, 0);
            // Only a higher score replaces the row. An equal one keeps the earlier run_id and with
            // it the better place among ties.
            c->query(
                "INSERT INTO best (board, player, score, run_id) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, run_id = excluded.run_id "
                "WHERE excluded.score > best.score",
                {run.board, run.player, std::to_string(run.score), std::to_string(out.run)});
            // Reads the row back because it may still be an older, better run: with a best of 900
            // and a new 700, `best` is 900 and the rank is that of the 900. `run` still names the
            // new run.
            Result mine =
                c->query("SELECT score, run_id FROM best WHERE board = $1 AND player = $2", {run.board, run.player});
            out.best = mine.integer(0, 0);
            out.rank = rankOf(c, run.board, out.best, mine.integer(0, 1));
            return out;
        });
    }

    // Row order gives the rank, so this ORDER BY must agree with the comparison in rankOf():
    // higher score first, then lower run_id.
    std::vector<Entry> top(const std::string& board, int n) override {
        Lease c(*this);
        Result r = c->query(
            "SELECT b.player, p.name, b.score FROM best b JOIN players p ON p.id = b.player "
            "WHERE b.board = $1 ORDER BY b.score DESC, b.run_id ASC LIMIT $2",
            {board, std::to_string(n)});
        std::vector<Entry> out;
        for (int i = 0; i < r.rows(); ++i) out.push_back({i + 1, r.text(i, 0), r.text(i, 1), r.integer(i, 2)});
        return out;
    }

    // Returns up to n entries above the player, the player, and up to n below, best first; empty
    // when the player has no score on the board.
    std::vector<Entry> around(const std::string& board, const std::string& player, int n) override {
        Lease c(*this);
        Result mine = c->query(
            "SELECT b.score, b.run_id, p.name FROM best b JOIN players p ON p.id = b.player "
            "WHERE b.board = $1 AND b.player = $2",
            {board, player});
        if (mine.rows() == 0) return {};
        const long long score = mine.integer(0, 0), run = mine.integer(0, 1);
        const long long rank = rankOf(c, board, score, run);
        const std::string s = std::to_string(score), id = std::to_string(run), limit = std::to_string(n);
        Result above = c->query(
            "SELECT b.player, p.name, b.score FROM best b JOIN players p ON p.id = b.player "
            "WHERE b.board = $1 AND (b.score > $2 OR (b.score = $2 AND b.run_id < $3)) "
            "ORDER BY b.score ASC, b.run_id DESC LIMIT $4",
            {board, s, id, limit});
        std::vector<Entry> out;
        // The query gives the nearest better entry first, so the rows are walked backwards to list
        // the best first. For rank 5 and n = 2, i = 1 becomes rank 3 and i = 0 rank 4.
        for (int i = above.rows() - 1; i >= 0; --i)
            out.push_back({rank - i - 1, above.text(i, 0), above.text(i, 1), above.integer(i, 2)});
        out.push_back({rank, player, mine.text(0, 2), score});
        Result below = c->query(
            "SELECT b.player, p.name, b.score FROM best b JOIN players p ON p.id = b.player "
            "WHERE b.board = $1 AND (b.score < $2 OR (b.score = $2 AND b.run_id > $3)) "
            "ORDER BY b.score DESC, b.run_id ASC LIMIT $4",
            {board, s, id, limit});
        for (int i = 0; i < below.rows(); ++i)
            out.push_back({rank + i + 1, below.text(i, 0), below.text(i, 1), below.integer(i, 2)});
        return out;
    }

    long long entries(const std::string& board) override {
        Lease c(*this);
        Result r = c->query("SELECT count(*) FROM best WHERE board = $1", {board});
        return r.integer(0, 0);
    }

private:
    // Counts the entries strictly ahead and adds 1. As run ids differ, ties get different ranks:
    // two scores of 500 from runs 7 and 9 rank with run 7 ahead.
    long long rankOf(Lease& c, const std::string& board, long long score, long long run) {
        const std::string s = std::to_string(score);
        Result r =
            c->query("SELECT count(*) FROM best WHERE board = $1 AND (score > $2 OR (score = $2 AND run_id < $3))",
                     {board, s, std::to_string(run)});
        return r.integer(0, 0) + 1;
    }

    // Guards idle_ alone; a leased connection is out of the list and belongs to its Lease.
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

// Opens the whole pool at once, at least one connection, and then migrates. On a connection
// failure or a StoreError from the migration it returns null with the reason in `error`, if given,
// and `store` closes the connections opened so far.
std::unique_ptr<Store> openPostgres(const std::string& conninfo, int poolSize, std::string* error) {
    auto store = std::make_unique<PostgresStore>();
    for (int i = 0; i < std::max(1, poolSize); ++i) {
        PGconn* c = PQconnectdb(conninfo.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            // PQconnectdb returns null only when out of memory. Otherwise the message lives in the
            // connection, so it is copied before PQfinish.
            std::string why = c ? PQerrorMessage(c) : "out of memory";
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            PQfinish(c);
            if (error) *error = "cannot connect to PostgreSQL: " + why;
            return nullptr;
        }
        store->add(std::make_unique<Connection>(c));
    }
    try {
        store->migrate();
    } catch (const StoreError& e) {
        if (error) *error = std::string("cannot use the PostgreSQL database: ") + e.what();
        return nullptr;
    }
    return store;
}

}  // namespace server
