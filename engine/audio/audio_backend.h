#pragma once
// What the engine needs of a sound device. Each audio source gets a channel of
// its own; a clip is a sound by name (the file name without extension).
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int openChannel() = 0;
    virtual void closeChannel(int channel) = 0;
    // Starts clip on the channel from position seconds, cutting off what played there.
    virtual bool play(int channel, const std::string& clip, bool loop, float volume, float position) = 0;
    virtual void stop(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual bool isPlaying(int channel) const = 0;
    // Silences everything (focus lost) and restores it.
    virtual void setMuted(bool muted) = 0;
    virtual bool hasClip(const std::string& clip) const = 0;
};

}  // namespace eng
