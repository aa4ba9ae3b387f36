#pragma once
// What play tells the rest of the game. The level controller and the shot point
// report what happened through PlayEvents; the screens implement it and decide
// what the player sees. The numbers the play screen shows live in PlayState,
// which play owns and the screens read.
#include <string>

namespace clockhop {

struct PlayState {
    int numOfBullets = 0;  // shots left in this level; the screens fill it when play is shown
    int level = 1;         // the level being played, set whenever one loads or restarts
    float timeLeft = 0;    // seconds left at the moment the level was won
};

class PlayEvents {
public:
    virtual ~PlayEvents() = default;
    // The level is won; PlayState::timeLeft and GameManagerData::currentLevel are already updated.
    virtual void WinGame() = 0;
    // The level, or the survival game, is finally lost.
    virtual void GameOver() = 0;
    // A shot was lost and shots and time remain: play goes on from the clock it was fired from.
    virtual void RestartSave() = 0;
    // The time text (in survival: the best score) shows this.
    virtual void showTime(const std::string& text) = 0;
    // A lost shot changed the shots left; the play screen shows the count, if it has one.
    virtual void showShotsLeft(int shots) = 0;
    // The survival score changed.
    virtual void showScore(int score) = 0;
    // The pause screen is in, or still sliding away: the time running out must wait.
    virtual bool pauseInProgress() const = 0;
};

}  // namespace clockhop
