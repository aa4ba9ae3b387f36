#pragma once
// A sound on a scene object: one clip, its volume, looping and where it starts.
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/scene.h"

namespace eng {

// Each source owns one channel of the world's AudioBackend service, opened when
// the component is created and closed when it is destroyed. A new play cuts
// off the one before; a volume of 0 keeps the clip running silently (the music
// switch relies on that). Disabling the component, or deactivating its object,
// stops it. Without a backend the source only keeps its own state, so game code
// and tests see the same answers.
class SoundSource : public Component {
public:
    SoundSource() = default;
    explicit SoundSource(std::string clip, float volume = 1, bool loop = false);
    ~SoundSource() override;

    const std::string& clip() const { return clip_; }
    void setClip(std::string clip) { clip_ = std::move(clip); }  // heard from the next play
    float volume() const { return volume_; }
    void setVolume(float volume);  // 0..1, applied at once
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }  // applies from the next play
    // Seconds into the clip where the next play starts.
    float playPosition() const { return position_; }
    void setPlayPosition(float seconds) { position_ = seconds < 0 ? 0 : seconds; }
    // Starts playing each time the component is enabled, the first time included.
    bool playOnEnable = false;

    void play();
    void stop();
    bool isPlaying() const;
    // How many plays were asked for while the source could play.
    int playCount() const { return playCount_; }
    // The backend channel, or -1 when there is none.
    int channel() const { return channel_; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    bool wantsFrames() const override { return false; }

private:
    AudioBackend* backend();
    void closeChannel();

    std::string clip_;
    float volume_ = 1;
    bool loop_ = false;
    float position_ = 0;
    bool playing_ = false;  // the state kept when no backend answers
    int playCount_ = 0;
    int channel_ = -1;
    AudioBackend* channelOwner_ = nullptr;
    std::string warnedClip_;
    bool warnedNoClip_ = false;
};

}  // namespace eng
