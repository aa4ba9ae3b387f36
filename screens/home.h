#pragma once
// Home-screen behaviours the screen controller switches on and off: the play
// button that unfolds the two modes, the swaying title, the button groups, the
// info and options windows, and texts that follow the options window.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class UiImage;
class UiRect;
class UiText;
class SoundSource;
}  // namespace eng

class playButton : public eng::Component {
public:
    eng::UiButton* story = nullptr;
    eng::UiButton* survival = nullptr;
    eng::SceneObject* leftLine = nullptr;
    eng::SceneObject* rightLine = nullptr;
    bool start = false;
    float scale = 0;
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

class titleAnimation : public eng::Component {
public:
    float timer = 0;
    float rotation = -10;
    float scale = 0.9f;
    bool up = true;
    float scaler = 0;
    float counter = 0;
    eng::UiRect* titleRect = nullptr;
    void onStart() override;
    void onFrame(float dt) override;
};

class showButtons : public eng::Component {
public:
    eng::UiButton* button1 = nullptr;
    eng::UiButton* button2 = nullptr;
    bool klik = false;
    void buttonShow();
    void hideAll();
    bool wantsFrames() const override { return false; }
};

class showInfo : public eng::Component {
public:
    bool start = false;
    void openInfo() { start = true; }
    void closeInfo() { start = false; }
    bool wantsFrames() const override { return false; }
};

class textTransparentcy : public eng::Component {
public:
    eng::UiText* text = nullptr;
    bool wantsFrames() const override { return false; }
};

class openOptionsMenu : public eng::Component {
public:
    static inline float alpha = 0;
    bool start = false;
    bool wantsFrames() const override { return false; }
};
