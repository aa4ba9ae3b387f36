#pragma once
// The home screen's behaviours: the button groups behind their toggles and the swaying title.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class UiImage;
class UiRect;
class UiText;
class SoundSource;
}  // namespace eng

namespace clockhop {

// A group of buttons that fades in and out behind a toggle. The optional members may be left
// empty; whatever is empty is skipped.
class FadingButtonGroup : public eng::Component {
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
    bool shown = false;  // the group is shown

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
class TitleSway : public eng::Component {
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

}  // namespace clockhop
