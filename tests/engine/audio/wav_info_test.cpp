#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/wav_info.h"

using namespace eng;

namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, std::uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
std::string chunk(const std::string& id, const std::string& body, std::uint32_t claimed = 0) {
    std::string s = id;
    put32(s, claimed ? claimed : std::uint32_t(body.size()));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}
std::string format(int channels, int rate, int bits) {
    std::string f;
    put16(f, 1);
    put16(f, std::uint16_t(channels));
    put32(f, std::uint32_t(rate));
    put32(f, std::uint32_t(rate * channels * bits / 8));
    put16(f, std::uint16_t(channels * bits / 8));
    put16(f, std::uint16_t(bits));
    return f;
}
std::string riff(const std::string& chunks) {
    std::string s = "RIFF";
    put32(s, std::uint32_t(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

}  // namespace

TEST(WavInfo, ReadsTheHeaderOrSaysWhyNot) {
    const std::string oneSecondMono8k = std::string(16000, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        double seconds;
        const char* why;
    };
    const Case cases[] = {
        {"plain", riff(chunk("fmt ", format(1, 8000, 16)) + chunk("data", oneSecondMono8k)), true, 1.0, ""},
        {"stereo with a chunk of odd size before the data",
         riff(chunk("fmt ", format(2, 8000, 16)) + chunk("LIST", "abc") + chunk("data", oneSecondMono8k)), true, 0.5,
         ""},
        {"data size larger than the file",
         riff(chunk("fmt ", format(1, 8000, 16)) + chunk("data", std::string(8000, '\0'), 0xffffff00u)), true, 0.5, ""},
        {"not a wave", "RIFX" + std::string(40, '\0'), false, 0, "not a RIFF/WAVE"},
        {"too short", "RIFF", false, 0, "too short"},
        {"data before format", riff(chunk("data", oneSecondMono8k) + chunk("fmt ", format(1, 8000, 16))), false, 0,
         "before its format"},
        {"no data", riff(chunk("fmt ", format(1, 8000, 16))), false, 0, "no data"},
        {"zero channels", riff(chunk("fmt ", format(0, 8000, 16)) + chunk("data", oneSecondMono8k)), false, 0,
         "unusable"},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("clockhop_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "clip.wav").string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::string why;
        auto info = readWavInfo(path, &why);
        ASSERT_EQ(info.has_value(), c.ok) << why;
        if (c.ok)
            EXPECT_NEAR(info->seconds(), c.seconds, 1e-9);
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(readWavInfo((dir / "absent.wav").string(), &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos);
    std::filesystem::remove_all(dir);
}
