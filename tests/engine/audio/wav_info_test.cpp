/*
 * Checks that the length and format of sound files are read from their bytes, for WAV and for Ogg
 * Vorbis. Small helpers build WAV files piece by piece, so that single fields can be made wrong,
 * while the Ogg files come from a real encoder and are then cut or altered. Each is written to a
 * temporary directory and read back. A reader returns either the information or nothing plus a
 * reason, and the tests look for a telling part of that reason.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/wav_info.h"
#include "tools/soundgen/vorbis_file.h"

using namespace eng;

namespace {

// RIFF numbers are stored low byte first: 16000, which is 0x3E80, becomes 80 3E 00 00.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, std::uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
// A nonzero claimed size is written in place of the real one, to make a header that lies. An odd
// body gets a padding byte that the size leaves out: "abc" is written with size 3 but takes 4
// bytes, and a reader must skip all 4 to find the next chunk.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t claimed = 0) {
    std::string s = id;
    put32(s, claimed ? claimed : std::uint32_t(body.size()));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}
// Builds the 16 bytes of a PCM format chunk. Two channels at 8000 Hz and 16 bits give 32000 bytes
// a second and 4 bytes a frame.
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
    // The 4 counts the "WAVE" tag, which belongs to the RIFF body; the "RIFF" tag and the size
    // field itself are not counted.
    put32(s, std::uint32_t(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

}  // namespace

TEST(WavInfo, ReadsTheHeaderOrSaysWhyNot) {
    // 16000 bytes are 8000 frames of one 16-bit channel, so 1 s at 8000 Hz. The stereo case reads
    // the same bytes as 4000 frames, so 0.5 s.
    const std::string oneSecondMono8k = std::string(16000, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        double seconds;
        const char* why;
    };
    // Where the data size claims far more than the file holds, the bytes really there decide: 8000
    // bytes are 4000 mono frames, or 0.5 s.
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
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("clockhop_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "clip.wav").string();
        // The stream is a temporary, so it is closed at the end of this statement and the bytes
        // are in the file before it is read.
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

namespace {

// A real Ogg Vorbis file, made with the same encoder the build uses for the music.
std::string oggOf(int channels, int rate, std::size_t frames) {
    // The encoder takes one list of samples per channel. All channels get the same sine at a
    // quarter of full volume.
    std::vector<std::vector<double>> samples(static_cast<std::size_t>(channels), std::vector<double>(frames));
    for (auto& c : samples)
        for (std::size_t i = 0; i < frames; ++i) c[i] = 0.25 * std::sin(0.05 * double(i));
    return soundgen::encodeOggVorbis(samples, rate, 0.3f, {});
}

struct ClipInfoFixture : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("clockhop_clipinfo_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the full path, so that a call can stand directly as a reader's argument. Writing the
    // same name again replaces the file.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

}  // namespace

TEST_F(ClipInfoFixture, TellsAnOggVorbisFilesLengthToTheFrame) {
    struct Case {
        int channels, rate;
        std::size_t frames;
    };
    // None of these lengths is a multiple of a Vorbis block, whose size is a power of two from 64
    // up, so a length rounded to whole blocks would fail here. A single frame is the shortest
    // sound there can be.
    for (const Case& c : {Case{1, 22050, 16537}, Case{2, 44100, 100000}, Case{2, 48000, 1}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.frames) + " frames");
        std::string why;
        const auto info = readOggVorbisInfo(write("clip.ogg", oggOf(c.channels, c.rate, c.frames)), &why);
        ASSERT_TRUE(info) << why;
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->frames, c.frames);
        EXPECT_NEAR(info->seconds(), double(c.frames) / c.rate, 1e-12);
    }
}

TEST_F(ClipInfoFixture, BelievesOnlyWholePagesWithTheirChecksum) {
    const std::string good = oggOf(2, 44100, 200000);
    // In a very small file the cuts below could reach the headers instead of the sound.
    ASSERT_GT(good.size(), 4096u);
    std::string why;

    // The last page cut short: the length is the last whole page's, a little less than all.
    const auto cut = readOggVorbisInfo(write("cut.ogg", good.substr(0, good.size() - 10)), &why);
    ASSERT_TRUE(cut) << why;
    EXPECT_GT(cut->frames, 0u);
    EXPECT_LT(cut->frames, 200000u);

    // One byte changed in the last page: its checksum fails and the page before tells the length.
    std::string damaged = good;
    // An exclusive or with a nonzero value changes the byte whatever it was.
    damaged[damaged.size() - 5] = char(damaged[damaged.size() - 5] ^ 0x5a);
    const auto fromEarlier = readOggVorbisInfo(write("damaged.ogg", damaged), &why);
    ASSERT_TRUE(fromEarlier) << why;
    EXPECT_LT(fromEarlier->frames, 200000u);

    // A damaged first page, or only the headers: nothing to believe.
    std::string badHead = good;
    // The first page has a 27-byte header and one segment length, so byte 30 lies inside its
    // packet: the page still looks like one, but its checksum no longer fits.
    badHead[30] = char(badHead[30] ^ 0x5a);
    EXPECT_FALSE(readOggVorbisInfo(write("badhead.ogg", badHead), &why));
    EXPECT_NE(why.find("whole Ogg page"), std::string::npos) << why;
    // The first page of a Vorbis file takes 58 bytes, so 40 do not hold even that one whole.
    EXPECT_FALSE(readOggVorbisInfo(write("short.ogg", good.substr(0, 40)), &why));
    EXPECT_FALSE(readOggVorbisInfo(write("text.ogg", "no sound here at all, only words"), &why));
    EXPECT_FALSE(readOggVorbisInfo((dir / "absent.ogg").string(), &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
}

TEST_F(ClipInfoFixture, TellsAWavFromAnOggByItsFirstBytes) {
    std::string why;
    // 32000 bytes at 4 bytes a stereo frame make 8000 frames, which last 1 s.
    const auto wav = readClipInfo(
        write("a.wav", riff(chunk("fmt ", format(2, 8000, 16)) + chunk("data", std::string(32000, '\0')))), &why);
    ASSERT_TRUE(wav) << why;
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->frames, 8000u);
    EXPECT_NEAR(wav->seconds(), 1.0, 1e-12);

    // The name does not decide: an Ogg file named .wav is still read as Ogg.
    const auto ogg = readClipInfo(write("b.wav", oggOf(1, 22050, 22050)), &why);
    ASSERT_TRUE(ogg) << why;
    EXPECT_EQ(ogg->frames, 22050u);

    // A file that begins like neither kind gets the WAV reader's reason, even under an .ogg name.
    EXPECT_FALSE(readClipInfo(write("c.ogg", "RIFX" + std::string(40, '\0')), &why));
    EXPECT_NE(why.find("not a RIFF/WAVE"), std::string::npos) << why;
}
