/*
 * Turns a video watched to its end into a resumed level. ShowVideos only asks the service to show
 * one; the reward waits for videoFinished, which tops up the clock before the navigator resumes
 * play.
 */
#include "screens/pause/video_continue.h"

#include "gameplay/level_control.h"

namespace clockhop {

void VideoContinue::onStart() {
    if (!ads) return;
    ads->addListener(this);
    ads->initialize(gameId);
}

void VideoContinue::onDestroy() {
    if (ads) ads->removeListener(this);
}

void VideoContinue::ShowVideos() {
    if (ads) ads->show();
}

void VideoContinue::videoReady(const std::string& /*placement*/) {}

void VideoContinue::videoError(const std::string& /*message*/) {}

void VideoContinue::videoStarted(const std::string& /*placement*/) {}

void VideoContinue::videoFinished(const std::string& /*placement*/, VideoResult result) {
    // Only a video watched to its end earns the continue.
    if (result != VideoResult::Finished) return;
    LevelControl* control = listClock ? listClock->getComponent<LevelControl>() : nullptr;
    // Only a clock that has run out is set to 5; a level lost with 12 left keeps its 12.
    if (control && control->timeGame <= 0) {
        control->timeGame = 5;
        control->SetTime();
    }
    if (navigator) navigator->continueAfterVideo();
}

}  // namespace clockhop
