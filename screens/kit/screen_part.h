#pragma once
// The one contract between a screen and the router. Each screen folder builds its objects once,
// where the scene is put together, and hands the router a part; the router enters and leaves it
// as the player moves between screens, and tells it when the saved records changed. Its
// behaviours run their own frames. The few screens that play drives (the HUD, the pause and loss
// screen, the result windows) add the calls the router makes of them.
#include <string>

#include "engine/core/math.h"

namespace clockhop {

namespace screens {

class ScreenPart {
public:
    virtual void enter() {}
    virtual void leave() {}
    // The records changed (a level won, a screen shown): show them as they stand.
    virtual void refresh() {}

protected:
    ScreenPart() = default;
    ScreenPart(const ScreenPart&) = default;
    ScreenPart& operator=(const ScreenPart&) = default;
    ~ScreenPart() = default;
};

// The play HUD: the tap area, time and shots, the pause button, the survival strip and labels.
class HudPart : public ScreenPart {
public:
    // Campaign play: the time and shots, the pause button and the tap area (the bonus labels go).
    virtual void showCampaign(bool on) = 0;
    // Survival play: the best score in the time figure, the tap area; the bonus labels show.
    virtual void showSurvival(bool on) = 0;
    // The time figure alone (survival over shows it, a restart puts it back).
    virtual void showTime(bool on) = 0;
    // The time figure, its panel and the pause button, as a loss leaves them.
    virtual void showLossPanel(bool on) = 0;
    virtual void showTapArea(bool on) = 0;
    virtual void showPauseButton(bool on) = 0;  // the pause button's object, with its slide
    virtual void showSurvivalStrip(bool on) = 0;
    virtual void setTime(const std::string& text) = 0;
    virtual void setShots(int shots) = 0;
    virtual void setScore(int score) = 0;  // the survival score
    virtual bool pauseButtonShown() const = 0;
    virtual bool shotsShown() const = 0;
    // The pause button as a tap would press it: only while it can be reached.
    virtual void pressPauseButton() = 0;

protected:
    ~HudPart() = default;
};

// The pause screen that doubles as the "FAILED" screen.
class PausePart : public ScreenPart {
public:
    virtual bool paused() const = 0;
    // The toggle as its button works it (quiet: no click this once).
    virtual void toggle(bool quiet = false) = 0;
    // The slides take the screen out (a button left it).
    virtual void release() = 0;
    // The pause screen is still sliding in or out.
    virtual bool sliding() const = 0;
    // The pause look: "PAUSE", the play-on buttons, the slides at their start.
    virtual void showPauseLook() = 0;
    // The loss look: "FAILED" with its reason under it ("MISSED", "TIME'S UP") and the loss buttons.
    virtual void showLossLook(const std::string& reason) = 0;
    // The play-on buttons are what the screen shows.
    virtual bool showsPlayOn() const = 0;
    // The loss buttons: the retry, and the continue offer in the field's colour when there is one.
    virtual void showLossButtons(bool on, bool offerContinue, const eng::Color& tint) = 0;

protected:
    ~PausePart() = default;
};

// The level-complete window.
class ResultsPart : public ScreenPart {
public:
    // Opens the window; `offerNext` shows the next-level button.
    virtual void open(bool offerNext) = 0;
    // Its count-up stops; the window will open afresh.
    virtual void stop() = 0;

protected:
    ~ResultsPart() = default;
};

// The survival-over window.
class SurvivalOverPart : public ScreenPart {
public:
    virtual void open(int score, int best) = 0;
    virtual void stop() = 0;

protected:
    ~SurvivalOverPart() = default;
};

// The restart fade after a lost shot.
class RestartFadePart {
public:
    virtual void run() = 0;
    virtual bool running() const = 0;

protected:
    ~RestartFadePart() = default;
};

}  // namespace screens

}  // namespace clockhop
