#pragma once
// Every key the game keeps in the settings store, in one place.
#include <climits>
#include <string>

namespace clockhop {

namespace keys {

// Defaults of the level controller's two key-name settings.
inline constexpr const char* kLevelUnlockDefault = "levelUnlock";
inline constexpr const char* kHighScoreDefault = "highScore";

inline constexpr const char* totalScore = "totalScore";
inline constexpr const char* allStarsSum = "allStarsSum";
inline constexpr const char* grantedStars = "kupljeneZvezdice";  // stars granted outside play
inline constexpr const char* spent = "spent";
inline constexpr const char* nb = "nb";                    // extra-shots upgrade level
inline constexpr const char* time = "time";                // more-time upgrade level
inline constexpr const char* shotSpeed = "bullSpeed";      // shot-speed upgrade level
inline constexpr const char* bubbleScale = "bubbleScale";  // clock-size upgrade level
inline constexpr const char* arrowSpeed = "arrowSpeed";    // hand-speed upgrade level
inline constexpr const char* totalBullets = "totalBullets";
inline constexpr const char* hits = "hits";
inline constexpr const char* ach1 = "ach1";
inline constexpr const char* ach2 = "ach2";
inline constexpr const char* ach3 = "ach3";
inline constexpr const char* ach4 = "ach4";
inline constexpr const char* ach5 = "ach5";
inline constexpr const char* ach6 = "ach6";
inline constexpr const char* ach7 = "ach7";
inline constexpr const char* sound = "sound";  // 1 = effects off
inline constexpr const char* music = "music";  // 1 = music off
inline constexpr const char* numberOfDaysPlaying = "numberOfDaysPlaying";
inline constexpr const char* firstStartedPlaying = "firstStartedPlaying";  // the one string value
inline constexpr const char* quoteShown = "quoteShown";

inline constexpr int kLevelCount = 150;

// A counter plus `step`, held at the largest integer instead of overflowing.
inline int addSaturating(int counter, int step) {
    long long sum = (long long)counter + step;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

// "l7hs": best score of level 7.
inline std::string levelHighScore(int level) {
    std::string key = "l";
    key += std::to_string(level);
    key += "hs";
    return key;
}
// "l7s": stars of level 7.
inline std::string levelStars(int level) {
    std::string key = "l";
    key += std::to_string(level);
    key += "s";
    return key;
}

}  // namespace keys

}  // namespace clockhop
