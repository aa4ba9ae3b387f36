#pragma once
// The game service that reports to the shared boards of a clockhop-server
// (docs/server-api.md), in front of the game's own local service.
//
// Achievements, local scores and their screens stay with the local service,
// which this one forwards to, so they work with no server at all. What is new
// is the runs: each run the game reports (its board, score and replay) goes
// into a queue kept in the settings store, and the queue is sent to the server
// one run at a time. The server plays every run again before it ranks it.
//
// Requests go through an HttpTransport, off the game thread; their answers
// wait in an inbox until pump(), once a frame on the game thread, takes them.
// So every Done, every hook and every write to the settings store happens on
// the game thread, and a Done comes on a later frame than its call.
//
// The player: on first contact the device makes a secret (32 random bytes,
// base64url) and keeps it in the settings store; it is sent only in the bodies
// of a registration and a submission and is never logged. The display name is
// the setting "onlineName" (a name the player chose) or, while none is chosen,
// a default of the form "Hopper 4821" that the server has not seen (another
// is drawn when it is taken). A chosen name the server refuses is told to the
// player once, and the runs wait in the queue until another is chosen. The
// API knows no renaming: a new name registers the device again.
//
// The queue: at most kMaxQueued runs, kMaxQueueBytes of replay text in all;
// a run is queued only when it beats what the player already has on its board
// (the best the server last told, or a queued run), and it replaces a queued
// run of its board. A full queue lets the oldest run go. It survives a restart.
// When the server cannot be reached (no connection, a 5xx, or a 429 that asks
// to wait) the next try waits 2 s, then 4, 8, ... doubling up to 5 minutes; any
// answer of the server resets it. A refusal (another 4xx) drops the run with a
// line in the log and answers its Done with false; a run is given up after
// kMaxTries answers that were not a ranking.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/game_service.h"
#include "services/http_transport.h"
#include "services/player_names.h"

namespace eng {
class SettingsStore;
class World;
}  // namespace eng

namespace clockhop {

namespace services {

class LocalGameService;

// The settings keys of the online service (all text).
namespace online_keys {
inline constexpr const char* server = "onlineServer";          // the server's address; empty: none
inline constexpr const char* name = "onlineName";              // the name the player chose
inline constexpr const char* secret = "onlineSecret";          // the device secret
inline constexpr const char* player = "onlinePlayer";          // the player id the server gave
inline constexpr const char* playerName = "onlinePlayerName";  // the name that id was registered with
inline constexpr const char* queue = "onlineQueue";            // the runs still to send (JSON)
inline constexpr const char* best = "onlineBest";              // the player's best the server told, by board (JSON)
inline constexpr const char* levelBoard = "onlineLevelBoard";  // the board of the last level run reported
}  // namespace online_keys

// A server address as the game keeps it: "http://" or "https://", a host, an
// optional port and path, no trailing slash. nullopt (with *why) when it is none.
std::optional<std::string> serverAddress(const std::string& text, std::string* why);

// One line of a shared board.
struct SharedEntry {
    int rank = 0;
    std::string name;
    long long score = 0;
    bool mine = false;  // the player's own
};

struct SharedBoard {
    std::string board;  // "level-3" or "survival"
    long long players = 0;
    std::vector<SharedEntry> top;     // the first entries
    std::vector<SharedEntry> around;  // the player's own and a few either side; empty without one
    std::optional<int> rank;          // the player's place; none without a score there
};

// What the leaderboards show, as the online service knows it.
struct SharedBoards {
    bool reached = false;             // false: the server could not be reached; only local scores
    std::string playerName;           // as registered; empty when not registered yet
    std::vector<SharedBoard> boards;  // the last level played, then survival
};

class OnlineGameService : public GameService {
public:
    static constexpr std::size_t kMaxQueued = 20;
    static constexpr std::size_t kMaxQueueBytes = 1 << 20;
    static constexpr std::size_t kMaxReplayBytes = std::size_t(256) * 1024;  // the server's default body limit
    static constexpr int kMaxTries = 8;
    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kLongestRetrySeconds = 300;
    static constexpr int kTopRows = 10;    // a board read: the first rows
    static constexpr int kAroundRows = 2;  // and this many either side of the player

    // `world`, `settings`, `local` and `transport` must outlive the service;
    // `server` is an address as serverAddress() gives it. `seconds` is the
    // clock the retries wait on (real time unless a test gives one).
    OnlineGameService(eng::World& world, eng::SettingsStore& settings, LocalGameService& local,
                      HttpTransport& transport, std::string server, std::function<double()> seconds = {});
    ~OnlineGameService() override;
    OnlineGameService(const OnlineGameService&) = delete;
    OnlineGameService& operator=(const OnlineGameService&) = delete;

