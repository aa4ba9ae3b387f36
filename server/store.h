#pragma once
// Where the leaderboards are kept: players, the runs the server verified and
// each player's best per board, and the attempts that the rate limit counts.
// One interface, two databases: an SQLite file (one machine) and PostgreSQL
// (several servers sharing one database). Every statement binds its values as
// parameters; the schema is brought up to date by numbered migrations.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// The database could not do what was asked (gone away, disk full, ...).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Player {
    std::string id;
    std::string name;
    std::string secretSha256;  // hex; the secret itself is never kept
};

struct Entry {
    long long rank = 0;
    std::string player;
    std::string name;
    long long score = 0;
};

struct VerifiedRun {
    std::string player;
    std::string board;
    long long score = 0;
    int frames = 0;
    std::string hash;
    std::string replay;  // the replay's text as verified
    long long atMs = 0;
};

struct Placing {
    long long run = 0;   // the new run's id
    long long best = 0;  // the player's best on the board now
    long long rank = 0;  // of that best
};

class Store {
public:
    virtual ~Store() = default;
    // The schema version the database is at (the migrations have run).
    virtual int schemaVersion() = 0;
    // False when the name is taken (names are unique whatever their case).
    virtual bool addPlayer(const Player& p, long long atMs) = 0;
    virtual std::optional<Player> player(const std::string& id) = 0;
    // Keeps one attempt to submit a run and says how many the player made after sinceMs, this one included.
    virtual int countAttempt(const std::string& player, const std::string& board, long long atMs,
                             long long sinceMs) = 0;
    // Keeps a verified run; the player's best on the board rises if it beat it (a tie keeps the earlier).
    virtual Placing addRun(const VerifiedRun& run) = 0;
    // The best first; ties in the order they were reached.
    virtual std::vector<Entry> top(const std::string& board, int n) = 0;
    // Up to n entries either side of the player's own, and the player's; empty when the player has none.
    virtual std::vector<Entry> around(const std::string& board, const std::string& player, int n) = 0;
    virtual long long entries(const std::string& board) = 0;
};

// Opens (creating when missing) and migrates. nullptr with *error when it cannot.
std::unique_ptr<Store> openSqlite(const std::string& path, std::string* error);
// poolSize connections, one for each request that may use the database at once.
std::unique_ptr<Store> openPostgres(const std::string& conninfo, int poolSize, std::string* error);

// The key a display name is unique by, whatever its case: every store keeps the same one.
inline std::string nameKey(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}

}  // namespace server
