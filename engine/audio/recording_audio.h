#pragma once
// A sound backend that plays nothing and remembers what was asked of it: for
// tests and the headless run. It counts every play and volume change but keeps
// only the last kKeptEvents of each, so a run of any length stays the same size.
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "engine/audio/audio_backend.h"

namespace eng {

class RecordingAudio : public AudioBackend {
public:
    struct Play {
        int channel;
        std::string clip;
        bool loop;
        float volume;
        float position;
    };
    struct VolumeChange {
        int channel;
        float volume;
    };

    // How many of the latest plays and volume changes are kept.
    static constexpr std::size_t kKeptEvents = 64;

    // With acceptAllClips every clip name is known; otherwise only added ones.
    explicit RecordingAudio(bool acceptAllClips = true) : acceptAll_(acceptAllClips) {}

    void setAcceptAllClips(bool on) { acceptAll_ = on; }
    // Makes a clip known; with a length in seconds a one-shot play of it ends
    // once advance() has run past its end. Without one it plays until stopped.
    void addClip(const std::string& clip, double lengthSeconds = 0);
    // Lets time pass for every playing channel (not while muted).
    void advance(double seconds);

    // The latest plays and volume changes, oldest first (at most kKeptEvents each).
    const std::deque<Play>& plays() const { return plays_; }
    const std::deque<VolumeChange>& volumeChanges() const { return volumeChanges_; }
    // Every play and volume change since the start or the last clearRecord().
    long long playCount() const { return playCount_; }
    long long volumeChangeCount() const { return volumeChangeCount_; }
    int stopCount() const { return stops_; }
    void clearRecord();

    // The state of one channel as the backend sees it.
    bool channelOpen(int channel) const;
    int openChannelCount() const;
    float channelVolume(int channel) const;
    std::string channelClip(int channel) const;  // the last clip started there
    bool muted() const { return muted_; }

    int openChannel() override;
    void closeChannel(int channel) override;
    bool play(int channel, const std::string& clip, bool loop, float volume, float position) override;
    void stop(int channel) override;
    void setVolume(int channel, float volume) override;
    bool isPlaying(int channel) const override;
    void setMuted(bool muted) override { muted_ = muted; }
    bool hasClip(const std::string& clip) const override;

private:
    struct Channel {
        std::string clip;
        float volume = 1;
        bool loop = false;
        bool playing = false;
        double at = 0;  // seconds into the clip
    };
    bool acceptAll_;
    bool muted_ = false;
    int nextChannel_ = 0;
    int stops_ = 0;
    std::map<int, Channel> channels_;
    std::map<std::string, double> lengths_;
    std::deque<Play> plays_;
    std::deque<VolumeChange> volumeChanges_;
    long long playCount_ = 0;
    long long volumeChangeCount_ = 0;
};

}  // namespace eng
