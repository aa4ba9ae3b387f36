#pragma once
// The rewarded-video continue: the listener of the ads service. When a video
// shown from the loss screen ran to its end, the level gets at least five
// seconds and play resumes where it was lost. A skipped or failed video gives
// nothing.
#include <string>

#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "services/rewarded_video.h"

namespace clockhop {

class VideoContinue : public eng::Component, public RewardedVideoListener {
public:
    eng::SceneObject* listClock = nullptr;    // carries the level controller; set in the scene
    screens::Navigator* navigator = nullptr;  // resumes play; set in the scene
    // The ads service's game id: a setting from data/config, given by the scene.
    std::string gameId;
    RewardedVideo* ads = nullptr;  // the service; set in the scene

    // Registers as the listener, then initialises the service with the game id.
    void onStart() override;
    void onDestroy() override;
    bool wantsFrames() const override { return false; }

    // The loss screen's continue control.
    void ShowVideos();

    void videoReady(const std::string& placement) override;
    void videoError(const std::string& message) override;
    void videoStarted(const std::string& placement) override;
    void videoFinished(const std::string& placement, VideoResult result) override;
};

}  // namespace clockhop
