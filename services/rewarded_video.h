#pragma once
// The rewarded-video service as the screens ask it: is a video ready to show.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual bool isInitialized() const = 0;
    virtual bool isReady() const = 0;
};
