#pragma once
// The sound backend on SDL2_mixer: one mixer channel per sound source, clips
// loaded from <soundDir>/<name>.wav, or <soundDir>/<name>.ogg (Ogg Vorbis) when
// there is no WAV of that name. A WAV is decoded once, at the mixer's rate; an
// Ogg clip stays compressed and streams through the mixer's one music stream, so
// one Ogg clip plays at a time (starting another stops the first, on whichever
// channel it played).
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace eng {

class SdlAudio : public AudioBackend {
public:
    // Opens the audio device. When there is none (no sound card, a server
    // that refuses, SDL_AUDIODRIVER naming nothing usable) it falls back to
    // SDL's silent driver, and failing that to keeping time without a mixer:
    // the game runs the same, only unheard. Never fails.
    explicit SdlAudio(std::string soundDir, std::function<void(const std::string&)> onWarning = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // True when nothing reaches a speaker (silent driver or no mixer at all).
    bool silent() const;
    // True when SDL_mixer runs, on a real or the silent driver.
    bool mixing() const;
    // Which driver plays, or why there is none.
    const std::string& status() const;
    int clipCount() const;  // clips read so far (each is read when first played)
    // The process ends next: every sound stops now, and the device is left for the end of the
    // process to close. Closing it makes SDL's audio thread play out its buffer twice over
    // first (some 50 ms of silence nobody hears) while the game waits; afterwards the
    // destructor only frees the clips.
    void leaveDeviceForExit();

    int openChannel() override;
    void closeChannel(int channel) override;
    bool play(int channel, const std::string& clip, bool loop, float volume, float position) override;
    void stop(int channel) override;
    void setVolume(int channel, float volume) override;
    bool isPlaying(int channel) const override;
    void setMuted(bool muted) override;
    bool hasClip(const std::string& clip) const override;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace eng