    bool activate() override;
    bool signIn(Done done) override;
    bool reportProgress(const std::string& achievementId, double percent, Done done) override;
    bool reportScore(const std::string& leaderboardId, long long score, Done done) override;
    // Queues the run (see above) and answers when the server ranked it (true)
    // or refused it (false); a run not worth sending is answered at once.
    bool reportRun(const std::string& board, long long score, const std::string& replayText, Done done) override;
    bool showAchievements() override;
    // The local service shows its boards; the shared ones are asked for at
    // once (whatever the wait between retries) and given to onBoards.
    bool showLeaderboards() override;

    // Once a frame on the game thread: the local service's answers, then the
    // server's, then the next request when one is due.
    void pump();
    // At the end: the request on its way, and the runs still queued while the
    // server answers, get up to `budgetSeconds` (real time); nothing is
    // answered or shown any more. What is still queued stays for the next start.
    void close(double budgetSeconds);

    const std::string& server() const { return server_; }
    // Runs waiting to be sent, oldest first.
    struct QueuedRun {
        std::string board;
        long long score = 0;
        std::string replay;  // the replay's text
        std::string game;    // the version of the game that recorded it
        int tries = 0;       // answers so far that were not a ranking
    };
    std::vector<QueuedRun> queue() const;
    // Seconds (of the service's clock) until the next try; 0 when none waits.
    double retryIn() const;
    // Failures in a row since the server last answered.
    int failures() const { return failures_; }
    bool waitingForAnswer() const { return busy_ != Busy::Idle; }
    // Nothing on its way and nothing to send or read now (all sent, or waiting
    // out a retry), and every answer given.
    bool settled() const;
    // The last contact reached the server (false before the first).
    bool reached() const { return reached_; }

    // Set where the scene is built: the shared boards, or word that they could
    // not be read, after a showLeaderboards.
    std::function<void(const SharedBoards&)> onBoards;
    // A message for the player (a name the server refuses), set by the game.
    std::function<void(const std::string&)> tell;

private:
    enum class Busy { Idle, Info, Register, Run, Board };
    struct Inbox {
        std::mutex lock;
        std::condition_variable arrived;
        std::vector<std::pair<std::uint64_t, HttpAnswer>> answers;  // request number, answer
    };
    struct Queued {
        QueuedRun run;
        std::uint64_t id = 0;  // this run while the service lives
        Done done;             // empty after a restart
    };

    void send(Busy what, const std::string& method, const std::string& path, std::string body);
    void next();
    void answered(const HttpAnswer& a);
    void onInfo(const HttpAnswer& a);
    void onRegister(const HttpAnswer& a);
    void onRun(const HttpAnswer& a);
    void onBoard(const HttpAnswer& a);
    void unreachable(const std::string& why);
    void boardsDone(bool reached);
    bool needsRegistration() const;
    std::string displayName();
    std::string secret();
    void saveQueue();
    void loadQueue();
    void saveBest();
    void loadBest();
    void dropRun(std::size_t i, const std::string& why);
    // The first queued run the server can verify, once the player is registered.
    std::optional<std::size_t> sendable() const;
    bool hasWork() const;
    std::size_t find(std::uint64_t id) const;
    std::optional<long long> knownBest(const std::string& board) const;
    void later(Done done, bool ok);
    void say(const std::string& line);

    eng::World* world_;
    eng::SettingsStore* settings_;
    LocalGameService* local_;
    HttpTransport* transport_;
    std::string server_;
    std::function<double()> seconds_;
    std::shared_ptr<Inbox> inbox_;
    std::uint64_t sent_ = 0;  // requests sent so far; the one in flight is number sent_

    Busy busy_ = Busy::Idle;
    bool closed_ = false;
    bool reached_ = false;
    int failures_ = 0;
    double retryAt_ = 0;
    bool infoKnown_ = false;
    std::string serverGame_;    // the game version the server verifies
    bool nameRefused_ = false;  // the chosen name was refused: wait for another
    std::string defaultName_;   // drawn when no name is chosen
    std::vector<Queued> queue_;
    std::uint64_t nextRunId_ = 1;
    std::uint64_t runInFlight_ = 0;  // the queued run being submitted
    std::string registering_;        // the name a registration in flight asks for
    std::vector<std::pair<std::string, long long>> best_;
    bool boardsWanted_ = false;
    std::vector<std::string> boardsToRead_;
    SharedBoards reading_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> due_;  // frame asked, answer
};

}  // namespace services

}  // namespace clockhop
