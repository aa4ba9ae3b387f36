#pragma once
// The rewarded video on this machine: a short break the game draws itself.
// Nothing goes over the network, nothing is tracked and nothing is written.
//
// initialize(): initialised on the next frame, ready on the frame after.
// show(): on the next frame the break begins (started), game time stands
// still, and it ends Finished when it has run its length, Skipped when the
// player takes the skip control, or Failed at once when it cannot show.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "services/rewarded_video.h"

namespace clockhop {

// The settings of data/config/video_break.json.
struct VideoBreakSettings {
    std::string placement = "rewardedVideo";  // the default placement's name
    float lengthSeconds = 5;                  // how long the break runs
    float skipAfterSeconds = 2;               // when the skip control appears
    bool available = true;                    // false: never ready, every show fails
};

// Reads the settings from their JSON text. Every member must be there, of its
// kind and in range; anything else is an error that names the fault, and
// `out` is left as it was.
bool loadVideoBreakSettings(const std::string& text, VideoBreakSettings& out, std::string* error);

// What the break looks like; the screens draw it, the service drives it.
class VideoBreakDisplay {
public:
    virtual ~VideoBreakDisplay() = default;
    // The break begins: cover the screen, the skip control hidden.
    virtual void breakBegan(float lengthSeconds) = 0;
    // Every frame while it runs: real seconds since it began, seconds left,
    // and whether the skip control is offered.
    virtual void breakProgress(float elapsed, float secondsLeft, bool canSkip) = 0;
    // The break is over, however it ended.
    virtual void breakEnded() = 0;
};

class LocalVideoBreak : public eng::Component, public RewardedVideo {
public:
    VideoBreakSettings settings;
    VideoBreakDisplay* view = nullptr;  // set where the scene is built; may stay unset

    void addListener(RewardedVideoListener* listener) override;
    void removeListener(RewardedVideoListener* listener) override;
    void initialize(const std::string& gameId) override;
    bool isInitialized() const override;
    using RewardedVideo::isReady;
    bool isReady(const std::string& placement) const override;
    std::string defaultPlacement() const override { return settings.placement; }
    void show() override;

    // The skip control: a running break ends as skipped on the next frame,
    // once the skip control is offered. Earlier it does nothing.
    void skip();

    bool showing() const { return phase_ == Phase::Showing; }
    bool canSkip() const { return showing() && elapsed_ >= settings.skipAfterSeconds; }
    float elapsed() const { return elapsed_; }
    float secondsLeft() const;
    const std::string& gameId() const { return gameId_; }

    void onFrame(float dt) override;
    // A break cut short by the service going away gives the game its time back.
    void onDisable() override;

private:
    enum class Phase { Idle, Loading, Ready, Unavailable, Showing };

    void advanceBreak(std::uint64_t frame);
    void beginBreak(std::uint64_t frame);
    void endBreak(std::uint64_t frame, VideoResult result);
    void failShow(const std::string& message);
    // Listeners may add or remove listeners from inside a callback.
    template <class Fn>
    void tell(Fn fn);

    Phase phase_ = Phase::Idle;
    std::uint64_t phaseFrame_ = 0;  // the frame the phase was entered
    std::string gameId_;
    bool initRequested_ = false;
    std::uint64_t initFrame_ = 0;
    std::vector<std::uint64_t> showRequests_;  // the frame of each show() not yet answered
    int abortedBreaks_ = 0;                    // breaks cut short whose listeners have not heard yet
    bool skipRequested_ = false;
    std::uint64_t skipFrame_ = 0;
    std::uint64_t breakFrame_ = 0;  // the frame the running break began
    float elapsed_ = 0;
    float savedTimeScale_ = 1;
    std::vector<RewardedVideoListener*> listeners_;
};

}  // namespace clockhop
