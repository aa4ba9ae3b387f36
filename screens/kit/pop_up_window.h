#pragma once
// The zoom that the home screen's pop-up windows share (options, shop, author, info): a panel
// that grows over a darkening backdrop and shrinks away again.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class UiImage;
class UiRect;
class UiText;
class SoundSource;
}  // namespace eng

namespace clockhop {

// The zoom every pop-up window shares. Opening adds 0.05 to the scale a step up to 1 and darkens
// the backdrop with it up to 0.55; closing first snaps a scale above 0.6 down to 0.6 and then
// takes 0.07 a step until the scale passes 0. A new open or close takes effect on the next step
// from wherever the scale stands, so a window can turn back halfway.
class PopUpWindow : public eng::Component {
public:
    eng::SceneObject* window = nullptr;   // the panel: a UI image and the rectangle that is scaled
    eng::SceneObject* options = nullptr;  // the full-screen backdrop behind it, with a UI image
    bool start = false;                   // true: open the window; false: close it
    float scale = 0;                      // the window's scale, and the backdrop's opacity while opening
    // Found when the window starts.
    eng::UiImage* optionImage = nullptr;
    eng::UiImage* windowImage = nullptr;
    eng::UiRect* windowRect = nullptr;

protected:
    // What sets one window of the family apart from the others.
    struct Style {
        // The backdrop takes every tap while the window opens or shows, and none once it is closed.
        bool backdropCatchesTaps = true;
        // Each opening step activates the backdrop.
        bool showsBackdrop = false;
        // The last closing step deactivates the backdrop.
        bool hidesBackdrop = false;
        // The last closing step clears the backdrop (and a fading window image) and scales the
        // window to nothing; otherwise it only scales the window to the scale just reached.
        bool settlesAtZero = true;
    };
    // fade: the opacity the window image follows (a member of the window), or nullptr when the
    // window image is never coloured.
    PopUpWindow(Style style, float* fade) : style_(style), fade_(fade) {}

    // Finds the images and the rectangle; a window that is closed gets its closed look.
    void cacheWindow();
    // One step towards open or closed. True when it was the last closing step.
    bool windowStep();

private:
    Style style_;
    float* fade_;
};

// A window that takes one step every frame while exec is set; the last closing step clears exec.
class SteppedWindow : public PopUpWindow {
public:
    bool exec = false;  // the window steps only while this is set
    eng::SoundSource* buttonClick = nullptr;

    void onStart() override;
    void onFrame(float dt) override;

protected:
    using PopUpWindow::PopUpWindow;
    void click();
};

namespace screens::kit {

// One frame of a result window (level complete, survival over) growing open or shrinking closed
// over its backdrop. Returns true on the frame the window has closed.
bool stepResultWindow(bool start, float& scale, eng::UiImage* backdrop, eng::SceneObject* window);

}  // namespace screens::kit

}  // namespace clockhop
