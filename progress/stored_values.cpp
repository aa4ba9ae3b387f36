/*
 * Repairs a settings store in place against a table of allowed ranges. The table is walked first;
 * the spent points come afterwards, because their upper bound is worked out from star values that
 * the first pass has already corrected. Both passes note their corrections in one list, from which
 * the sentence for the player is built.
 */
#include "progress/stored_values.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "progress/keys.h"

namespace clockhop {

namespace progress {

namespace {

struct Range {
    std::string key;
    int low;
    int high;
    int fallback;  // what a key holding text instead of a number goes back to
};

// Gives 323 entries: 13 listed, 10 flags and two for each of the 150 levels. The spent points are
// missing because their limit is not a constant, and the first start's date because it is a
// string.
std::vector<Range> ranges() {
    std::vector<Range> list = {
        // 151 once level 150 is won; an absent key leaves the asset's 1 in force.
        {keys::kLevelUnlockDefault, 1, keys::kLevelCount + 1, 1},
        {keys::kHighScoreDefault, 0, INT_MAX, 0},
        {keys::totalScore, 0, INT_MAX, 0},
        {keys::allStarsSum, 0, 3 * keys::kLevelCount, 0},
        {keys::grantedStars, 0, INT_MAX, 0},
        {keys::nb, 0, 4, 0},
        {keys::time, 0, 4, 0},
        {keys::shotSpeed, 0, 4, 0},
        {keys::bubbleScale, 0, 4, 0},
        {keys::arrowSpeed, 0, 4, 0},
        {keys::totalBullets, 0, INT_MAX, 0},
        {keys::hits, 0, INT_MAX, 0},
        {keys::numberOfDaysPlaying, 0, INT_MAX, 0},
    };
    for (const char* flag : {keys::ach1, keys::ach2, keys::ach3, keys::ach4, keys::ach5, keys::ach6, keys::ach7,
                             keys::sound, keys::music, keys::quoteShown})
        list.push_back({flag, 0, 1, 0});
    for (int level = 1; level <= keys::kLevelCount; ++level) {
        list.push_back({keys::levelHighScore(level), 0, INT_MAX, 0});
        list.push_back({keys::levelStars(level), 0, 3, 0});
    }
    return list;
}

// A key that holds text where a number belongs reads as both fallbacks.
bool holdsText(eng::SettingsStore& store, const std::string& key) {
    // Two fallbacks are needed: a stored number may equal one of them, but never both.
    return store.hasKey(key) && store.getInt(key, INT_MIN) == INT_MIN && store.getInt(key, INT_MAX) == INT_MAX;
}

}  // namespace

std::string checkStoredValues(eng::SettingsStore& store) {
    std::vector<std::string> corrected;
    auto set = [&](const std::string& key, const std::string& was, int value) {
        store.setInt(key, value);
        corrected.push_back(key + " " + was + " to " + std::to_string(value));
    };
    for (const Range& range : ranges()) {
        // An absent key stays absent, so its readers go on using their own fallback.
        if (!store.hasKey(range.key)) continue;
        if (holdsText(store, range.key)) {
            set(range.key, "(text)", range.fallback);
            continue;
        }
        int value = store.getInt(range.key, range.fallback);
        // An upgrade level of 9 becomes 4, and a star count of -2 becomes 0.
        int sound = std::clamp(value, range.low, range.high);
        if (sound != value) set(range.key, std::to_string(value), sound);
    }
    // Points are spent only from points earned: 10 for each star won or granted.
    if (store.hasKey(keys::spent)) {
        long long stars = 0;
        for (int level = 1; level <= keys::kLevelCount; ++level) stars += store.getInt(keys::levelStars(level), 0);
        // The larger star count decides. With 12 stars over the levels, a stored sum of 10 and 5
        // granted, 10 * (12 + 5) allows 170 points, so 200 spent becomes 170.
        stars = std::max<long long>(stars, store.getInt(keys::allStarsSum, 0));
        // The sum is made in long long because granted stars may reach INT_MAX; the cap lets the
        // result fit an int again.
        long long earned = std::min<long long>(10 * (stars + store.getInt(keys::grantedStars, 0)), INT_MAX);
        if (holdsText(store, keys::spent)) {
            set(keys::spent, "(text)", 0);
        } else {
            int spent = store.getInt(keys::spent, 0);
            int sound = int(std::clamp<long long>(spent, 0, earned));
            if (sound != spent) set(keys::spent, std::to_string(spent), sound);
        }
    }
    if (corrected.empty()) return {};
    std::string text = "Some saved values could not be right and were corrected (";
    // Eight corrections give six names and "and 2 more".
    for (size_t i = 0; i < corrected.size() && i < 6; ++i) text += (i ? ", " : "") + corrected[i];
    if (corrected.size() > 6) text += ", and " + std::to_string(corrected.size() - 6) + " more";
    return text + "); everything else was kept.";
}

}  // namespace progress

}  // namespace clockhop
