#pragma once
// The restart fade: after a lost shot with shots and time left, darkens the
// screen, puts play back at its darkest tick, and clears again.
#include "engine/core/scene.h"

namespace eng {
class UiImage;
}

class resetPosition : public eng::Component {
public:
    eng::SceneObject* transitionImage = nullptr;
    float timer = 0;
    float alpha = 0;
    bool plus = true;
    eng::UiImage* image = nullptr;

    void onCreate() override;
    void onEnable() override;
    void onFrame(float dt) override;
};
