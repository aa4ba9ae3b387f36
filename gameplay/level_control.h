#pragma once
// The level controller: sits on the clock container ("ListClock") and runs one
// campaign level or survival game from its start to its win or loss.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "progress/keys.h"

class GameManagerData;
class ClockControl;
class UiControl;
class SoundManager;
class SpawmPoint;
class Pont;

class LevelControl : public eng::Component {
public:
    eng::SceneObject* g = nullptr;
    std::vector<int> timeInLevels;
    int Level = 1;
    std::string clock = "clock";  // template of one clock
    Pont* point = nullptr;
    GameManagerData* gameData = nullptr;
    UiControl* uiControl = nullptr;
    SoundManager* soundManager = nullptr;
    bool suvival = false;
    int CountClock = 0;
    int CountClockConst = 0;
    float timeGame = 0;
    ClockControl* currenClock = nullptr;
    SpawmPoint* spawmPoint = nullptr;
    eng::SceneObject* _transform = nullptr;
    std::string keyLevelUnlock = keys::kLevelUnlockDefault;
    std::string keyHighScore = keys::kHighScoreDefault;
    int score = 0;

    // Where the level editor's export writes "<dataFolder>/Resources/<level>.json".
    std::string dataFolder = ".";
    // Why the last layout load failed (empty after a good load).
    std::string layoutError;

    void onCreate() override;

    // Layouts.
    bool GetData();
    void InstantiteObject(int countObject);
    void DeActiveSceneObject(int startChild);
    bool CreatData();
};
