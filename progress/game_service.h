#pragma once
// The online game service as the game uses it: achievement progress and
// leaderboard scores, each answered later on the game thread.
#include <functional>
#include <string>
#include <vector>

class GameService {
public:
    using Done = std::function<void(bool ok)>;
    virtual ~GameService() = default;
    virtual void reportScore(const std::string& leaderboardId, long long score, Done done) = 0;
    virtual void reportProgress(const std::string& achievementId, double progress, Done done) = 0;
};

// Keeps every report and answers it on the next call to deliver(): stands in
// for the service until the local one is wired, and lets tests read the reports.
class RecordingGameService : public GameService {
public:
    struct Report {
        bool score;  // false: achievement progress
        std::string id;
        double value;
    };
    void reportScore(const std::string& id, long long score, Done done) override {
        reports.push_back({true, id, double(score)});
        pending_.push_back(std::move(done));
    }
    void reportProgress(const std::string& id, double progress, Done done) override {
        reports.push_back({false, id, progress});
        pending_.push_back(std::move(done));
    }
    // Answers everything reported so far.
    void deliver(bool ok = true) {
        auto answers = std::move(pending_);
        pending_.clear();
        for (auto& d : answers)
            if (d) d(ok);
    }
    std::vector<Report> reports;

private:
    std::vector<Done> pending_;
};
