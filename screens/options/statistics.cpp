/*
 * Gathers the player's saved counters and writes them as one block of text. refresh reads
 * everything anew on each call and keeps only currLevel, so the text is as old as the last call.
 * Without game data it leaves the old text standing.
 */
#include "screens/options/statistics.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"

namespace clockhop {

int accuracyPercent(int hits, int totalBullets) {
    // No shot fired: the quotient is no number, which reads as 0.
    if (totalBullets == 0) return 0;
    // Worked in 32-bit floats: 53 of 100 is 52.999996, which shows as 52.
    float quotient = float(hits) / float(totalBullets);
    float percent = quotient * 100.0f;
    // A negative quotient shows as 0, but nothing caps the result at 100: 3 hits of 2 shots give
    // 150.
    float positive = percent > 0.0f ? percent : 0.0f;
    // Converting a float of 2^31 or more to int is undefined, so it stops at the largest int.
    if (positive >= 2147483648.0f) return 2147483647;
    return int(positive);
}

void StatisticsPanel::refresh() {
    if (!gameData) return;
    // The highest unlocked level counts as not yet completed: levelUnlock 8 shows 7.
    currLevel = gameData->levelUnlock - 1;
    eng::SettingsStore& store = world().settings();
    int unlocked = 0;
    // The flags are summed, so the count is right only while each is stored as 0 or 1.
    for (const char* flag : {keys::ach1, keys::ach2, keys::ach3, keys::ach4, keys::ach5, keys::ach6, keys::ach7})
        unlocked += store.getInt(flag);
    const int hits = store.getInt(keys::hits);
    const int shots = store.getInt(keys::totalBullets);
    if (!stats) return;
    stats->text = "Levels completed: " + std::to_string(currLevel) +
                  "\nTotal stars: " + std::to_string(store.getInt(keys::allStarsSum)) +
                  "\nAchievements unlocked: " + std::to_string(unlocked) +
                  "\nTotal score: " + std::to_string(store.getInt(keys::totalScore)) +
                  "\nTotal shoots: " + std::to_string(shots) + " \nTotal hits: " + std::to_string(hits) +
                  "\nAccuracy: " + std::to_string(accuracyPercent(hits, shots)) + "%";
}

}  // namespace clockhop
