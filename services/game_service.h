#pragma once
// The game service as the game uses it: becoming the active provider, signing
// the player in, achievement progress and leaderboard scores, and the
// service's own achievements and leaderboards screens.
//
// Every call says at once whether it reached the service: false means it did
// not (the service is unreachable) and nothing will be answered. A call that
// reached it is answered through its Done on the game thread, on a later
// frame, never inside the call itself. Nothing here throws.
#include <functional>
#include <string>
#include <vector>

namespace clockhop {

namespace services {

class GameService {
public:
    using Done = std::function<void(bool ok)>;
    virtual ~GameService() = default;

    // Makes this service the one that serves achievements and leaderboards.
    virtual bool activate() = 0;
    virtual bool signIn(Done done) = 0;
    // Progress of one achievement, in percent (100 completes it).
    virtual bool reportProgress(const std::string& achievementId, double percent, Done done) = 0;
    virtual bool reportScore(const std::string& leaderboardId, long long score, Done done) = 0;
    // A run has ended (never a watched replay): its board ("level-N" or
    // "survival"), its score and its replay's text. A service without shared
    // boards cannot be reached for it. (Done is taken by value, as every call
    // here takes it, for the services that keep it.)
    virtual bool reportRun(const std::string& /*board*/, long long /*score*/, const std::string& /*replayText*/,
                           Done /*done*/) {  // NOLINT(performance-unnecessary-value-param)
        return false;
    }
    virtual bool showAchievements() = 0;
    // All leaderboards.
    virtual bool showLeaderboards() = 0;
};

// Keeps every call and answers the reports when told to (deliver), never
// inside a call: for tests, and wherever the real service is not wanted.
class RecordingGameService : public GameService {
public:
    struct Report {
        bool score;  // false: achievement progress
        std::string id;
        double value;
    };

    bool activate() override {
        return reach([this] { ++activations; });
    }
    bool signIn(Done done) override {
        return reach([&] {
            ++signIns;
            pending_.push_back(std::move(done));
        });
    }
    bool reportScore(const std::string& id, long long score, Done done) override {
        return reach([&] {
            reports.push_back({true, id, double(score)});
            pending_.push_back(std::move(done));
        });
    }
    bool reportProgress(const std::string& id, double percent, Done done) override {
        return reach([&] {
            reports.push_back({false, id, percent});
            pending_.push_back(std::move(done));
        });
    }
    bool showAchievements() override {
        return reach([this] { ++achievementScreens; });
    }
    bool showLeaderboards() override {
        return reach([this] { ++leaderboardScreens; });
    }

    // Answers everything asked so far (sign-ins and reports, in order); answers
    // asked for from inside an answer wait for the next deliver.
    void deliver(bool ok = true) {
        auto answers = std::move(pending_);
        pending_.clear();
        for (auto& done : answers)
            if (done) done(ok);
    }
    std::size_t pendingAnswers() const { return pending_.size(); }

    // False: every call fails at once and nothing is kept or answered.
    bool reachable = true;
    std::vector<Report> reports;
    int activations = 0;
    int signIns = 0;
    int achievementScreens = 0;
    int leaderboardScreens = 0;

private:
    template <class F>
    bool reach(F&& keep) {
        if (!reachable) return false;
        keep();
        return true;
    }
    std::vector<Done> pending_;
};

}  // namespace services

}  // namespace clockhop
