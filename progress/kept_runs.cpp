/*
 * Turns a run into JSON text under its board's key and reads it back through one strict parser.
 * keepIfBest measures a new run against what keptRun returns, so a stored value that keptRun
 * rejects is no rival and gets replaced. checkKeptRuns does not compare game versions, so a
 * readable run of another version stays in the store although keptRun does not return it.
 */
#include "progress/kept_runs.h"

#include <nlohmann/json.hpp>

#include "progress/keys.h"

namespace clockhop {

namespace progress {

using nlohmann::json;

std::string keptRunKey(const replay::Board& board) { return "replay-" + board.name(); }

std::string keptRunText(const KeptRun& run) {
    return json{{"score", run.score}, {"won", run.won}, {"replay", replay::toJson(run.replay)}}.dump();
}

// Size and nesting are judged on the raw text, before a JSON tree is built from it.
std::optional<KeptRun> parseKeptRun(const std::string& text, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<KeptRun> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The wrapper adds one level to the replay's own nesting.
    if (text.size() > replay::kMaxFileBytes + 64 || replay::nestedDeeperThan(text, 5))
        return refuse("it is larger or deeper than a replay");
    json j = json::parse(text, nullptr, false);
    // Exactly three members with all three names present leaves no room for an extra one.
    if (j.is_discarded() || !j.is_object() || j.size() != 3 || !j.contains("score") || !j.contains("won") ||
        !j.contains("replay"))
        return refuse("it is not a kept run");
    // The type is tested before the value is read, and the upper limit lets the score fit the int
    // it becomes below.
    if (!j["score"].is_number_integer() || j["score"].get<long long>() < 0 ||
        j["score"].get<long long>() > 2147483647LL || !j["won"].is_boolean())
        return refuse("its score or outcome is not a kept run's");
    std::string why;
    auto r = replay::fromJson(j["replay"], &why);
    if (!r) return refuse(why);
    KeptRun run{*r, j["won"].get<bool>(), int(j["score"].get<long long>())};
    // Survival is never won; a lost level scores nothing.
    if ((run.replay.board.survival && run.won) || (!run.replay.board.survival && !run.won && run.score != 0))
        return refuse("its outcome does not fit its board");
    return run;
}

std::optional<KeptRun> keptRun(eng::SettingsStore& store, const replay::Board& board) {
    const std::string key = keptRunKey(board);
    if (!store.hasKey(key)) return std::nullopt;
    auto run = parseKeptRun(store.getString(key), nullptr);
    // The board inside the replay must match the key it was found under, and the replay must come
    // from this game version.
    if (!run || !(run->replay.board == board) || run->replay.game != replay::gameVersion()) return std::nullopt;
    return run;
}

// The outcome decides first, so the score counts only between two wins or two losses. Equal runs
// give false, which lets the earlier one stay.
bool betterRun(const KeptRun& candidate, const KeptRun& kept) {
    if (candidate.won != kept.won) return candidate.won;
    return candidate.score > kept.score;
}

bool keepIfBest(eng::SettingsStore& store, const KeptRun& run) {
    if (auto kept = keptRun(store, run.replay.board); kept && !betterRun(run, *kept)) return false;
    std::string text = keptRunText(run);
    // This limit is 64 bytes tighter than parseKeptRun's, so a text stored here passes the size
    // test on reading. A run too long is dropped and the older value stays.
    if (text.size() > replay::kMaxFileBytes) return false;
    store.setString(keptRunKey(run.replay.board), text);
    return true;
}

// Goes through survival, then the levels from 1 to kLevelCount, and gathers the cleared boards'
// names for a single message.
std::string checkKeptRuns(eng::SettingsStore& store) {
    std::string cleared;
    auto check = [&](const replay::Board& board) {
        const std::string key = keptRunKey(board);
        if (!store.hasKey(key)) return;
        const std::string text = store.getString(key);
        if (text.empty()) return;
        auto run = parseKeptRun(text, nullptr);
        if (run && run->replay.board == board) return;
        store.setString(key, "");
        cleared += (cleared.empty() ? "" : ", ") + board.name();
    };
    check(replay::Board::endless());
    for (int level = 1; level <= keys::kLevelCount; ++level) check(replay::Board::campaign(level));
    if (cleared.empty()) return {};
    return "The kept replays of " + cleared + " could not be read and were cleared; everything else was kept.";
}

}  // namespace progress

}  // namespace clockhop
