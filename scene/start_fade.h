#pragma once
// The fade-in from black when the game starts.
#include <string>

#include "engine/core/scene.h"

namespace clockhop {

// The fade-in from black when the game starts: every GUI pass clears it a little by frame time,
// and it takes itself off its object once the screen is clear.
class StartFade : public eng::Component {
public:
    std::string fadeTexture;  // drawn over the whole screen; empty draws plain black
    float fadeSpeed = 0.2f;   // opacity per second
    int drawDepth = -1000;    // lower draws on top
    float alpha = 1;
    int fadeDir = -1;

    void onGui() override { cameraFade(); }
    void cameraFade();
};

}  // namespace clockhop
