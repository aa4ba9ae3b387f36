#pragma once
// The level controller: sits on the clock container ("ListClock") and runs one
// campaign level or survival game from its start to its win or loss.
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "gameplay/play_events.h"
#include "progress/keys.h"

class GameManagerData;
class ClockControl;
class SoundManager;
class SpawmPoint;
class Pont;
namespace services {
class GameService;
}

class LevelControl : public eng::Component {
public:
    eng::SceneObject* g = nullptr;  // scratch slot of the hazard code
    std::vector<int> timeInLevels;  // seconds for level n at n - 1
    int Level = 1;
    std::string clock = "clock";  // template of one clock
    Pont* point = nullptr;
    GameManagerData* gameData = nullptr;
    PlayEvents* uiControl = nullptr;  // the screen controller, told of wins and losses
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
    // The numbers the play screen shows; the screens read them.
    PlayState state;

    // The game service and the survival identifiers, wired by the scene.
    services::GameService* gameService = nullptr;
    std::string survivalLeaderboard;
    std::string survivalAchievement;
    std::string survivalAchievementFlag = keys::ach5;

    // Where the level editor's export writes "<dataFolder>/Resources/<level>.json".
    std::string dataFolder = ".";
    // Why the last layout load failed (empty after a good load).
    std::string layoutError;

    void onCreate() override;

    // Play.
    bool LoadScene();  // false when the layout could not be loaded (nothing changed)
    void RestartScene();
    void Reset();
    eng::Routine UpdateTime();
    void SetTime();
    void CheckWinGame();
    void LoadWinGame();
    void LoadGameOver();
    void SetHighScore();
    void levelWinReset();
    // Seconds a level gets: its limit from the level table plus the bought extra time.
    int timeLimit(int level) const;
    void InputControl();

    // Survival.
    void SuvivalGame();
    void AddScore(int addScore);

    // Layouts.
    bool GetData();
    void InstantiteObject(int countObject);
    void DeActiveSceneObject(int startChild);
    bool CreatData();

    // Hazards and clock modifiers.
    void InvisibleBubbles();
    void RemoveInvisibleBubbles();
    void BubbleScaller();
    void RemoveBubbleScaller();
    void Level56();

private:
    // The level's obstacles and clock modifiers from the hazard table.
    void addHazards();
    void addClockModifiers();
    void removeClockModifiers();
};
