#pragma once

namespace clockhop {

// What the screens' buttons ask of the router: every move to another screen, and the few play
// questions a screen needs answered. The router implements it; screens know nothing else of it.
namespace screens {

class Navigator {
public:
    virtual void startLevel(int n) = 0;   // a level button
    virtual void LoadLevelMenu() = 0;     // to level select (or home, from survival)
    virtual void SurvivalButton() = 0;    // to survival
    virtual void LoadHome() = 0;          // to home
    virtual void ResetButton() = 0;       // the level (or survival run) from its start
    virtual void NextButton() = 0;        // the next level
    virtual void MenuButton() = 0;        // leave play for level select (home, from survival)
    virtual void closePauseScreen() = 0;  // a button left the pause screen
    virtual void levelWinReset() = 0;     // the level-complete window closed
    // The pause toggle may freeze the game (not on the "FAILED" screen).
    virtual bool canFreeze() const = 0;
    // The restart fade's darkest tick: play shows again where it was lost.
    virtual void restartAtFadePeak() = 0;
    // A video shown from the loss screen ran to its end.
    virtual void continueAfterVideo() = 0;
    // The replay of the best run of a level (or of survival) is kept and can be watched.
    virtual bool hasKeptRun(bool survival, int level) = 0;
    // Plays that kept run back in the field; false when there is none to play.
    virtual bool watchKept(bool survival, int level) = 0;

protected:
    ~Navigator() = default;
};

}  // namespace screens

}  // namespace clockhop
