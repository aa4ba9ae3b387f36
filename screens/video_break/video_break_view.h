#pragma once
// The look of the video break: a dark cover over everything, a bubble clock
// that turns its hand and hops from bubble to bubble around the seconds left,
// and a skip control that appears when skipping is allowed. The break service
// drives it with real time while game time stands still.
#include <vector>

#include "engine/core/scene.h"
#include "services/video_break.h"

namespace eng {
class UiImage;
class UiRect;
class UiText;
}  // namespace eng

namespace clockhop {

class VideoBreakView : public eng::Component, public VideoBreakDisplay {
public:
    eng::SceneObject* overlay = nullptr;      // the cover and everything on it; shown during a break only
    eng::UiText* countdown = nullptr;         // whole seconds left
    eng::SceneObject* skipControl = nullptr;  // "breakSkip"
    eng::SceneObject* clock = nullptr;        // the hopping bubble clock
    eng::SceneObject* hand = nullptr;         // its hand
    std::vector<eng::SceneObject*> bubbles;   // the stops, evenly round a circle, in hop order
    float restSeconds = 0.6f;                 // on a bubble, the hand turning
    float hopSeconds = 0.4f;                  // in the air to the next one
    float hopHeight = 70;                     // how far out of the circle a hop swings, canvas units

    void breakBegan(float lengthSeconds) override;
    void breakProgress(float elapsed, float secondsLeft, bool canSkip) override;
    void breakEnded() override;
    bool wantsFrames() const override { return false; }

    // Which bubble the clock last stood on at this moment of the break.
    int bubbleAt(float elapsed) const;

private:
    void animate(float elapsed);
};

}  // namespace clockhop
