#pragma once
// The screen controller: decides which screen the player sees and drives the
// one black fade that every change between the large screens runs through.
#include <string>

#include "engine/core/scene.h"
#include "gameplay/play_events.h"
#include "screens/screen_flow.h"
#include "services/game_service.h"
#include "services/rewarded_video.h"

class GameManagerData;
class LevelControl;
class SoundManager;
class ScrollSnapRect;
class openOptionsMenu;
class levelComplete;
class playButton;
class titleAnimation;
class showButtons;
class showInfo;
class textTransparentcy;
class Upgrade;
class pause;
namespace eng {
class SpriteView;
class UiImage;
class UiText;
class UiRect;
class UiButton;
}  // namespace eng

// The widgets the screen controller drives, wired in the scene.
class UiDataBase {
public:
    eng::SceneObject* Shoot = nullptr;  // the tap area that fires
    eng::UiButton* Survival = nullptr;
    eng::UiButton* Restart = nullptr;
    eng::UiButton* Save = nullptr;  // continue by watching a video
    eng::SceneObject* TitGameHome = nullptr;
    eng::UiButton* Menu = nullptr;
    eng::UiText* TimeGame = nullptr;
    eng::UiButton* Next = nullptr;
    eng::SceneObject* ScrollView = nullptr;
    eng::UiText* HighScore = nullptr;
    eng::UiImage* ImageWin = nullptr;
    eng::UiText* ScoreSuvival = nullptr;
};

class UiControl : public eng::Component, public PlayEvents {
public:
    eng::SpriteView* backGround = nullptr;
    UiDataBase uiData;
    LevelControl* control = nullptr;
    GameManagerData* gameData = nullptr;
    SoundManager* soungMana = nullptr;
    eng::SceneObject* transitionImage = nullptr;
    float timer = 0;
    float alpha = 0;
    bool plus = true;
    eng::SceneObject* pauseButton = nullptr;
    eng::SceneObject* title = nullptr;
    eng::SceneObject* playAndAds[2] = {nullptr, nullptr};
    eng::SceneObject* timeAndBullets = nullptr;
    eng::SceneObject* quickShoot = nullptr;
    eng::SceneObject* longShot = nullptr;
    eng::SceneObject* levelSelectBackgroundImage = nullptr;
    eng::SceneObject* pauseMenu = nullptr;
    eng::SceneObject* scrollView = nullptr;
    eng::SceneObject* canvas = nullptr;
    eng::UiImage* transImage = nullptr;
    eng::UiImage* _levelSelectBackgroundImage = nullptr;
    ScrollSnapRect* scrollRect = nullptr;
    openOptionsMenu* _openOptionsMenu = nullptr;
    eng::UiRect* scrollViewRect = nullptr;
    levelComplete* _levelComplete = nullptr;
    playButton* _playButton = nullptr;
    titleAnimation* _titleAnimation = nullptr;
    showButtons* _showButtons = nullptr;
    showButtons* _showButtons2 = nullptr;
    showInfo* _showInfo = nullptr;
    textTransparentcy* _textTransparency = nullptr;
    textTransparentcy* _textTransparency2 = nullptr;
    Upgrade* _upgrade = nullptr;
    eng::SceneObject* survivalData = nullptr;

    // Services, wired by the scene; either may be missing.
    RewardedVideo* ads = nullptr;
    services::GameService* gameService = nullptr;
    std::string totalScoreLeaderboard;

    // The one way screens change; it holds the pending screen and the fade's flag.
    ScreenFlow flow{*this};
    bool fromAds = false;     // a video was watched to its end in this level
    bool canPlay = true;      // the pause toggle may freeze the game
    bool loadBullets = true;  // the next entry to play refills the shots from the store

    void onStart() override;
    void onFrame(float dt) override;

    void ShowGamePlay(bool b);
    void ShowHome(bool b);
    void ShowLevel(bool b);
    void ShowWin(bool b);
    void ShowGameOver(bool b);
    void ShowSuvivalOver(bool b);
    void ShowSuvival(bool b);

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

    void ResetButton();
    void NextButton();
    void MenuButton();
    void SurvivalButton();
    void LoadLevelMenu();
    void LoaHome();
    void levelWinReset();

    // Closes the pause (or "FAILED") screen when a button leaves it.
    void closePauseScreen();
    // The window lost focus or went to the background: pause a running game.
    void onFocusLost();
    void switchScreen(Screen screen);
    // Shots left in the level being played.
    int& numOfBullets();

private:
    void playClick();
    // P or a controller's Start: pauses, or plays on when paused.
    void pauseKey();
    // The level select gives the focus to the button of the highest open level.
    void focusLevelToPlay();
    class pause* pauseToggle() const;
    // ShowGameOver without its clip: the buttons of the loss screen.
    void showGameOverButtons(bool b);
};
