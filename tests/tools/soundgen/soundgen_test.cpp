// Checks the sounds the build synthesised into <build>/sound/: the format the game loads, a
// sensible length, audible without clipping, no click at either end, a common loudness for the
// effects, pitch moving the way each jingle should, and a music loop that decodes and joins up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tools/soundgen/vorbis_file.h"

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
const Wav& effect(const std::string& name) {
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

fs::path musicPath() { return soundDir() / "music.ogg"; }

// The music as the game hears it: decoded by libvorbisfile, which SDL_mixer plays it with.
const soundgen::Decoded& decodedMusic() {
    static const soundgen::Decoded decoded = [] {
        soundgen::Decoded d;
        std::string why;
        if (!soundgen::decodeOggVorbis(musicPath().string(), d, &why)) {
            ADD_FAILURE() << why;
            d.channels.clear();
        }
        return d;
    }();
    return decoded;
}

const Wav& music() {
    static const Wav wav = [] {
        Wav w;
        const auto& d = decodedMusic();
        w.rate = d.rate;
        w.channels = static_cast<int>(d.channels.size());
        for (const auto& c : d.channels) w.samples.emplace_back(c.begin(), c.end());
        return w;
    }();
    return wav;
}

// Runs the generator with the given arguments (already quoted where needed); its exit code.
int runSoundgen(const std::string& args) {
    const std::string command = "'" + std::string(SOUNDGEN_PATH) + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The music as synthesised, before the encoder: the generator writes it as a WAV on request.
const Wav& synthesisedMusic() {
    static const Wav wav = [] {
        const fs::path dir = fs::temp_directory_path() / ("clockhop_soundgen_source_" + std::to_string(::getpid()));
        Wav w;
        std::string why;
        if (runSoundgen("--wav " + quoted(dir) + " music") != 0)
            ADD_FAILURE() << "soundgen --wav failed";
        else if (!readWav(dir / "music.wav", w, why))
            ADD_FAILURE() << "music.wav: " << why;
        fs::remove_all(dir);
        return w;
    }();
    return wav;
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
std::string caseName(const testing::TestParamInfo<Expected>& info) { return info.param.name; }

class EverySound : public testing::TestWithParam<Expected> {};

TEST_P(EverySound, HasTheGameFormatAndASensibleLength) {
    const Expected& e = GetParam();
    const Wav& wav = effect(e.name);
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.channels, e.channels);
    EXPECT_GE(wav.seconds(), e.minSeconds);
    EXPECT_LE(wav.seconds(), e.maxSeconds);
}

void expectAudibleUnclippedAndCentred(const Wav& wav) {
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

TEST_P(EverySound, IsAudibleUnclippedAndCentred) { expectAudibleUnclippedAndCentred(effect(GetParam().name)); }

INSTANTIATE_TEST_SUITE_P(Sounds, EverySound, testing::ValuesIn(kEffects), caseName);

// ---------------------------------------------------------------------------------------------
// Effects

class Effect : public testing::TestWithParam<Expected> {};

TEST_P(Effect, StartsAndEndsInSilence) {
    const auto& s = effect(GetParam().name).samples;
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
        const auto& s = effect(e.name).samples;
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
        const auto& s = effect(m.name).samples;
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
        const auto& s = effect(name).samples;
        ASSERT_FALSE(s.empty()) << name;
        const double hz = dominantHz(s[0], 0.2);
        // At least a semitone above the star before.
        EXPECT_GT(hz, previous * 1.05) << name << " at " << hz << " Hz after " << previous << " Hz";
        previous = hz;
    }
}

// ---------------------------------------------------------------------------------------------
// Music

// The loop is 32 bars at 84 beats a minute in four: 126000 frames a bar.
constexpr long kBarFrames = 126000;

TEST(Music, DecodesToAStereoLoopOfOverAMinute) {
    const auto& d = decodedMusic();
    ASSERT_FALSE(d.channels.empty());
    EXPECT_EQ(d.rate, kRate);
    EXPECT_EQ(d.channels.size(), 2u);
    const double seconds = static_cast<double>(d.frames()) / kRate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    EXPECT_EQ(d.frames() % kBarFrames, 0u) << "the loop is not a whole number of bars";
    // A streaming player reads the loop from these; they must agree with what decodes.
    std::map<std::string, std::string> tags(d.comments.begin(), d.comments.end());
    EXPECT_EQ(tags["LOOPSTART"], "0");
    EXPECT_EQ(tags["LOOPLENGTH"], std::to_string(d.frames()));
    // Small enough to ship: about 128 kbit/s.
    EXPECT_LE(fs::file_size(musicPath()), 2'500'000u);
}

TEST(Music, IsAudibleUnclippedAndCentred) { expectAudibleUnclippedAndCentred(music()); }

TEST(Music, SitsQuietlyUnderTheEffects) {
    const auto& s = music().samples;
    ASSERT_EQ(s.size(), 2u);
    const double db = toDb(std::sqrt(0.5 * (std::pow(rms(s[0]), 2) + std::pow(rms(s[1]), 2))));
    EXPECT_GE(db, -18.0);
    EXPECT_LE(db, -14.0);
    for (const Expected& e : kEffects) EXPECT_LT(db, gatedLoudnessDb(effect(e.name).samples.at(0))) << e.name;
}

TEST(Music, IsRealStereoAndBalanced) {
    const auto& s = music().samples;
    ASSERT_EQ(s.size(), 2u);
    std::vector<double> side(s[0].size());
    for (std::size_t i = 0; i < side.size(); ++i) side[i] = s[0][i] - s[1][i];
    EXPECT_GT(toDb(rms(side)) - toDb(rms(s[0])), -30.0) << "left and right are the same";
    EXPECT_LT(std::abs(toDb(rms(s[0])) - toDb(rms(s[1]))), 1.5) << "the loop leans to one side";
}

// The end must flow into the start as smoothly as the music flows through the 10 ms leading up
// to it: no step, and no sudden bend, which is what a part that stops or starts at the join
// leaves behind even when the two samples happen to be close. Checked on the samples as
// synthesised; the encoder's part is checked below.
TEST(Music, SynthesisedLoopJoinsWithoutAClick) {
    const auto& channels = synthesisedMusic().samples;
    ASSERT_EQ(channels.size(), 2u);
    ASSERT_EQ(channels[0].size(), music().frames()) << "the encoder changed the length";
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

// A lossy encoder codes the last and the first samples apart, so its small errors there do not
// run on into each other the way they do inside the loop. What the game plays must still join:
// no step larger than the music's own in the 10 ms before it, an error at the join no larger
// than the encoder's rare worst inside the loop, and no worse coding at either end (a fade or a
// padded block at the end would show there).
TEST(Music, DecodedLoopJoinsWithinTheEncodersOwnError) {
    const auto& decoded = music().samples;
    const auto& source = synthesisedMusic().samples;
    ASSERT_EQ(decoded.size(), 2u);
    ASSERT_EQ(source.size(), 2u);
    ASSERT_EQ(decoded[0].size(), source[0].size());
    for (std::size_t ch = 0; ch < decoded.size(); ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        const auto& x = decoded[ch];
        const std::size_t n = x.size(), lead = kRate / 100;
        double leadStep = 0.0;
        for (std::size_t i = n - lead; i + 1 < n; ++i) leadStep = std::max(leadStep, std::abs(x[i + 1] - x[i]));
        EXPECT_LT(std::abs(x[0] - x[n - 1]), 0.05);
        EXPECT_LE(std::abs(x[0] - x[n - 1]), 1.5 * leadStep);

        std::vector<double> error(n), errorSteps(n - 1);
        for (std::size_t i = 0; i < n; ++i) error[i] = x[i] - source[ch][i];
        for (std::size_t i = 0; i + 1 < n; ++i) errorSteps[i] = std::abs(error[i + 1] - error[i]);
        std::nth_element(errorSteps.begin(), errorSteps.begin() + static_cast<long>(n * 999 / 1000), errorSteps.end());
        const double rareWorst = errorSteps[n * 999 / 1000];
        EXPECT_LE(std::abs(error[0] - error[n - 1]), rareWorst);
        const double whole = rms(error);
        EXPECT_LE(rms(error, 0, lead), 1.5 * whole) << "the first 10 ms are coded worse than the rest";
        EXPECT_LE(rms(error, n - lead), 1.5 * whole) << "the last 10 ms are coded worse than the rest";
    }
}

// What a short stretch of the loop sounds like: its level, and its energy in bands a third of
// an octave wide from 100 Hz up, from a Hann-windowed transform. Positions wrap round the loop.
struct Stretch {
    double levelDb = 0.0;
    std::vector<double> bandsDb;
    double highDb = 0.0;  // above 6 kHz, where a click's energy shows most against music
};

constexpr std::size_t kStretch = 2048;  // 46 ms

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= turn) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

Stretch stretchAt(const std::vector<double>& x, long from) {
    const long n = static_cast<long>(x.size());
    std::vector<std::complex<double>> a(kStretch);
    double power = 0.0;
    for (std::size_t i = 0; i < kStretch; ++i) {
        const double v = x[static_cast<std::size_t>((((from + static_cast<long>(i)) % n) + n) % n)];
        power += v * v;
        a[i] = v * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (kStretch - 1)));
    }
    fft(a);
    Stretch s;
    s.levelDb = 10.0 * std::log10(std::max(power / kStretch, 1e-24));
    const double binHz = static_cast<double>(kRate) / kStretch;
    double high = 0.0;
    for (double lo = 100.0; lo < 16000.0; lo *= std::pow(2.0, 1.0 / 3.0)) {
        const double hi = lo * std::pow(2.0, 1.0 / 3.0);
        double band = 1e-24;
        for (auto k = static_cast<std::size_t>(std::ceil(lo / binHz)); k < kStretch / 2 && k * binHz < hi; ++k)
            band += std::norm(a[k]);
        s.bandsDb.push_back(10.0 * std::log10(band));
    }
    for (auto k = static_cast<std::size_t>(6000.0 / binHz); k < kStretch / 2; ++k) high += std::norm(a[k]);
    s.highDb = 10.0 * std::log10(std::max(high, 1e-24));
    return s;
}

