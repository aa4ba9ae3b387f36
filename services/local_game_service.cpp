/*
 * Answers achievement and leaderboard calls from the record store by way of a queue of closures. A
 * call is checked against the mode and the known ids at once, stamped with the current frame and
 * queued; the closure writes the record and calls done when pump() runs in a later frame. Scores
 * of a rising run may rest in runs_ until keepWaiting() writes them, from pump(), leaderboards()
 * or the destructor. Queued closures hold this and pointers into config_, so config_ must stay
 * unchanged after construction.
 */
#include "services/local_game_service.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/store/records.h"

namespace clockhop {

namespace services {

namespace {

using nlohmann::json;

// Strict reading of records.json: each check fails with a message naming the member.
class Checker {
public:
    explicit Checker(std::string* error) : error_(error) {}

    bool fail(const std::string& msg) {
        // A null error_ is allowed: the caller then learns from the false result alone that a
        // check failed.
        if (error_) *error_ = "records.json: " + msg;
        return false;
    }
    // Only the members in `known`.
    bool onlyMembers(const json& doc, const std::string& where, std::initializer_list<const char*> known) {
        for (const auto& item : doc.items()) {
            bool found = std::any_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; });
            if (!found) return fail(where + "has no member \"" + item.key() + "\"");
        }
        return true;
    }
    bool object(const json& doc, const char* key, const json*& out) {
        if (!doc.contains(key)) return fail(std::string("\"") + key + "\" is missing");
        if (!doc[key].is_object()) return fail(std::string("\"") + key + "\" must be an object keyed by record id");
        // The pointer leads into doc, so doc must outlive its use.
        out = &doc[key];
        return true;
    }
    // A text member that must be there and must not be empty.
    bool text(const json& entry, const std::string& where, const char* key, std::string& out) {
        if (!entry.contains(key)) return fail(where + "needs \"" + key + "\"");
        if (!entry[key].is_string()) return fail(where + "\"" + key + "\" must be text");
        std::string value = entry[key].get<std::string>();
        if (value.empty()) return fail(where + "\"" + key + "\" must not be empty");
        // The caller's string is written after the last check, so a failed check leaves it as it
        // was.
        out = std::move(value);
        return true;
    }
    // Each id once, none empty, and every key of `table` one of them.
    bool ids(const std::vector<std::string>& wanted, const json& table, const char* key, std::set<std::string>& seen) {
        for (const auto& id : wanted) {
            if (id.empty()) return fail(std::string("an id of the service settings for \"") + key + "\" is empty");
            // Both calls share seen, so an id used for an achievement and again for a leaderboard
            // is refused as well.
            if (!seen.insert(id).second) return fail("the id \"" + id + "\" is given twice in the service settings");
        }
        // This finds entries that belong to no id; the opposite case, an id without an entry, is
        // found by entry().
        for (const auto& item : table.items()) {
            if (std::find(wanted.begin(), wanted.end(), item.key()) == wanted.end())
                return fail(std::string("\"") + key + "\" has \"" + item.key() +
                            "\", which is not an id of the service settings");
        }
        return true;
    }
    // The entry of `id` in `table`, an object.
    bool entry(const json& table, const char* key, const std::string& id, const json*& out) {
        if (!table.contains(id)) return fail(std::string("\"") + key + "\" has no entry for \"" + id + "\"");
        if (!table[id].is_object()) return fail(std::string("\"") + key + "\" entry \"" + id + "\" must be an object");
        out = &table[id];
        return true;
    }

private:
    std::string* error_;
};

bool readMode(Checker& c, const json& doc, ServiceMode& out) {
    // A file without the member keeps the value already in out, which is Answering for a fresh
    // RecordsConfig.
    if (!doc.contains("mode")) return true;
    const auto& v = doc["mode"];
    if (v.is_string()) {
        const std::string mode = v.get<std::string>();
        if (mode == "answer") out = ServiceMode::Answering;
        if (mode == "fail") out = ServiceMode::Failing;
        if (mode == "unreachable") out = ServiceMode::Unreachable;
        if (mode == "answer" || mode == "fail" || mode == "unreachable") return true;
    }
    return c.fail("\"mode\" must be \"answer\", \"fail\" or \"unreachable\"");
}

}  // namespace

