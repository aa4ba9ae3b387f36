#pragma once
// The rewarded-video service as the game uses it: a listener hears what
// happens, the game initialises the service once with its game id, asks
// whether a video is ready and shows one in the default placement.
// Every answer comes on the game thread, on a frame after the call.
#include <string>

namespace clockhop {

// How a shown video ended. Only Finished earns the reward.
enum class VideoResult { Failed = 0, Skipped = 1, Finished = 2 };

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    // A video can be shown in this placement.
    virtual void videoReady(const std::string& placement) = 0;
    // Something went wrong; the message says what.
    virtual void videoError(const std::string& message) = 0;
    // A video began to play in this placement.
    virtual void videoStarted(const std::string& placement) = 0;
    // Once for every show request, with how it ended.
    virtual void videoFinished(const std::string& placement, VideoResult result) = 0;
};

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;

    // The listener is not owned; it stays registered until it is removed.
    virtual void addListener(RewardedVideoListener* listener) = 0;
    virtual void removeListener(RewardedVideoListener* listener) = 0;
    virtual void initialize(const std::string& gameId) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Ready in the default placement.
    bool isReady() const { return isReady(defaultPlacement()); }
    virtual std::string defaultPlacement() const = 0;
    // Shows a video in the default placement, with no options.
    virtual void show() = 0;
};

}  // namespace clockhop
