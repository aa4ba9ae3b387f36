// Checks the sounds the build synthesised into <build>/sound/: the format the game loads, a
// sensible length, audible without clipping, no click at either end, a common loudness for the
// effects, pitch moving the way each jingle should, and a music loop that joins up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// ---------------------------------------------------------------------------------------------
// A small WAV reader: integer PCM, any chunk order, unknown chunks skipped.

struct Wav {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::vector<double>> samples;  // per channel, full scale = 1.0
    std::size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool readWav(const fs::path& path, Wav& wav, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return why = "cannot open " + path.string(), false;
    const std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return why = "not a RIFF/WAVE file", false;
    if (le(b, 4, 4) + 8 != b.size()) return why = "RIFF size does not match the file size", false;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > b.size()) return why = "chunk '" + id + "' runs past the end", false;
        if (id == "fmt ") {
            if (size < 16) return why = "fmt chunk too short", false;
            wav.format = static_cast<int>(le(b, body, 2));
            wav.channels = static_cast<int>(le(b, body + 2, 2));
            wav.rate = static_cast<int>(le(b, body + 4, 4));
            const std::uint32_t byteRate = le(b, body + 8, 4);
            const int blockAlign = static_cast<int>(le(b, body + 12, 2));
            wav.bits = static_cast<int>(le(b, body + 14, 2));
            if (wav.format != 1 || wav.bits != 16) return why = "not 16-bit integer PCM", false;
            if (wav.channels < 1 || blockAlign != wav.channels * 2 ||
                byteRate != static_cast<std::uint32_t>(wav.rate * blockAlign))
                return why = "inconsistent fmt chunk", false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return why = "data chunk before fmt chunk", false;
            const std::size_t block = static_cast<std::size_t>(wav.channels) * 2;
            if (size % block != 0) return why = "data is not whole frames", false;
            wav.samples.assign(static_cast<std::size_t>(wav.channels), {});
            for (std::size_t i = 0; i < size; i += 2) {
                const auto v = static_cast<std::int16_t>(le(b, body + i, 2));
                wav.samples[(i / 2) % static_cast<std::size_t>(wav.channels)].push_back(v / 32768.0);
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return why = "no data chunk", false;
}

fs::path soundDir() { return fs::path(CLOCKHOP_RUNTIME_DIR) / "sound"; }

// Each file is read once for the whole run.
const Wav& sound(const std::string& name) {
    static std::map<std::string, Wav> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    Wav wav;
    std::string why;
    if (!readWav(soundDir() / (name + ".wav"), wav, why)) {
        ADD_FAILURE() << name << ".wav: " << why;
        wav.samples.clear();
    }
    return loaded.emplace(name, std::move(wav)).first->second;
}

// ---------------------------------------------------------------------------------------------
// Measures

double rms(const std::vector<double>& s, std::size_t from = 0, std::size_t count = SIZE_MAX) {
    const std::size_t end = std::min(s.size(), count == SIZE_MAX ? s.size() : from + count);
    if (end <= from) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < end; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(end - from));
}

double peak(const std::vector<double>& s, std::size_t from = 0, std::size_t count = SIZE_MAX) {
    const std::size_t end = std::min(s.size(), count == SIZE_MAX ? s.size() : from + count);
    double p = 0.0;
    for (std::size_t i = from; i < end; ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// Loudness of a short sound: RMS over the 10 ms windows within 20 dB of the loudest window, so a
// quick pop and a jingle with a long quiet tail can be compared.
double gatedLoudnessDb(const std::vector<double>& s) {
    const std::size_t window = kRate / 100;
    std::vector<double> power;
    for (std::size_t at = 0; at + window <= s.size(); at += window) power.push_back(std::pow(rms(s, at, window), 2));
    if (power.empty()) return -200.0;
    const double gate = *std::max_element(power.begin(), power.end()) * 0.01;
    double sum = 0.0;
    int used = 0;
    for (double p : power)
        if (p >= gate) sum += p, ++used;
    return 10.0 * std::log10(sum / used);
}

// The strongest frequency between 100 Hz and 6 kHz in a Hann-windowed stretch starting at
// `seconds`, found by scanning with the Goertzel recurrence.
double dominantHz(const std::vector<double>& s, double seconds) {
    constexpr std::size_t kWindow = 2048;
    const auto from = static_cast<std::size_t>(seconds * kRate);
    if (from + kWindow > s.size()) return 0.0;
    std::vector<double> x(kWindow);
    for (std::size_t i = 0; i < kWindow; ++i)
        x[i] = s[from + i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kWindow - 1)));
    double bestHz = 0.0, bestPower = -1.0;
    for (double f = 100.0; f <= 6000.0; f += 2.0) {
        const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * f / kRate);
        double s1 = 0.0, s2 = 0.0;
        for (double v : x) {
            const double s0 = v + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) bestPower = power, bestHz = f;
    }
    return bestHz;
}

