#pragma once
// The level controller: sits on the clock container ("ListClock") and runs one
// campaign level or survival game from its start to its win or loss. It reports
// what happens through PlayEvents; the level's hazards go on and off through
// hazards::HazardSetUp.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "gameplay/hazard_setup.h"
#include "gameplay/play_events.h"
#include "progress/keys.h"

namespace clockhop {

class GameManagerData;
class ClockControl;
class SoundManager;
class SpawnPoint;
class ShotPoint;
class RunTape;
namespace services {
class GameService;
}

class LevelControl : public eng::Component {
public:
    std::vector<int> timeInLevels;  // seconds for level n at n - 1
    int Level = 1;
    std::string clock = "clock";  // template of one clock
    ShotPoint* point = nullptr;
    GameManagerData* gameData = nullptr;
    PlayEvents* uiControl = nullptr;  // the screen controller, told of wins, losses and what to show
    SoundManager* soundManager = nullptr;
    bool survival = false;
    int CountClock = 0;
    int CountClockConst = 0;
    float timeGame = 0;
    ClockControl* currentClock = nullptr;
    SpawnPoint* spawnPoint = nullptr;
    eng::SceneObject* _transform = nullptr;
    std::string keyLevelUnlock = keys::kLevelUnlockDefault;
    std::string keyHighScore = keys::kHighScoreDefault;
    int score = 0;
    // The numbers the play screen shows; the screens read them.
    PlayState state;

    // Records the run (or plays a kept one back); wired by the scene, may be missing.
    RunTape* tape = nullptr;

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
    // Counts the time down a second at a time; the first second may be shorter (see startBoard).
    eng::Routine UpdateTime(double firstWait = 1.0);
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
    void SurvivalGame();
    void AddScore(int addScore);

    // Layouts.
    bool GetData();
    void instantiateObject(int countObject);
    // Deactivates the clocks from child `startChild` on (a layout with fewer clocks).
    void deactivateClocksFrom(int startChild);
    bool createData();

    // Clock modifiers (hazards::HazardSetUp does the work).
    void InvisibleBubbles();
    void RemoveInvisibleBubbles();
    void BubbleScaler();
    void RemoveBubbleScaler();
    void Level56();

private:
    hazards::HazardSetUp hazardSetUp();
    // The level `Level` from its layout, as LoadScene and RestartScene start it.
    // `unasked`: not asked for (a restart, the next level), so started outside a frame's hooks.
    // `placeObstacles`: false when the level's obstacles stand already, put back as placed.
    bool startBoard(bool unasked, bool placeObstacles);
    // Puts the obstacles this level placed back as they were placed; false when the field holds
    // others (they are then placed anew).
    bool putObstaclesBack();
    struct PlacedObstacle {
        eng::ObjectRef object;
        eng::Vec3 position;
        float rotation = 0;
        eng::Vec3 scale;
    };
    std::vector<PlacedObstacle> placed_;
    // The level's obstacles on the field (every object whose name holds "obstacle").
    std::vector<eng::SceneObject*> obstacles();
    // Takes the level's obstacles off the field.
    void removeObstacles();
    // What obstacles placed outside a frame's hooks miss of the frame they are placed in.
    void catchUpNewObstacles(const std::vector<eng::SceneObject*>& before);
    // Puts the shot point back where it stood before the first board came into play.
    void restPoint();
    std::optional<eng::Vec3> pointRest_;
};

}  // namespace clockhop
