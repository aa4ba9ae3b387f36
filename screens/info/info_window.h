#pragma once
// The how-to-play window's zoom.
#include "screens/kit/pop_up_window.h"
#include "screens/kit/screen_part.h"

namespace clockhop {

// Steps on elapsed time, at least 0.005 s apart and at most once a frame, whether or not it is
// moving. It leaves the backdrop's taps alone and never colours its window image; every opening
// step switches the backdrop on, and the last closing step switches it off and leaves the window
// at the slightly negative scale it reached.
class InfoWindow : public PopUpWindow, public screens::ScreenPart {
public:
    // It steps only while the home screen shows.
    void enter() override { setEnabled(true); }
    void leave() override { setEnabled(false); }

    InfoWindow()
        : PopUpWindow(
              Style{.backdropCatchesTaps = false, .showsBackdrop = true, .hidesBackdrop = true, .settlesAtZero = false},
              nullptr) {}

    void onStart() override;
    void onFrame(float dt) override;
    void openInfo();
    void closeInfo();

private:
    float sinceStep_ = 0;
};

}  // namespace clockhop
