#pragma once
// Everything the scene is configured with, read from data/config.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "progress/game_data.h"
#include "progress/sayings.h"
#include "services/local_game_service.h"
#include "services/video_break.h"

namespace clockhop {

namespace scene {

struct Config {
    GameManagerData gameData;
    TipData tips;
    std::vector<int> timeInLevels;     // 150 time limits, seconds
    std::vector<int> levelsThreshold;  // 450 star thresholds
    // Scene settings of the clock template and the shot point.
    float clockSpeed = 4;
    eng::Vec2 randomSpeed{10, 20};
    eng::Vec3 scaleBegin{0.45f, 0.45f, 1};
    float quickShot = 1.0f;
    float longShot = 2.5f;
    float deltaCenter = 0.1f;
    // Service identifiers.
    std::string leaderboardTotalScore;
    std::string leaderboardSurvival;
    std::vector<std::string> achievementIds;
    std::string adsGameId;
    std::string storePackage;
    // The texts of the achievements and leaderboards, and how the local game service answers.
    services::RecordsConfig records;
    // The saying of the day and the video break.
    QuoteTable quotes;
    VideoBreakSettings videoBreak;
};

// Reads data/config under dataDir. Missing files keep the defaults above;
// a file that is present but wrong is an error naming the file and the fault.
bool loadConfig(const std::string& dataDir, Config& out, std::string* error);

}  // namespace scene

}  // namespace clockhop
