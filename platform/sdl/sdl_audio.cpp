#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/audio/wav_info.h"
#include "engine/core/math.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int mixerVolume(float v) { return int(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

// A clip is <name>.wav, or <name>.ogg when there is no WAV of that name: the short effects stay
// WAV and are decoded once, at the mixer's rate, when loaded; the long music loop comes compressed
// and stays so, decoded as it plays through the mixer's one music stream.
constexpr std::array<const char*, 2> kClipExtensions = {".wav", ".ogg"};

std::string clipPath(const std::string& dir, const std::string& name) {
    std::error_code ec;
    for (const char* ext : kClipExtensions) {
        std::string path = dir;
        path += '/';
        path += name;
        path += ext;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return dir + "/" + name + kClipExtensions[0];
}

// An Ogg Vorbis clip streams; a WAV is decoded whole.
bool streamed(const std::string& path) { return std::filesystem::path(path).extension() == ".ogg"; }

}  // namespace

struct SdlAudio::State {
    std::string soundDir;
    std::function<void(const std::string&)> warnSink;
    bool mixer = false;
    bool silentDriver = false;
    bool leftForExit = false;  // the device stays open until the process ends
    std::string status;
    int frameBytes = 4, frequency = 44100;
    bool muted = false;
    Clock::time_point mutedSince{};

    struct Clip {
        Mix_Chunk* chunk = nullptr;  // with a mixer: a WAV's samples
        Mix_Music* music = nullptr;  // with a mixer: an Ogg Vorbis stream
        double seconds = 0;          // without one; a stream's length with one
    };
    std::map<std::string, Clip> clips;
    std::set<std::string> missing;

    struct Channel {
        bool open = false;
        Mix_Chunk* tail = nullptr;  // the rest of a clip started part-way in
        // Kept without a mixer, to answer isPlaying like a mixer would.
        bool playing = false, loop = false;
        double remaining = 0;
        Clock::time_point started{};
    };
    std::vector<Channel> channels;
    // The channel that plays the music stream (there is one), or -1.
    int musicChannel = -1;

    void warn(const std::string& line) {
        if (warnSink)
            warnSink(line);
        else
            std::fprintf(stderr, "warning: %s\n", line.c_str());
    }

    bool valid(int channel) const {
        return channel >= 0 && std::size_t(channel) < channels.size() && channels[std::size_t(channel)].open;
    }

    // Stops the music stream when this channel plays it.
    void dropMusic(int channel) {
        if (channel != musicChannel) return;
        Mix_HaltMusic();
        musicChannel = -1;
    }

    void dropTail(int channel) {
        Channel& c = channels[std::size_t(channel)];
        if (c.tail) {
            Mix_HaltChannel(channel);
            Mix_FreeChunk(c.tail);  // a view into the clip's samples: only the header is freed
            c.tail = nullptr;
        }
    }

    const Clip* load(const std::string& name) {
        if (auto it = clips.find(name); it != clips.end()) return &it->second;
        if (name.empty() || missing.count(name)) return nullptr;
        const std::string path = clipPath(soundDir, name);
        Clip clip;
        if (mixer && streamed(path)) {
            clip.music = Mix_LoadMUS(path.c_str());
            if (!clip.music) {
                missing.insert(name);
                warn("cannot load sound " + path + ": " + Mix_GetError());
                return nullptr;
            }
            clip.seconds = Mix_MusicDuration(clip.music);
        } else if (mixer) {
            clip.chunk = Mix_LoadWAV(path.c_str());
            if (!clip.chunk) {
                missing.insert(name);
                warn("cannot load sound " + path + ": " + Mix_GetError());
                return nullptr;
            }
        } else {
            std::string why;
            auto info = readClipInfo(path, &why);
            if (!info) {
                missing.insert(name);
                warn("cannot load sound " + why);
                return nullptr;
            }
            clip.seconds = info->seconds();
        }
        return &clips.emplace(name, clip).first->second;
    }
};

SdlAudio::SdlAudio(std::string soundDir, std::function<void(const std::string&)> onWarning)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.soundDir = std::move(soundDir);
    s.warnSink = std::move(onWarning);

    if (openDevice()) {
        s.mixer = true;
    } else {
        std::string why = SDL_GetError();
        // SDL never picks its silent driver by itself; ask for it over any
        // SDL_AUDIODRIVER setting, then give the setting back.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        s.mixer = openDevice();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        s.status = "no audio device (" + why + ")";
        if (!s.mixer) s.status += ", no silent driver either (" + std::string(SDL_GetError()) + ")";
    }
    if (s.mixer) {
        const char* driver = SDL_GetCurrentAudioDriver();
        std::string name = driver ? driver : "unknown";
        s.silentDriver = name == "dummy" || name == "disk";
        int channels = 2;
        Uint16 format = AUDIO_S16SYS;
        Mix_QuerySpec(&s.frequency, &format, &channels);
        s.frameBytes = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels);
        if (s.status.empty())
            s.status = name + ", " + std::to_string(s.frequency) + " Hz";
        else
            s.status += "; sounds go to the silent driver";
    } else {
        s.status += "; sounds are kept in time but unheard";
    }

    // A clip is read when first played: a short effect from the disk cache decodes in well under a
    // millisecond, and only what a session plays takes memory.
    std::error_code ec;
    if (!std::filesystem::is_directory(s.soundDir, ec)) s.warn("no sound folder at " + s.soundDir);
}