// How a bar line sounds, from the stretches just before it, just after it and straddling it.
struct BarLine {
    double levelChangeDb;     // after against before
    double spectrumChangeDb;  // root mean square over the bands, after against before
    double highExcessDb;      // high band straddling the line over the louder of before and after
};

BarLine barLineAt(const std::vector<double>& x, long at) {
    const long w = static_cast<long>(kStretch);
    const Stretch before = stretchAt(x, at - w), after = stretchAt(x, at), across = stretchAt(x, at - w / 2);
    double sum = 0.0;
    for (std::size_t b = 0; b < before.bandsDb.size(); ++b) sum += std::pow(after.bandsDb[b] - before.bandsDb[b], 2);
    return {after.levelDb - before.levelDb, std::sqrt(sum / static_cast<double>(before.bandsDb.size())),
            across.highDb - std::max(before.highDb, after.highDb)};
}

// The join falls on the first beat of the first bar, so it is heard as a bar line: the level and
// the spectrum may change there as the new bar's notes begin, but no more than they do across the
// other bar lines of the loop, and nothing may flare up in the treble while it passes.
TEST(Music, TheJoinSoundsLikeAnyOtherBarLine) {
    const auto& channels = music().samples;
    ASSERT_EQ(channels.size(), 2u);
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        const auto& x = channels[ch];
        const long bars = static_cast<long>(x.size()) / kBarFrames;
        ASSERT_GE(bars, 8);
        const BarLine join = barLineAt(x, 0);
        BarLine widest{-200.0, 0.0, -200.0};
        for (long bar = 1; bar < bars; ++bar) {
            const BarLine line = barLineAt(x, bar * kBarFrames);
            widest.levelChangeDb = std::max(widest.levelChangeDb, std::abs(line.levelChangeDb));
            widest.spectrumChangeDb = std::max(widest.spectrumChangeDb, line.spectrumChangeDb);
            widest.highExcessDb = std::max(widest.highExcessDb, line.highExcessDb);
        }
        EXPECT_LE(std::abs(join.levelChangeDb), widest.levelChangeDb);
        EXPECT_LE(join.spectrumChangeDb, widest.spectrumChangeDb);
        EXPECT_LT(join.highExcessDb, std::max(widest.highExcessDb, 0.0) + 1.0);
    }
}

// A loop faded out at both ends would join without a step but leave a hole in the music.
TEST(Music, KeepsPlayingAcrossTheJoin) {
    const auto& channels = music().samples;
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
    int run(const std::string& args) const { return runSoundgen(quoted(dir_) + " " + args); }
    static std::string bytesOf(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(Generator, WritesTheSameBytesEveryRun) {
    ASSERT_EQ(run(""), 0);
    std::vector<std::string> files = {"music.ogg"};
    for (const Expected& e : kEffects) files.push_back(std::string(e.name) + ".wav");
    for (const std::string& file : files) {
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

// The game plays <name>.wav before <name>.ogg, so a sound left in the other format by an older
// build (the music was once a WAV) would be played instead of the new one.
TEST_F(Generator, RemovesASoundLeftInTheOtherFormat) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "click.ogg") << "an older build's click";
    ASSERT_EQ(run("click"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "click.ogg"));
    EXPECT_TRUE(fs::exists(dir_ / "click.wav"));
}

}  // namespace
