#pragma once
// The records the local game service keeps beside the settings: how far each
// achievement has come and when it was first completed, and the best entries
// of each leaderboard. They live in tables of their own next to the key table
// of the settings store and are never settings keys.
//
// Reads come from a cache; a change is committed before the call returns, and
// a report that changes nothing writes nothing.
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AchievementRecord {
    double progress = 0;      // percent, 0..100
    std::string completedAt;  // local time in ISO form when progress first reached 100; empty before
    bool completed() const { return !completedAt.empty(); }
};

struct ScoreEntry {
    long long id = 0;  // stays the same for as long as the entry is kept
    long long score = 0;
    std::string reachedAt;  // local time in ISO form
};

class RecordStore {
public:
    // How many entries each leaderboard keeps.
    static constexpr int kEntriesKept = 10;

    virtual ~RecordStore() = default;

    // The kept record; progress 0 and not completed for an id never reported.
    virtual AchievementRecord achievement(const std::string& id) = 0;
    // Raises the progress of `id` to `percent` (above 100 counts as 100); the
    // first time it reaches 100 the completion is stamped with `at`. Progress
    // never goes down. True when the record changed; otherwise nothing is written.
    virtual bool raiseProgress(const std::string& id, double percent, const std::string& at) = 0;

    // The entries of `board`, best first; of equal scores the one kept longer first.
    virtual std::vector<ScoreEntry> scores(const std::string& board) = 0;
    // With `raising` naming an entry of the board: that entry takes `score` and
    // `at` when `score` is higher, and its id comes back. Otherwise `score`
    // becomes a new entry when it beats the lowest of a full board (or the board
    // is not full yet); the entry that falls off the end goes. Nothing is
    // written when nothing changes; nullopt when the score was not kept.
    virtual std::optional<long long> submitScore(const std::string& board, long long score, const std::string& at,
                                                 std::optional<long long> raising) = 0;
};

}  // namespace eng
