#pragma once
// The restart fade: after a lost shot with shots and time left, darkens the
// screen, puts play back at its darkest tick, and clears again.
#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiImage;
}

namespace clockhop {

class RestartFade : public eng::Component, public screens::RestartFadePart {
public:
    screens::Navigator* navigator = nullptr;  // puts play back at the darkest tick
    eng::SceneObject* transitionImage = nullptr;
    float timer = 0;
    float alpha = 0;
    bool plus = true;
    eng::UiImage* image = nullptr;

    void onCreate() override;
    void onEnable() override;
    void onFrame(float dt) override;
    void run() override { setEnabled(true); }
    bool running() const override { return enabled(); }
};

}  // namespace clockhop
