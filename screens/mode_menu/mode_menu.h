#pragma once
// The mode menu: the play button that unfolds the campaign and survival buttons beside it.
#include "engine/core/scene.h"

namespace eng {
class UiButton;
class UiImage;
class UiRect;
class UiText;
class SoundSource;
}  // namespace eng

namespace clockhop {

// Unfolds the campaign and survival buttons beside the play button, and folds them again.
class UnfoldingPlayButton : public eng::Component {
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

}  // namespace clockhop
