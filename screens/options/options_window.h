#pragma once
// The options window and the texts that follow its opacity.
#include "screens/kit/pop_up_window.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiScroll;
}

namespace eng {
class UiButton;
class UiImage;
class UiRect;
class UiText;
class SoundSource;
}  // namespace eng

namespace clockhop {

// The options window on the canvas. Its opacity `alpha` is read by the texts that follow it and
// by the scroll view shown inside it; it is 0 while the window is closed.
class OptionsWindow : public SteppedWindow, public screens::ScreenPart {
public:
    // The window steps with the moves between home and level select.
    void enter() override { setEnabled(true); }
    void leave() override { setEnabled(false); }

    OptionsWindow() : SteppedWindow(Style{}, &alpha) {}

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

// A text that is as opaque as the options window, so it shows only while that window does.
class OptionsWindowText : public eng::Component {
public:
    eng::UiText* text = nullptr;           // the text on this object, found when it starts
    OptionsWindow* optionsMenu = nullptr;  // the window it follows; read as closed when empty

    void onStart() override;
    void onFrame(float dt) override;
};

// A scroll view shown inside the options window: it takes drags only while the window shows.
class ScrollWhileOptionsShow : public eng::Component {
public:
    eng::UiScroll* s = nullptr;
    float timer = 0;
    OptionsWindow* optionsMenu = nullptr;  // the window whose opacity lets it scroll; read as closed when empty
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame(float dt) override;
};

}  // namespace clockhop