// ---------------------------------------------------------------------------------------------
// Every sound

struct Expected {
    const char* name;
    int channels;
    double minSeconds, maxSeconds;
};

const Expected kEffects[] = {
    {"shot", 1, 0.15, 0.6},   {"hit", 1, 0.1, 0.5},     {"win", 1, 1.2, 2.5},   {"gameover", 1, 1.2, 2.5},
    {"click", 1, 0.02, 0.15}, {"star1", 1, 0.3, 1.5},   {"star2", 1, 0.3, 1.5}, {"star3", 1, 0.3, 1.5},
    {"page", 1, 0.2, 0.8},    {"upgrade", 1, 0.4, 2.0}, {"burst", 1, 0.1, 0.6},
};
const Expected kMusic = {"music", 2, 30.0, 60.0};

std::vector<Expected> everySound() {
    std::vector<Expected> all(std::begin(kEffects), std::end(kEffects));
    all.push_back(kMusic);
    return all;
}

std::string caseName(const testing::TestParamInfo<Expected>& info) { return info.param.name; }

class EverySound : public testing::TestWithParam<Expected> {};

TEST_P(EverySound, HasTheGameFormatAndASensibleLength) {
    const Expected& e = GetParam();
    const Wav& wav = sound(e.name);
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.channels, e.channels);
    EXPECT_GE(wav.seconds(), e.minSeconds);
    EXPECT_LE(wav.seconds(), e.maxSeconds);
}

TEST_P(EverySound, IsAudibleUnclippedAndCentred) {
    const Wav& wav = sound(GetParam().name);
    ASSERT_FALSE(wav.samples.empty());
    for (std::size_t ch = 0; ch < wav.samples.size(); ++ch) {
        const auto& s = wav.samples[ch];
        SCOPED_TRACE("channel " + std::to_string(ch));
        EXPECT_GT(toDb(rms(s)), -40.0);
        // -1 dBFS of headroom; a sample at full scale would fail this too.
        EXPECT_LT(toDb(peak(s)), -1.0);
        double sum = 0.0;
        for (double x : s) sum += x;
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), fromDb(-50.0)) << "steady offset";
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, EverySound, testing::ValuesIn(everySound()), caseName);

// ---------------------------------------------------------------------------------------------
// Effects

class Effect : public testing::TestWithParam<Expected> {};

TEST_P(Effect, StartsAndEndsInSilence) {
    const auto& s = sound(GetParam().name).samples;
    ASSERT_FALSE(s.empty());
    const auto& x = s[0];
    const std::size_t fiveMs = kRate / 200;
    ASSERT_GT(x.size(), 2 * fiveMs);
    EXPECT_LT(std::abs(x.front()), fromDb(-50.0));
    EXPECT_LT(peak(x, 0, 5), fromDb(-20.0)) << "the sound jumps in";
    EXPECT_LT(std::abs(x.back()), fromDb(-50.0));
    EXPECT_LT(peak(x, x.size() - fiveMs), fromDb(-30.0)) << "the sound is cut off";
}

INSTANTIATE_TEST_SUITE_P(Sounds, Effect, testing::ValuesIn(kEffects), caseName);

TEST(Effects, ShareOneLoudness) {
    double quietest = 0.0, loudest = -200.0;
    std::string quietName, loudName;
    for (const Expected& e : kEffects) {
        const auto& s = sound(e.name).samples;
        ASSERT_FALSE(s.empty()) << e.name;
        const double db = gatedLoudnessDb(s[0]);
        if (db < quietest) quietest = db, quietName = e.name;
        if (db > loudest) loudest = db, loudName = e.name;
    }
    EXPECT_LE(loudest - quietest, 4.0) << loudName << " at " << loudest << " dB against " << quietName << " at "
                                       << quietest << " dB";
}

// Pitch goes the way each phrase is meant to: up for a win, down for a loss.
TEST(Effects, PhrasesMoveInTheirDirection) {
    struct Motion {
        const char* name;
        double earlySeconds, lateSeconds;
        bool rises;
    };
    for (const Motion& m : {Motion{"win", 0.01, 1.0, true}, Motion{"gameover", 0.01, 1.1, false}}) {
        const auto& s = sound(m.name).samples;
        ASSERT_FALSE(s.empty()) << m.name;
        const double early = dominantHz(s[0], m.earlySeconds), late = dominantHz(s[0], m.lateSeconds);
        ASSERT_GT(early, 0.0) << m.name;
        ASSERT_GT(late, 0.0) << m.name;
        // At least a whole tone of movement.
        if (m.rises)
            EXPECT_GT(late / early, 1.12) << m.name << ": " << early << " Hz then " << late << " Hz";
        else
            EXPECT_LT(late / early, 1.0 / 1.12) << m.name << ": " << early << " Hz then " << late << " Hz";
    }
}

