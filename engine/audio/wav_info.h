#pragma once
// Reads what a sound file says about itself, without decoding the samples: a WAV file from its
// header, an Ogg Vorbis file from its first and last pages.
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
    double seconds() const {
        const int bytesPerSample = bitsPerSample / 8;
        double bytesPerSecond = double(sampleRate) * channels * bytesPerSample;
        return bytesPerSecond > 0 ? dataBytes / bytesPerSecond : 0;
    }
};

// nullopt when the file cannot be read or is not a RIFF/WAVE file with a
// format and a data chunk; *error (when given) says why.
std::optional<WavInfo> readWavInfo(const std::string& path, std::string* error = nullptr);

struct ClipInfo {
    int channels = 0;
    int sampleRate = 0;
    std::uint64_t frames = 0;
    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0; }
};

// An Ogg Vorbis file: channels and rate from its identification header, the length from the
// position of its last page. Pages whose checksum fails are not believed. nullopt and *error
// when the file is no Ogg Vorbis or its end is missing.
std::optional<ClipInfo> readOggVorbisInfo(const std::string& path, std::string* error = nullptr);

// Either kind, told apart by the file's first bytes.
std::optional<ClipInfo> readClipInfo(const std::string& path, std::string* error = nullptr);

}  // namespace eng