bool loadRecordsConfig(const std::string& text, const RecordIds& ids, RecordsConfig& out, std::string* error) {
    Checker c(error);
    // With exceptions turned off, a syntax error comes back as a discarded value, which must be
    // tested before anything else.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return c.fail("the text is not valid JSON");
    if (!doc.is_object()) return c.fail("expected a JSON object");
    if (!c.onlyMembers(doc, "the file ", {"mode", "achievements", "leaderboards"})) return false;

    // Everything is collected in a local value and moved to out at the very end, so an error
    // halfway leaves out untouched.
    RecordsConfig config;
    const json* achievements = nullptr;
    const json* leaderboards = nullptr;
    std::set<std::string> seen;
    // The order matters: object() must have set both pointers before ids() dereferences them, and
    // || stops at the first failure.
    if (!readMode(c, doc, config.mode) || !c.object(doc, "achievements", achievements) ||
        !c.object(doc, "leaderboards", leaderboards) || !c.ids(ids.achievements, *achievements, "achievements", seen) ||
        !c.ids(ids.leaderboards, *leaderboards, "leaderboards", seen))
        return false;
    // Walking the ids and not the JSON table gives the entries the order of the settings.
    for (const auto& id : ids.achievements) {
        const json* entry = nullptr;
        AchievementText a{id, {}, {}, {}};
        const std::string where = "achievement \"" + id + "\" ";
        if (!c.entry(*achievements, "achievements", id, entry) ||
            !c.onlyMembers(*entry, where, {"name", "description", "icon"}) || !c.text(*entry, where, "name", a.name) ||
            !c.text(*entry, where, "description", a.description) || !c.text(*entry, where, "icon", a.icon))
            return false;
        config.achievements.push_back(std::move(a));
    }
    for (const auto& id : ids.leaderboards) {
        const json* entry = nullptr;
        LeaderboardText l{id, {}};
        const std::string where = "leaderboard \"" + id + "\" ";
        if (!c.entry(*leaderboards, "leaderboards", id, entry) || !c.onlyMembers(*entry, where, {"title"}) ||
            !c.text(*entry, where, "title", l.title))
            return false;
        config.leaderboards.push_back(std::move(l));
    }
    out = std::move(config);
    return true;
}

// The mode is read from the member config_, because the parameter has been moved from by then;
// this relies on config_ being declared before mode_.
LocalGameService::LocalGameService(eng::World& world, eng::RecordStore& records, RecordsConfig config)
    : world_(&world), records_(&records), config_(std::move(config)), mode_(config_.mode) {}

// Writes the scores that still wait, which needs world_ and records_ alive. Closures left in
// queue_ are destroyed without running.
LocalGameService::~LocalGameService() { keepWaiting(true); }

bool LocalGameService::accept(std::function<void()> deliver) {
    if (mode_ == ServiceMode::Unreachable) return false;
    // The mode counts at the time of the call. A closure already queued is delivered even if
    // setMode() makes the service unreachable afterwards.
    queue_.push_back({world_->time().frameCount, std::move(deliver)});
    return true;
}

