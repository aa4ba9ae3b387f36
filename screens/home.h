#pragma once
// Home-screen behaviours: the pop-up windows (options with its upgrade and statistics tabs,
// shop, author, info) that zoom open over a darkening backdrop, the play button that unfolds
// the two modes, the button groups behind their toggles, the swaying title, texts that follow
// the options window and the fade-in from black when the game starts.
#include <string>

#include "engine/core/scene.h"

namespace eng {
class UiButton;
class UiImage;
class UiRect;
class UiText;
class SoundSource;
}  // namespace eng

// ---- pop-up windows ---------------------------------------------------------------------

// The zoom every pop-up window shares. Opening adds 0.05 to the scale a step up to 1 and darkens
// the backdrop with it up to 0.55; closing first snaps a scale above 0.6 down to 0.6 and then
// takes 0.07 a step until the scale passes 0. A new open or close takes effect on the next step
// from wherever the scale stands, so a window can turn back halfway.
class popUpWindow : public eng::Component {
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
    popUpWindow(Style style, float* fade) : style_(style), fade_(fade) {}

    // Finds the images and the rectangle; a window that is closed gets its closed look.
    void cacheWindow();
    // One step towards open or closed. True when it was the last closing step.
    bool windowStep();

private:
    Style style_;
    float* fade_;
};

// A window that takes one step every frame while exec is set; the last closing step clears exec.
class steppedWindow : public popUpWindow {
public:
    bool exec = false;  // the window steps only while this is set
    eng::SoundSource* buttonClick = nullptr;

    void onStart() override;
    void onFrame(float dt) override;

protected:
    using popUpWindow::popUpWindow;
    void click();
};

// The options window on the canvas. Its opacity `alpha` is read by the texts that follow it and
// by the scroll view shown inside it; it is 0 while the window is closed.
class openOptionsMenu : public steppedWindow {
public:
    openOptionsMenu() : steppedWindow(Style{}, &alpha) {}

    float alpha = 0;
    eng::UiText* title = nullptr;      // the window's heading
    eng::SceneObject* upg1 = nullptr;  // the upgrade panel
    eng::SceneObject* stat = nullptr;  // the statistics panel
    // Found when the window starts.
    eng::UiRect* upgradeRect = nullptr;
    eng::UiRect* statRect = nullptr;

    void onStart() override;
    void openOptions();
    void closeOptions();
    void openUpgrade();
    void openStats();
};

class openShopMenu : public steppedWindow {
public:
    openShopMenu() : steppedWindow(Style{}, &alpha) {}

    float alpha = 0;

    void openShop();
    void closeShop();
};

// Its window image keeps its colour; the backdrop is switched on to open and off once closed.
class authorMenu : public steppedWindow {
public:
    authorMenu() : steppedWindow(Style{.hidesBackdrop = true}, nullptr) {}

    void openMenu();
    void closeMenu();
};

// Steps on elapsed time, at least 0.005 s apart and at most once a frame, whether or not it is
// moving. It leaves the backdrop's taps alone and never colours its window image; every opening
// step switches the backdrop on, and the last closing step switches it off and leaves the window
// at the slightly negative scale it reached.
class showInfo : public popUpWindow {
public:
    showInfo()
        : popUpWindow(
              Style{.backdropCatchesTaps = false, .showsBackdrop = true, .hidesBackdrop = true, .settlesAtZero = false},
              nullptr) {}

    void onStart() override;
    void onFrame(float dt) override;
    void openInfo();
    void closeInfo();

private:
    float sinceStep_ = 0;
};

// ---- the home screen --------------------------------------------------------------------

// Unfolds the campaign and survival buttons beside the play button, and folds them again.
class playButton : public eng::Component {
public:
    eng::UiButton* story = nullptr;
    eng::UiButton* survival = nullptr;
    eng::SceneObject* leftLine = nullptr;
    eng::SceneObject* rightLine = nullptr;
    bool start = false;
    float scale = 0;
    // Found when it starts.
    eng::UiImage* leftLineImage = nullptr;
    eng::UiImage* rightLineImage = nullptr;
    eng::UiRect* storyRect = nullptr;
    eng::UiRect* survivalRect = nullptr;
    eng::SoundSource* buttonClick = nullptr;

    void onStart() override;
    void onFrame(float dt) override;
    void onPlayClick();
    void playClose();

private:
    void apply();
};

// A group of buttons that fades in and out behind a toggle. The optional members may be left
// empty; whatever is empty is skipped.
class showButtons : public eng::Component {
public:
    eng::UiButton* button1 = nullptr;
    eng::UiButton* button2 = nullptr;
    eng::SceneObject* image1 = nullptr;  // the icons of the two buttons
    eng::SceneObject* image2 = nullptr;
    eng::UiButton* buttonFB = nullptr;    // optional, with imageFB
    eng::SceneObject* imageFB = nullptr;  // optional
    eng::UiButton* moreGames = nullptr;   // optional, with more
    eng::UiText* more = nullptr;          // optional
    eng::SceneObject* image3 = nullptr;   // optional, with image4; tinted red
    eng::SceneObject* image4 = nullptr;   // optional
    float buttonTransparency = 0;
    float imageTransparency = 0;
    bool klik = false;  // the group is shown

    void onStart() override;
    void onFrame(float dt) override;
    void buttonShow();
    void hideAll();

private:
    void setAccepting(bool on);
    void applyColours();

    eng::UiImage* button1Image_ = nullptr;
    eng::UiImage* button2Image_ = nullptr;
    eng::UiImage* buttonFBImage_ = nullptr;
    eng::UiImage* moreGamesImage_ = nullptr;
    eng::UiImage* image1Image_ = nullptr;
    eng::UiImage* image2Image_ = nullptr;
    eng::UiImage* imageFBImage_ = nullptr;
    eng::UiImage* image3Image_ = nullptr;
    eng::UiImage* image4Image_ = nullptr;
};

// The title breathes and tilts: 30 steps out and 30 back, at least 0.02 s apart.
class titleAnimation : public eng::Component {
public:
    float timer = 0;
    float rotation = -10;
    float scale = 0.9f;
    bool up = true;
    float scaler = 0;
    float counter = 0;
    eng::UiRect* titleRect = nullptr;  // found when it starts

    void onStart() override;
    void onFrame(float dt) override;
};

// A text that is as opaque as the options window, so it shows only while that window does.
class textTransparentcy : public eng::Component {
public:
    eng::UiText* text = nullptr;             // the text on this object, found when it starts
    openOptionsMenu* optionsMenu = nullptr;  // the window it follows; read as closed when empty

    void onStart() override;
    void onFrame(float dt) override;
};

// The fade-in from black when the game starts: every GUI pass clears it a little by frame time,
// and it takes itself off its object once the screen is clear.
class camFade : public eng::Component {
public:
    std::string fadeTexture;  // drawn over the whole screen; empty draws plain black
    float fadeSpeed = 0.2f;   // opacity per second
    int drawDepth = -1000;    // lower draws on top
    float alpha = 1;
    int fadeDir = -1;

    void onGui() override { cameraFade(); }
    void cameraFade();
};
