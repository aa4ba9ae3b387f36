#pragma once
// The router: decides which screen the player sees and drives the one black fade that every
// change between the large screens runs through. It knows each screen only as the part the
// screen's folder built (screens/kit/screen_part.h); the screens' buttons ask it for moves
// through the navigator it implements. Play reports to it through PlayEvents.
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "gameplay/play_events.h"
#include "replay_format/replay.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"
#include "screens/screen_flow.h"
#include "services/exit_on_double_tap.h"
#include "services/game_service.h"
#include "services/rewarded_video.h"

namespace eng {
class SettingsStore;
class SpriteView;
class UiImage;
}  // namespace eng

namespace clockhop {

class GameManagerData;
class LevelControl;
class RunTape;
class SoundManager;
namespace progress {
class SettingsOverlay;
}

// The screens the router enters and leaves, each built by its own folder; any may be missing.
struct ScreenParts {
    screens::ScreenPart* home = nullptr;
    screens::ScreenPart* modeMenu = nullptr;
    screens::ScreenPart* options = nullptr;        // what of the options window follows the home screen
    screens::ScreenPart* optionsWindow = nullptr;  // the window's own zoom
    screens::ScreenPart* info = nullptr;
    screens::ScreenPart* levelSelect = nullptr;
    screens::HudPart* hud = nullptr;
    screens::PausePart* pause = nullptr;
    screens::ResultsPart* results = nullptr;
    screens::SurvivalOverPart* SurvivalOverWindow = nullptr;
    screens::RestartFadePart* restartFade = nullptr;
};

class UiControl : public eng::Component, public PlayEvents, public screens::Navigator, public BackKeyTaker {
public:
    UiControl();
    ~UiControl() override;

    ScreenParts parts;
    eng::SpriteView* background = nullptr;  // the field's background: the continue offer takes its colour
    LevelControl* control = nullptr;
    GameManagerData* gameData = nullptr;
    SoundManager* soundManager = nullptr;
    // The black fade between the large screens.
    eng::SceneObject* transitionImage = nullptr;
    float timer = 0;
    float alpha = 0;
    bool plus = true;

    // Services, wired by the scene; either may be missing.
    RewardedVideo* ads = nullptr;
    services::GameService* gameService = nullptr;
    std::string totalScoreLeaderboard;
    // Records each run asked for, and plays kept runs back; wired by the scene, may be missing.
    RunTape* tape = nullptr;
    // The "REPLAY" mark shown while a kept run plays back.
    eng::SceneObject* replayMark = nullptr;

    // The one way screens change; it holds the pending screen and the fade's flag.
    ScreenFlow flow{*this};
    bool fromAds = false;     // a video was watched to its end in this level
    bool canPlay = true;      // the pause toggle may freeze the game
    bool loadBullets = true;  // the next entry to play refills the shots from the store

    void onStart() override;
    void onFrame(float dt) override;
    void onDestroy() override;

    void ShowGamePlay(bool b);
    void ShowHome(bool b);
    void ShowLevel(bool b);
    void ShowWin();
    void ShowGameOver(bool b);
    void ShowSurvivalOver(bool b);
    void ShowSurvival(bool b);

    // What play reports.
    void WinGame() override;
    void GameOver() override;
    void RestartSave() override;
    void showTime(const std::string& text) override;
    void showShotsLeft(int shots) override;
    void showScore(int score) override;
    bool pauseInProgress() const override;

    void Reset();
    void restartVariables();
    // Takes away the hazards the level played last left on the field (the next level's set-up
    // clears what that level put on the clocks).
    void clearLevelHazards();
    void refreshLevelData();
    void LoadGamePlay();

    // What the screens' buttons ask.
    void startLevel(int n) override { flow.startLevel(n); }
    void ResetButton() override;
    void NextButton() override;
    void MenuButton() override;
    void SurvivalButton() override;
    void LoadLevelMenu() override;
    void LoadHome() override;
    void levelWinReset() override;
    // Closes the pause (or "FAILED") screen when a button leaves it.
    void closePauseScreen() override;
    bool canFreeze() const override { return canPlay; }
    void restartAtFadePeak() override { Reset(); }
    void continueAfterVideo() override;
    bool hasKeptRun(bool survival, int level) override;
    bool watchKept(bool survival, int level) override;
    // Plays `run` back in the field (the kept run of a board, or a replay file); when it ends or is
    // left, the screen `back` comes. False when it cannot be played.
    bool watchRun(const replay::Replay& run, Screen back);

    // A kept run playing back has ended, or the player left it: play stops, the progress is as it
    // was, and the screen it was asked from comes back.
    void replayEnded();
    // The back key leaves a kept run playing back.
    bool takeBack() override;

    // The window lost focus or went to the background: pause a running game.
    void onFocusLost();
    // The same in the next frame's pointer routing, where every pause of a recorded run comes
    // (the window tells it between frames).
    void focusLostBetweenFrames() { focusLostPending_ = true; }
    void switchScreen(Screen screen);
    // Shots left in the level being played.
    int& numOfBullets();

private:
    void playClick();
    // P or a controller's Start: pauses, or plays on when paused.
    void pauseKey();
    // ShowGameOver without its clip: the buttons of the loss screen.
    void showGameOverButtons(bool b);

    eng::UiImage* transImage_ = nullptr;
    // The pause key is taken in the frame's pointer routing, where the pause button's tap is: a
    // pause comes at one moment of the frame whichever way it is asked for, as a replay gives it.
    struct PauseKeyTurn : eng::System {
        UiControl* ui = nullptr;
        void pointerRouting(eng::World&) override {
            if (ui->focusLostPending_) {
                ui->focusLostPending_ = false;
                ui->onFocusLost();
            }
            ui->pauseKey();
        }
    } pauseKeyTurn_;
    bool focusLostPending_ = false;

    // While a kept run plays back: play writes to this overlay of the player's store, and what
    // play changes in memory and the services it reports to are put back when it ends.
    std::unique_ptr<progress::SettingsOverlay> watchStore_;
    struct BeforeWatch {
        eng::SettingsStore* store = nullptr;
        int currentLevel = 1;
        int levelUnlock = 1;
        int highScore = 0;
        services::GameService* playService = nullptr;
        services::GameService* service = nullptr;
        Screen from = Screen::LevelSelect;
    } beforeWatch_;
};

}  // namespace clockhop