bool LocalGameService::answer(bool ok, Done done) {
    return accept([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

bool LocalGameService::refuse(const std::string& why, Done done) {
    world_->log().warn("game service: " + why + "; answered with failure");
    // The result is still true when the failure could be queued: the call was accepted, and done
    // hears the false.
    return answer(false, std::move(done));
}

bool LocalGameService::activate() {
    if (mode_ == ServiceMode::Unreachable) return false;
    activated_ = true;
    return true;
}

bool LocalGameService::signIn(Done done) {
    // Fixed now and carried into the closure, so a later mode change does not alter this answer;
    // signedIn_ itself changes at delivery.
    const bool ok = mode_ == ServiceMode::Answering;
    return accept([this, ok, done = std::move(done)] {
        if (ok) signedIn_ = true;
        if (done) done(ok);
    });
}

bool LocalGameService::reportProgress(const std::string& achievementId, double percent, Done done) {
    // Tested before the id, so an unreachable service fails without a line in the log.
    if (mode_ == ServiceMode::Unreachable) return false;
    const AchievementText* text = achievementText(achievementId);
    if (!text) return refuse("no achievement \"" + achievementId + "\"", std::move(done));
    if (!std::isfinite(percent))
        return refuse("the progress of \"" + achievementId + "\" is no number", std::move(done));
    // Comes after the checks, so a wrong id or a progress that is not finite is logged in Failing
    // mode too.
    if (mode_ == ServiceMode::Failing) return answer(false, std::move(done));
    // The pointer text may be kept until delivery because it leads into config_.achievements,
    // which is not changed after construction.
    return accept([this, text, percent, done = std::move(done)] { keepProgress(*text, percent, done); });
}

bool LocalGameService::reportScore(const std::string& leaderboardId, long long score, Done done) {
    if (mode_ == ServiceMode::Unreachable) return false;
    if (!leaderboardText(leaderboardId)) return refuse("no leaderboard \"" + leaderboardId + "\"", std::move(done));
    if (mode_ == ServiceMode::Failing) return answer(false, std::move(done));
    return accept([this, leaderboardId, score, done = std::move(done)] { keepScore(leaderboardId, score, done); });
}

bool LocalGameService::showAchievements() {
    return accept([this] {
        if (onShowAchievements) onShowAchievements();
    });
}

bool LocalGameService::showLeaderboards() {
    return accept([this] {
        if (onShowLeaderboards) onShowLeaderboards();
    });
}

void LocalGameService::pump() {
    const std::uint64_t frame = world_->time().frameCount;
    // Splits off what was asked before this frame and keeps the order on both sides. In frame 12 a
    // call stamped 11 is due, while one stamped 12 stays.
    auto later =
        std::stable_partition(queue_.begin(), queue_.end(), [frame](const Pending& p) { return p.frame < frame; });
    // The due calls leave queue_ before any of them runs, since an answer may make a new call and
    // so push to queue_ during the loop.
    std::vector<Pending> due(std::make_move_iterator(queue_.begin()), std::make_move_iterator(later));
    queue_.erase(queue_.begin(), later);
    for (auto& p : due) p.deliver();
    keepWaiting(false);
}

// Const because leaderboards() is const and must flush first; runs_ is mutable for this.
void LocalGameService::keepWaiting(bool all) const {
    const double t = world_->time().unscaledTime;
    for (auto& [board, run] : runs_) {
        // A clock that reads earlier than keptAt counts as due. With keptAt 10.0, a waiting score
        // is skipped at 10.4 and written at 11.0, and also at 3.0.
        if (!run.waiting || (!all && t - run.keptAt < kKeepSpacingSeconds && t >= run.keptAt)) continue;
        run.entry = records_->submitScore(board, *run.waiting, run.waitingAt, run.entry);
        run.keptAt = t;
        run.waiting.reset();
    }
}

void LocalGameService::keepProgress(const AchievementText& text, double percent, const Done& done) {
    // Completion is read before and after the write, so the unlock hook runs for the report that
    // crosses over and not for later ones.
    const bool before = records_->achievement(text.id).completed();
    records_->raiseProgress(text.id, percent, now());
    const bool unlocked = !before && records_->achievement(text.id).completed();
    if (done) done(true);
    if (unlocked && onAchievementUnlocked) onAchievementUnlocked(stateOf(text));
}

// Say 5 is reported at second 0, 8 at 0.4 and 3 at 1.2. The 5 is written and its entry remembered,
// the 8 waits and goes to the same entry in the first pump from second 1.0 on, and the 3 is lower
// than last, so it is submitted with no entry to go on with.
void LocalGameService::keepScore(const std::string& board, long long score, const Done& done) {
    auto run = runs_.find(board);
    std::optional<long long> raising;
    if (run == runs_.end()) {
        // The first report since the start goes on with the newest entry when it is at least as high.
        Run first;
        auto entries = records_->scores(board);
        // The highest id marks the newest entry, whatever order scores() returns.
        auto newest = std::max_element(entries.begin(), entries.end(),
                                       [](const eng::ScoreEntry& a, const eng::ScoreEntry& b) { return a.id < b.id; });
        // With a newest entry of 40, a first report of 40 goes on with it and 39 does not. keptAt
        // starts at 0, so a continued entry may already have to wait while unscaledTime is below
        // 1.
        if (newest != entries.end() && score >= newest->score) first.entry = newest->id;
        raising = first.entry;
        run = runs_.emplace(board, first).first;
    } else if (score >= run->second.last) {
        // An equal score also belongs to the same run. After a lower one raising stays empty.
        raising = run->second.entry;
    }
    Run& kept = run->second;
    const double t = world_->time().unscaledTime;
    // When no entry is held, this is false and the score is written without waiting.
    const bool sameRun = raising && kept.entry && *raising == *kept.entry;
    if (sameRun && t - kept.keptAt < kKeepSpacingSeconds && t >= kept.keptAt) {
        // The same run rising again within the second: the score waits (a higher one replaces it).
        if (score > kept.last || !kept.waiting) {
            // An equal report does not get here while a score waits, so waitingAt keeps the time
            // at which that score was first reached.
            kept.waiting = score;
            kept.waitingAt = now();
        }
        kept.last = score;
        if (done) done(true);
        return;
    }
    // A new run: what waited belongs to the run before and is kept first.
    if (kept.waiting && !sameRun) records_->submitScore(board, *kept.waiting, kept.waitingAt, kept.entry);
    // In the same run the new score is at least as high as the waiting one, so the waiting one can
    // go unwritten.
    kept.waiting.reset();
    kept.entry = records_->submitScore(board, score, now(), raising);
    kept.keptAt = t;
    kept.last = score;
    if (done) done(true);
}

const AchievementText* LocalGameService::achievementText(const std::string& id) const {
    for (const auto& a : config_.achievements)
        if (a.id == id) return &a;
    // Null stands for an unknown id; the report calls turn it into a refusal.
    return nullptr;
}

const LeaderboardText* LocalGameService::leaderboardText(const std::string& id) const {
    for (const auto& l : config_.leaderboards)
        if (l.id == id) return &l;
    return nullptr;
}

AchievementState LocalGameService::stateOf(const AchievementText& text) const {
    eng::AchievementRecord record = records_->achievement(text.id);
    return {text.id, text.name, text.description, text.icon, record.progress, record.completed(), record.completedAt};
}

std::vector<AchievementState> LocalGameService::achievements() const {
    std::vector<AchievementState> out;
    for (const auto& a : config_.achievements) out.push_back(stateOf(a));
    return out;
}

std::vector<LeaderboardState> LocalGameService::leaderboards() const {
    // Scores still in memory are written first, so the lists read below include them.
    keepWaiting(true);
    std::vector<LeaderboardState> out;
    for (const auto& l : config_.leaderboards) {
        LeaderboardState board{l.id, l.title, {}};
        for (const auto& e : records_->scores(l.id)) board.entries.push_back({e.score, e.reachedAt});
        out.push_back(std::move(board));
    }
    return out;
}

// Stamps come from the wall clock, whereas the spacing of writes is measured in unscaled game
// time.
std::string LocalGameService::now() const { return eng::formatIso(world_->wallClock().now()); }

}  // namespace services

}  // namespace clockhop
