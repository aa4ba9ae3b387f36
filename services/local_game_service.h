#pragma once
// The game service of this machine: it keeps achievement progress and
// leaderboard entries in the settings file (records.h) and answers on a later
// frame, through pump(), on the game thread. The game's own screens show what
// it keeps; it only asks for them through the two show hooks.
//
// It knows the records it is given: five achievements and two leaderboards,
// their ids from the service settings and their texts from records.json. A
// report for any other id is answered with failure and leaves a line in the log.
//
// A leaderboard keeps the best runs. Reports to one board that keep climbing
// (each at least the one before, as the survival score does after every point
// and the campaign total does at every recount) are one run, and the run keeps
// one entry that rises with it; a lower report starts a new run. So a survival
// game is one entry however many points it reported, and a total that is
// reported again unchanged writes nothing. After a restart, a first report at
// least as high as the newest entry goes on with that entry.
//
// A rising run is kept at most once a second: a higher score within a second
// of the last one kept waits in memory and is kept by the first pump a second
// on (so the end of a run is kept a second after its last report at the
// latest), when the leaderboards are asked for, or when the service closes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/game_service.h"

namespace eng {
class World;
class RecordStore;
}  // namespace eng

namespace clockhop {

namespace services {

// How the service answers: reports are kept and answered ok; answered with
// failure and not kept; or every call fails at once and nothing is answered.
enum class ServiceMode { Answering, Failing, Unreachable };

struct AchievementText {
    std::string id;
    std::string name;         // "Star Collector"
    std::string description;  // what it asks of the player
    std::string icon;         // sprite name
};

struct LeaderboardText {
    std::string id;
    std::string title;
};

// The contents of records.json, checked against the ids of the service settings.
struct RecordsConfig {
    std::vector<AchievementText> achievements;  // in the order of the ids
    std::vector<LeaderboardText> leaderboards;  // in the order of the ids
    ServiceMode mode = ServiceMode::Answering;
};

// The ids of the service settings: achievements 50 stars, 450 stars, 100 hits,
// 9000 hits, 100 survival points; leaderboards total score, survival.
struct RecordIds {
    std::vector<std::string> achievements;
    std::vector<std::string> leaderboards;
};

// Reads records.json. Every id must have its texts and every entry of the file
// must belong to an id; a member that is missing, empty, unknown or of the
// wrong kind is an error that names it. `out` is left as it was on an error.
bool loadRecordsConfig(const std::string& text, const RecordIds& ids, RecordsConfig& out, std::string* error);

// One achievement as the achievements screen shows it.
struct AchievementState {
    std::string id, name, description, icon;
    double progress = 0;  // percent
    bool completed = false;
    std::string completedAt;  // local time in ISO form; empty until completed
};

struct ScoreLine {
    long long score = 0;
    std::string reachedAt;  // local time in ISO form
};

// One leaderboard as the leaderboards screen shows it.
struct LeaderboardState {
    std::string id, title;
    std::vector<ScoreLine> entries;  // best first
};

class LocalGameService : public GameService {
public:
    // `world` and `records` must outlive the service.
    LocalGameService(eng::World& world, eng::RecordStore& records, RecordsConfig config);
    ~LocalGameService() override;
    LocalGameService(const LocalGameService&) = delete;
    LocalGameService& operator=(const LocalGameService&) = delete;

    bool activate() override;
    bool signIn(Done done) override;
    bool reportProgress(const std::string& achievementId, double percent, Done done) override;
    bool reportScore(const std::string& leaderboardId, long long score, Done done) override;
    bool showAchievements() override;
    bool showLeaderboards() override;

    // Delivers what is due: everything asked for in an earlier frame, in the
    // order it was asked. The game calls it once a frame. Calls made from
    // inside an answer are answered by a later pump.
    void pump();
    // Calls already made are answered as they were accepted.
    void setMode(ServiceMode mode) { mode_ = mode; }
    ServiceMode mode() const { return mode_; }
    bool activated() const { return activated_; }
    bool signedIn() const { return signedIn_; }
    std::size_t pendingAnswers() const { return queue_.size(); }

    // All five achievements and both leaderboards, in the order of the settings.
    std::vector<AchievementState> achievements() const;
    std::vector<LeaderboardState> leaderboards() const;

    // Set where the scene is built. The show hooks run from pump() when a show
    // call is delivered; the unlock hook runs once, when an achievement is first
    // completed, right after that report's answer.
    std::function<void()> onShowAchievements;
    std::function<void()> onShowLeaderboards;
    std::function<void(const AchievementState&)> onAchievementUnlocked;

private:
    struct Pending {
        std::uint64_t frame;  // asked for in this frame
        std::function<void()> deliver;
    };
    // A climbing series of reports to one board and the entry it keeps.
    struct Run {
        long long last = 0;
        std::optional<long long> entry;
        double keptAt = 0;                 // game seconds (unscaled) when the entry was last written
        std::optional<long long> waiting;  // a higher score not written yet
        std::string waitingAt;             // when it was reached
    };
    // How long a rising run waits between two writes of its entry.
    static constexpr double kKeepSpacingSeconds = 1.0;
    // Writes the scores that wait: those kept a second ago or more, or all of them.
    void keepWaiting(bool all) const;

    // Queues `deliver` for a later frame; false when the service is unreachable.
    bool accept(std::function<void()> deliver);
    bool answer(bool ok, Done done);
    // Failure for a report the service cannot take, with a line in the log saying why.
    bool refuse(const std::string& why, Done done);
    const AchievementText* achievementText(const std::string& id) const;
    const LeaderboardText* leaderboardText(const std::string& id) const;
    AchievementState stateOf(const AchievementText& text) const;
    void keepProgress(const AchievementText& text, double percent, const Done& done);
    void keepScore(const std::string& board, long long score, const Done& done);
    std::string now() const;

    eng::World* world_;
    eng::RecordStore* records_;
    RecordsConfig config_;
    ServiceMode mode_;
    bool activated_ = false;
    bool signedIn_ = false;
    std::vector<Pending> queue_;
    mutable std::map<std::string, Run> runs_;
};

}  // namespace services

}  // namespace clockhop
