#include "engine/audio/wav_info.h"

#include <fstream>

namespace eng {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::optional<WavInfo> fail(std::string* error, const std::string& path, const char* why) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
}

}  // namespace

std::optional<WavInfo> readWavInfo(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, path, "cannot be opened");
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12)) return fail(error, path, "is too short for a WAV header");
    if (std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
        return fail(error, path, "is not a RIFF/WAVE file");

    WavInfo info;
    bool haveFormat = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        std::uint32_t size = le32(chunk + 4);
        if (id == "fmt ") {
            if (size < 16) return fail(error, path, "has a format chunk that is too short");
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return fail(error, path, "ends inside its format chunk");
            info.channels = le16(fmt + 2);
            info.sampleRate = int(le32(fmt + 4));
            info.bitsPerSample = le16(fmt + 14);
            haveFormat = true;
            in.seekg(std::streamoff(size) - 16 + std::streamoff(size & 1), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return fail(error, path, "has its data before its format");
            // A header written before the samples were known may claim more than the file holds.
            std::streamoff at = in.tellg();
            in.seekg(0, std::ios::end);
            std::streamoff left = in.tellg() - at;
            info.dataBytes = std::streamoff(size) > left ? std::uint32_t(left) : size;
            if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0)
                return fail(error, path, "has an unusable format");
            return info;
        } else {
            // Chunks are padded to an even size.
            in.seekg(std::streamoff(size) + (size & 1), std::ios::cur);
        }
    }
    return fail(error, path, haveFormat ? "has no data chunk" : "has no format chunk");
}

}  // namespace eng
