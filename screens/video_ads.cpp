/*
 * Connects the rewarded-video service to the level: it listens for the service's callbacks, and a
 * finished video tops up the clock before the screen controller resumes play.
 */
#include "screens/video_ads.h"

#include "gameplay/level_control.h"
#include "screens/ui_control.h"

void VideoAdsExample::onStart() {
    if (!ads) return;
    // Registered before initialising, so a callback raised during initialisation already has its
    // listener.
    ads->addListener(this);
    ads->initialize(gameId);
}

void VideoAdsExample::onDestroy() {
    if (ads) ads->removeListener(this);
}

void VideoAdsExample::ShowVideos() {
    if (ads) ads->show();
}

void VideoAdsExample::videoReady(const std::string& /*placement*/) {}

void VideoAdsExample::videoError(const std::string& /*message*/) {}

void VideoAdsExample::videoStarted(const std::string& /*placement*/) {}

void VideoAdsExample::videoFinished(const std::string& /*placement*/, VideoResult result) {
    // Only a video watched to its end earns the continue.
    if (result != VideoResult::Finished) return;
    LevelControl* control = listClock ? listClock->getComponent<LevelControl>() : nullptr;
    // A loss with 12 seconds left keeps them; only a spent clock becomes 5.
    if (control && control->timeGame <= 0) {
        control->timeGame = 5;
        control->SetTime();
    }
    if (!uiControl) return;
    uiControl->fromAds = true;
    uiControl->RestartSave();
}