TEST(Effects, EachStarChimesHigherThanTheLast) {
    double previous = 0.0;
    for (const char* name : {"star1", "star2", "star3"}) {
        const auto& s = sound(name).samples;
        ASSERT_FALSE(s.empty()) << name;
        const double hz = dominantHz(s[0], 0.2);
        // At least a semitone above the star before.
        EXPECT_GT(hz, previous * 1.05) << name << " at " << hz << " Hz after " << previous << " Hz";
        previous = hz;
    }
}

// ---------------------------------------------------------------------------------------------
// Music

TEST(Music, SitsQuietlyUnderTheEffects) {
    const auto& s = sound("music").samples;
    ASSERT_EQ(s.size(), 2u);
    const double db = toDb(std::sqrt(0.5 * (std::pow(rms(s[0]), 2) + std::pow(rms(s[1]), 2))));
    EXPECT_GE(db, -18.0);
    EXPECT_LE(db, -14.0);
    for (const Expected& e : kEffects) EXPECT_LT(db, gatedLoudnessDb(sound(e.name).samples.at(0))) << e.name;
}

TEST(Music, IsRealStereoAndBalanced) {
    const auto& s = sound("music").samples;
    ASSERT_EQ(s.size(), 2u);
    std::vector<double> side(s[0].size());
    for (std::size_t i = 0; i < side.size(); ++i) side[i] = s[0][i] - s[1][i];
    EXPECT_GT(toDb(rms(side)) - toDb(rms(s[0])), -30.0) << "left and right are the same";
    EXPECT_LT(std::abs(toDb(rms(s[0])) - toDb(rms(s[1]))), 1.5) << "the loop leans to one side";
}

// The end must flow into the start as smoothly as the music flows through the 10 ms leading up
// to it: no step, and no sudden bend, which is what a part that stops or starts at the join
// leaves behind even when the two samples happen to be close.
TEST(Music, LoopJoinsWithoutAClick) {
    const auto& channels = sound("music").samples;
    ASSERT_EQ(channels.size(), 2u);
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        const auto& x = channels[ch];
        const long n = static_cast<long>(x.size());
        const long lead = kRate / 100;
        ASSERT_GT(n, 4 * lead);
        auto at = [&](long i) { return x[static_cast<std::size_t>(((i % n) + n) % n)]; };
        auto step = [&](long i) { return std::abs(at(i + 1) - at(i)); };
        auto bend = [&](long i) { return std::abs(at(i + 1) - 2.0 * at(i) + at(i - 1)); };
        double leadStep = 0.0, leadBend = 0.0;
        for (long i = n - lead; i < n - 2; ++i) {
            leadStep = std::max(leadStep, step(i));
            leadBend = std::max(leadBend, bend(i));
        }
        EXPECT_LT(step(n - 1), 0.05);
        EXPECT_LE(step(n - 1), 1.5 * leadStep);
        EXPECT_LE(std::max(bend(n - 1), bend(n)), 1.5 * leadBend);
    }
}

// A loop faded out at both ends would join without a step but leave a hole in the music.
TEST(Music, KeepsPlayingAcrossTheJoin) {
    const auto& channels = sound("music").samples;
    ASSERT_EQ(channels.size(), 2u);
    const std::size_t quarter = kRate / 4;
    for (const auto& x : channels) {
        ASSERT_GT(x.size(), 2 * quarter);
        const double whole = toDb(rms(x));
        EXPECT_GT(toDb(rms(x, 0, quarter)), whole - 12.0);
        EXPECT_GT(toDb(rms(x, x.size() - quarter)), whole - 12.0);
    }
}

// ---------------------------------------------------------------------------------------------
// The generator itself

class Generator : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("clockhop_soundgen_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int run(const std::string& args) const {
        const std::string command =
            "'" + std::string(SOUNDGEN_PATH) + "' '" + dir_.string() + "' " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(Generator, WritesTheSameBytesEveryRun) {
    ASSERT_EQ(run(""), 0);
    for (const Expected& e : everySound()) {
        const std::string file = std::string(e.name) + ".wav";
        const std::string again = bytesOf(dir_ / file);
        ASSERT_FALSE(again.empty()) << file << " was not written";
        EXPECT_TRUE(again == bytesOf(soundDir() / file)) << file << " differs from the build's copy";
    }
}

TEST_F(Generator, RefusesAnUnknownNameBeforeWritingAnything) {
    EXPECT_NE(run("shot no_such_sound"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "shot.wav"));
}

TEST_F(Generator, WritesOnlyTheNamedSounds) {
    ASSERT_EQ(run("click"), 0);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir_)) written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"click.wav"});
}

}  // namespace
