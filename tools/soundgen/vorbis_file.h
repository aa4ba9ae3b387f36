#pragma once
// Ogg Vorbis in and out, for the music the build makes and the tests that check it.
#include <string>
#include <utility>
#include <vector>

namespace soundgen {

using Comments = std::vector<std::pair<std::string, std::string>>;

// Encodes planar samples (full scale 1.0, every channel the same length) as an Ogg Vorbis
// stream at the given quality (-0.1 .. 1.0). The stream serial is fixed and the encoder draws
// nothing from a clock, so the same samples always give the same bytes. Throws
// std::runtime_error when the encoder refuses the settings.
std::string encodeOggVorbis(const std::vector<std::vector<double>>& channels, int rate, float quality,
                            const Comments& comments);

struct Decoded {
    int rate = 0;
    std::vector<std::vector<float>> channels;  // planar, full scale 1.0
    Comments comments;
    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Decodes a whole file with the same decoder SDL_mixer uses; false and *error when it cannot.
bool decodeOggVorbis(const std::string& path, Decoded& out, std::string* error = nullptr);

}  // namespace soundgen
