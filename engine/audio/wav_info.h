#pragma once
// Reads what a WAV file's header says about it, without decoding the samples.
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
        double bytesPerSecond = double(sampleRate) * channels * (bitsPerSample / 8);
        return bytesPerSecond > 0 ? dataBytes / bytesPerSecond : 0;
    }
};

// nullopt when the file cannot be read or is not a RIFF/WAVE file with a
// format and a data chunk; *error (when given) says why.
std::optional<WavInfo> readWavInfo(const std::string& path, std::string* error = nullptr);

}  // namespace eng
