#pragma once

namespace clockhop {

// The one way screens change: a request names the screen the black fade
// switches to at its darkest tick, and starting a level is one call. Only
// ScreenFlow writes the pending screen and the fade's start flag.
class UiControl;

// The screens the fade can switch to; the values are the screen codes.
enum class Screen : int { None = 0, LevelSelect = 1, Home = 2, Campaign = 3, Survival = 4 };

class ScreenFlow {
public:
    explicit ScreenFlow(UiControl& ui) : ui_(ui) {}

    // Starts the fade towards `screen`; a request made while it darkens replaces the one pending.
    void request(Screen screen) {
        menu_ = screen;
        t_ = true;
    }
    // Level n from its start, as a level button starts it: fresh shots, the fade, then the level.
    void startLevel(int n);
    // Play resumes without a fade (a continue, or the restart fade's peak): nothing is pending.
    void cancel() {
        menu_ = Screen::None;
        t_ = false;
    }
    // The fade has cleared.
    void finished() { t_ = false; }

    Screen menu() const { return menu_; }  // the screen the fade switches to at its peak
    bool t() const { return t_; }          // a fade is running

private:
    UiControl& ui_;
    Screen menu_ = Screen::None;
    bool t_ = false;
};

}  // namespace clockhop