SdlAudio::~SdlAudio() {
    State& s = *s_;
    if (!s.mixer) return;
    // Halted, no clip is touched by the audio thread again: they can go whether it runs on or not.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (std::size_t i = 0; i < s.channels.size(); ++i) s.dropTail(int(i));
    for (auto& [name, clip] : s.clips) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
    }
    if (s.leftForExit) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::leaveDeviceForExit() {
    State& s = *s_;
    if (!s.mixer) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    s.leftForExit = true;
}

bool SdlAudio::silent() const { return s_->silentDriver || !s_->mixer; }
bool SdlAudio::mixing() const { return s_->mixer; }
const std::string& SdlAudio::status() const { return s_->status; }
int SdlAudio::clipCount() const { return int(s_->clips.size()); }

int SdlAudio::openChannel() {
    State& s = *s_;
    std::size_t id = 0;
    while (id < s.channels.size() && s.channels[id].open) ++id;
    if (id == s.channels.size()) s.channels.emplace_back();
    s.channels[id] = State::Channel{};
    s.channels[id].open = true;
    if (s.mixer && int(id) >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(int(id / 8 + 1) * 8);
    return int(id);
}

void SdlAudio::closeChannel(int channel) {
    State& s = *s_;
    if (!s.valid(channel)) return;
    if (s.mixer) {
        Mix_HaltChannel(channel);
        s.dropTail(channel);
        s.dropMusic(channel);
    }
    s.channels[std::size_t(channel)] = State::Channel{};
}

bool SdlAudio::play(int channel, const std::string& clip, bool loop, float volume, float position) {
    State& s = *s_;
    if (!s.valid(channel)) return false;
    const State::Clip* c = s.load(clip);
    if (!c) return false;
    State::Channel& ch = s.channels[std::size_t(channel)];
    if (position < 0) position = 0;

    if (!s.mixer) {
        ch.loop = loop;
        ch.remaining = c->seconds - position;
        ch.playing = loop || ch.remaining > 0;
        ch.started = s.muted ? s.mutedSince : Clock::now();
        return true;
    }

    Mix_HaltChannel(channel);
    s.dropTail(channel);
    s.dropMusic(channel);
    if (c->music) {
        // Started past its end: nothing left to hear. A loop started part-way in comes round
        // again from its beginning.
        if (c->seconds > 0 && position >= c->seconds) return true;
        Mix_VolumeMusic(mixerVolume(volume));
        if (Mix_PlayMusic(c->music, loop ? -1 : 1) != 0) {
            s.warn("cannot play sound " + clip + ": " + Mix_GetError());
            return false;
        }
        s.musicChannel = channel;
        if (position > 0 && Mix_SetMusicPosition(double(position)) != 0)
            s.warn("cannot start sound " + clip + " part-way in: " + Mix_GetError());
        if (s.muted) Mix_PauseMusic();
        return true;
    }
    Mix_Chunk* chunk = c->chunk;
    if (position > 0) {
        Uint32 offset = Uint32(double(position) * s.frequency) * Uint32(s.frameBytes);
        if (offset >= chunk->alen) return true;  // started past its end: nothing left to hear
        // A loop started part-way in repeats from that point.
        ch.tail = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
        if (ch.tail) chunk = ch.tail;
    }
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        s.warn("cannot play sound " + clip + ": " + Mix_GetError());
        return false;
    }
    if (s.muted) Mix_Pause(channel);
    return true;
}

void SdlAudio::stop(int channel) {
    State& s = *s_;
    if (!s.valid(channel)) return;
    s.channels[std::size_t(channel)].playing = false;
    if (s.mixer) {
        Mix_HaltChannel(channel);
        s.dropMusic(channel);
    }
}

void SdlAudio::setVolume(int channel, float volume) {
    if (!s_->valid(channel) || !s_->mixer) return;
    if (channel == s_->musicChannel)
        Mix_VolumeMusic(mixerVolume(volume));
    else
        Mix_Volume(channel, mixerVolume(volume));
}

bool SdlAudio::isPlaying(int channel) const {
    const State& s = *s_;
    if (!s.valid(channel)) return false;
    if (s.mixer) return channel == s.musicChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(channel) != 0;
    const State::Channel& ch = s.channels[std::size_t(channel)];
    if (!ch.playing || ch.loop) return ch.playing;
    auto now = s.muted ? s.mutedSince : Clock::now();
    return std::chrono::duration<double>(now - ch.started).count() < ch.remaining;
}

void SdlAudio::setMuted(bool muted) {
    State& s = *s_;
    if (muted == s.muted) return;
    s.muted = muted;
    if (s.mixer) {
        if (muted) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
        return;
    }
    // Without a mixer, time spent muted does not count towards a clip's end.
    if (muted) {
        s.mutedSince = Clock::now();
    } else {
        auto paused = Clock::now() - s.mutedSince;
        for (auto& ch : s.channels) ch.started += paused;
    }
}

bool SdlAudio::hasClip(const std::string& clip) const {
    if (s_->clips.count(clip)) return true;
    std::error_code ec;
    return !clip.empty() && !s_->missing.count(clip) &&
           std::filesystem::is_regular_file(clipPath(s_->soundDir, clip), ec);
}

}  // namespace eng
