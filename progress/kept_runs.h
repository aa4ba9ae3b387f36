#pragma once
// The replay of the player's best run of each level and of survival, kept in the settings store
// beside the rest of the progress: one text key a board ("replay-level-N", "replay-survival")
// holding the run's score, whether it was won, and its replay. A won level beats a lost one, a
// higher score a lower one; a run no better than the kept one never replaces it. What is read
// back is checked as strictly as a replay file; a damaged value is no kept run.
#include <optional>
#include <string>

#include "engine/core/settings.h"
#include "replay_format/replay.h"

namespace clockhop {

namespace progress {

struct KeptRun {
    replay::Replay replay;
    bool won = false;
    int score = 0;
};

// The settings key of a board's kept run.
std::string keptRunKey(const replay::Board& board);
// The kept run of a board, when there is one that reads well and this version of the game plays.
std::optional<KeptRun> keptRun(eng::SettingsStore& store, const replay::Board& board);
// True when `candidate` is better than `kept` (a win over a loss, then the higher score).
bool betterRun(const KeptRun& candidate, const KeptRun& kept);
// Keeps `run` as its board's best when it is better than the one kept (or none is, or the kept one
// can no longer be played by this version). True when it was kept.
bool keepIfBest(eng::SettingsStore& store, const KeptRun& run);
// The value kept for a run, and back (nullopt, with *error, for anything but what keepIfBest writes).
std::string keptRunText(const KeptRun& run);
std::optional<KeptRun> parseKeptRun(const std::string& text, std::string* error);
// Clears every kept run that does not read back; what it cleared, for the store's message (empty: none).
std::string checkKeptRuns(eng::SettingsStore& store);

}  // namespace progress

}  // namespace clockhop
