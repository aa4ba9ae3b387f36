// soundgen: synthesises every sound Clockhop plays and writes them as WAV and Ogg Vorbis files.
//
//   soundgen <output folder> [name ...]   writes the named sounds (every sound when none is named)
//   soundgen --wav <output folder> [...]  the same, with the music as WAV too (before the encoder)
//   soundgen --list                       prints each sound's name and what it is for
//   tools/soundgen/plot_seam.py           draws the music loop's join as a picture
//
// Everything is built here from oscillators, filtered noise and envelopes. Noise comes from fixed
// seeds and no clock or address feeds any choice, so the same build writes the same bytes each run.
// Effects are mono 16-bit PCM WAV; the music loop is stereo Ogg Vorbis, encoded here with
// libvorbis under a fixed stream serial. All of it at 44100 Hz.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "tools/soundgen/vorbis_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kDt = 1.0 / kRate;
constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2.0 * std::numbers::pi;

// Effects are brought to this loudness (see gatedLoudness) and the music loop to this RMS level;
// nothing may peak above kPeakCeilingDb.
constexpr double kEffectLoudnessDb = -14.0;
constexpr double kMusicRmsDb = -16.0;
constexpr double kPeakCeilingDb = -1.5;

using Signal = std::vector<double>;

struct Audio {
    std::vector<Signal> channels;  // one for mono, left and right for stereo
};

int toSamples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// ---------------------------------------------------------------------------------------------
// Building blocks

// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double white() { return range(-1.0, 1.0); }

private:
    std::uint64_t state_;
};

// State-variable filter (trapezoidal form): stays stable while its cutoff sweeps every sample.
class Svf {
public:
    void set(double cutoffHz, double q) {
        const double g = std::tan(kPi * std::min(cutoffHz, 0.45 * kRate) / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void process(double x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        high_ = x - k_ * v1 - v2;
    }
    double low(double x) { return process(x), low_; }
    double band(double x) { return process(x), band_; }
    double high(double x) { return process(x), high_; }

private:
    double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
    double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

class OnePoleLow {
public:
    explicit OnePoleLow(double cutoffHz) : a_(1.0 - std::exp(-kTau * cutoffHz / kRate)) {}
    double process(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0.0;
};

// Takes out the steady offset a sweep or a pop can leave behind (corner near 15 Hz).
class DcBlock {
public:
    double process(double x) {
        const double y = x - x1_ + kPole * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

private:
    static constexpr double kPole = 1.0 - kTau * 15.0 / kRate;
    double x1_ = 0.0, y1_ = 0.0;
};

// A small room: parallel damped combs into two allpasses.
class Room {
public:
    // size scales the delay lengths, spread offsets them (for a second, decorrelated channel).
    Room(double size, double feedback, double damping, int spread) {
        static constexpr std::array<int, 4> kCombs = {1117, 1237, 1319, 1433};
        static constexpr std::array<int, 2> kPasses = {503, 173};
        for (int length : kCombs) combs_.push_back(Comb{Signal(std::max(8, toLength(length, size, spread)), 0.0)});
        for (int length : kPasses) passes_.push_back(Signal(std::max(8, toLength(length, size, spread)), 0.0));
        passIndex_.assign(passes_.size(), 0);
        feedback_ = feedback;
        damping_ = damping;
    }
    double process(double x) {
        double sum = 0.0;
        for (Comb& c : combs_) {
            const double y = c.buffer[c.index];
            c.store = y * (1.0 - damping_) + c.store * damping_;
            c.buffer[c.index] = x + c.store * feedback_;
            if (++c.index == c.buffer.size()) c.index = 0;
            sum += y;
        }
        double y = sum * 0.25;
        for (std::size_t p = 0; p < passes_.size(); ++p) {
            Signal& buffer = passes_[p];
            std::size_t& index = passIndex_[p];
            const double delayed = buffer[index];
            buffer[index] = y + delayed * 0.5;
            y = delayed - y;
            if (++index == buffer.size()) index = 0;
        }
        return y;
    }

private:
    struct Comb {
        Signal buffer;
        std::size_t index = 0;
        double store = 0.0;
    };
    static int toLength(int base, double size, int spread) {
        return static_cast<int>(std::lround(base * size)) + spread;
    }
    std::vector<Comb> combs_;
    std::vector<Signal> passes_;
    std::vector<std::size_t> passIndex_;
    double feedback_ = 0.0;
    double damping_ = 0.0;
};

// Quarter-sine rise over attack, then an exponential fall with time constant decay.
double strikeEnvelope(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return std::sin(0.5 * kPi * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Smooth (raised-cosine) rise, hold at full, smooth release.
double holdEnvelope(double t, double attack, double hold, double release) {
    if (t < 0.0) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    t -= attack;
    if (t < hold) return 1.0;
    t -= hold;
    if (t < release) return 0.5 + 0.5 * std::cos(kPi * t / release);
    return 0.0;
}

struct Partial {
    double ratio;  // of the fundamental
    double gain;
    double decay;  // time constant, seconds
};

// A struck or plucked tone: every partial starts together and dies away at its own rate.
// Partials above the audible band are left out rather than folded back down.
Signal strike(double freq, double seconds, const std::vector<Partial>& partials, double attack,
              double vibratoCents = 0.0, double vibratoHz = 0.0) {
    const int n = toSamples(seconds);
    Signal out(n, 0.0);
    for (const Partial& p : partials) {
        const double f = freq * p.ratio;
        if (f >= 0.42 * kRate) continue;
        const double fall = std::exp(-kDt / p.decay);
        double amp = p.gain;
        if (vibratoCents == 0.0) {
            // Fixed pitch: turn a unit vector a fixed angle each sample (far cheaper than sin()).
            const double cw = std::cos(kTau * f * kDt), sw = std::sin(kTau * f * kDt);
            double c = 1.0, s = 0.0;
            for (int i = 0; i < n; ++i) {
                out[i] += amp * s;
                const double nc = c * cw - s * sw;
                s = s * cw + c * sw;
                c = nc;
                amp *= fall;
                if ((i & 1023) == 1023) {
                    const double len = std::sqrt(c * c + s * s);
                    c /= len;
                    s /= len;
                }
            }
        } else {
            double phase = 0.0;
            for (int i = 0; i < n; ++i) {
                const double t = i * kDt;
                const double depth = vibratoCents * std::min(1.0, t / 0.25);  // vibrato grows in
                const double bend = std::pow(2.0, depth * std::sin(kTau * vibratoHz * t) / 1200.0);
                out[i] += amp * std::sin(phase);
                phase += kTau * f * bend * kDt;
                amp *= fall;
            }
        }
    }
    // The buffer's end fades out, so a tone cut short never ends on a step.
    const int tail = std::min(toSamples(0.025), n / 4);
    for (int i = 0; i < n; ++i) {
        const double fade = i < n - tail ? 1.0 : 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / tail);
        out[i] *= strikeEnvelope(i * kDt, attack, 1e9) * fade;
    }
    return out;
}

// Timbres used across the sounds.
std::vector<Partial> chime(double decay) {
    return {{1.0, 1.0, decay}, {2.0, 0.34, decay * 0.55}, {2.76, 0.22, decay * 0.35}, {5.40, 0.08, decay * 0.18}};
}
std::vector<Partial> bright(double decay) {
    return {{1.0, 1.0, decay},
            {2.0, 0.42, decay * 0.6},
            {3.0, 0.24, decay * 0.42},
            {4.0, 0.12, decay * 0.3},
            {5.0, 0.07, decay * 0.22}};
}
std::vector<Partial> mellow(double decay) {
    return {{1.0, 1.0, decay}, {2.0, 0.3, decay * 0.7}, {3.0, 0.09, decay * 0.5}};
}
// A plucked string, struck a little off its middle; the higher partials fade first.
std::vector<Partial> pluck(double decay) {
    std::vector<Partial> partials;
    for (int k = 1; k <= 12; ++k) {
        const double gain = std::abs(std::sin(k * kPi * 0.27)) / std::pow(k, 1.15);
        partials.push_back({k * (1.0 + 0.0003 * k * k), gain, decay / (1.0 + 0.55 * (k - 1))});
    }
    return partials;
}

void addAt(Signal& dst, const Signal& src, int offset, double gain) {
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(offset) + i;
        if (at >= dst.size()) break;
        dst[at] += gain * src[i];
    }
}

Signal withRoom(const Signal& dry, double wet, double size) {
    Room room(size, 0.78, 0.35, 0);
    Signal out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + wet * room.process(dry[i]);
    return out;
}

// Loudness of a short effect: RMS over the 10 ms windows that are within 20 dB of the loudest
// one, so a quick pop and a long jingle with a quiet tail compare fairly.
double gatedLoudness(const Signal& s) {
    const std::size_t window = kRate / 100;
    std::vector<double> power;
    for (std::size_t start = 0; start + window <= s.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) sum += s[i] * s[i];
        power.push_back(sum / window);
    }
    if (power.empty()) return 0.0;
    const double gate = *std::max_element(power.begin(), power.end()) * 0.01;
    double sum = 0.0;
    int count = 0;
    for (double p : power)
        if (p >= gate) sum += p, ++count;
    return std::sqrt(sum / count);
}

// Rounds off the rare peak above 80 % of the ceiling so it never passes the ceiling, leaving
// everything below untouched. Works sample by sample, so it cannot disturb a loop's join.
double underCeiling(double x) {
    const double ceiling = dbToGain(kPeakCeilingDb), knee = 0.8 * ceiling;
    const double a = std::abs(x);
    if (a <= knee) return x;
    return std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), x);
}

// Every effect ends here: no offset, no hard edges, one common loudness.
Audio finishEffect(Signal s) {
    DcBlock dc;
    for (double& x : s) x = dc.process(x);
    const int fadeIn = std::min<int>(toSamples(0.001), static_cast<int>(s.size()) / 4);
    const int fadeOut = std::min<int>(toSamples(0.02), static_cast<int>(s.size()) / 4);
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < fadeIn; ++i) s[i] *= 0.5 - 0.5 * std::cos(kPi * i / fadeIn);
    for (int i = 0; i < fadeOut; ++i) s[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / fadeOut);
    const double loud = gatedLoudness(s);
    if (loud > 0.0) {
        const double gain = dbToGain(kEffectLoudnessDb) / loud;
        for (double& x : s) x = underCeiling(x * gain);
    }
    return Audio{{std::move(s)}};
}

// ---------------------------------------------------------------------------------------------
// Effects

// A shot leaving its clock: a breath of air rising in pitch, with a small upward flick on top.
Audio makeShot() {
    const int n = toSamples(0.32);
    Signal out(n, 0.0);
    Noise noise(0x5107);
    Svf band, soften;
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i * kDt;
        const double centre = 700.0 * std::pow(3200.0 / 700.0, std::min(t / 0.22, 1.0));
        band.set(centre, 1.3);
        soften.set(2.0 * centre, 0.7);
        out[i] += 0.75 * soften.low(band.band(noise.white())) * strikeEnvelope(t, 0.02, 0.065);
        const double f = 620.0 * std::pow(1.5, std::min(t / 0.035, 1.0));
        phase += kTau * f * kDt;
        out[i] += 0.4 * (std::sin(phase) + 0.25 * std::sin(2.0 * phase)) * strikeEnvelope(t, 0.002, 0.05);
    }
    return finishEffect(withRoom(out, 0.08, 0.5));
}

// Adds a bubble: a ringing tone whose pitch climbs as it dies, as a small air pocket does in water.
void addBubble(Signal& out, double start, double f0, double rise, double decay, double gain) {
    double phase = 0.0;
    for (int i = toSamples(start); i < static_cast<int>(out.size()); ++i) {
        const double t = i * kDt - start;
        const double f = f0 * (1.0 + rise * (1.0 - std::exp(-t / decay)));
        phase += kTau * f * kDt;
        out[i] += gain * std::sin(phase) * strikeEnvelope(t, 0.0012, decay);
    }
}

// The shot reaching a clock: a round bubbly pop and a little glassy plink.
Audio makeHit() {
    Signal out(toSamples(0.3), 0.0);
    addBubble(out, 0.0, 650.0, 1.1, 0.05, 1.0);
    addBubble(out, 0.018, 1050.0, 0.9, 0.035, 0.45);
    addAt(out, strike(noteHz(91), 0.28, {{1.0, 1.0, 0.09}, {2.0, 0.3, 0.05}, {3.0, 0.12, 0.03}}, 0.0015),
          toSamples(0.008), 0.4);
    return finishEffect(withRoom(out, 0.12, 0.6));
}

// Level won: a bright rising arpeggio landing on a held top note over a soft chord.
Audio makeWin() {
    Signal out(toSamples(2.0), 0.0);
    const std::array<double, 3> run = {72, 76, 79};  // C5 E5 G5
    for (std::size_t k = 0; k < run.size(); ++k)
        addAt(out, strike(noteHz(run[k]), 0.6, bright(0.22), 0.004), toSamples(0.1 * k), 0.75 + 0.05 * k);
    const int land = toSamples(0.32);
    addAt(out, strike(noteHz(84), 1.6, bright(0.45), 0.005, 12.0, 5.5), land, 1.0);  // C6
    addAt(out, strike(noteHz(88), 1.0, chime(0.35), 0.004), land, 0.28);             // E6 sparkle
    for (double note : {72.0, 79.0}) {
        Signal under(toSamples(1.4));
        Signal tone = strike(noteHz(note), 1.4, mellow(10.0), 0.0);
        for (std::size_t i = 0; i < under.size(); ++i) under[i] = tone[i] * holdEnvelope(i * kDt, 0.06, 0.25, 0.6);
        addAt(out, under, land, 0.22);
    }
    return finishEffect(withRoom(out, 0.2, 0.9));
}

// Out of shots: a soft phrase stepping down, the last note left to fade.
Audio makeGameOver() {
    Signal out(toSamples(2.0), 0.0);
    struct Step {
        double note, start, hold, release;
    };
    const std::array<Step, 4> phrase = {{
        {67, 0.00, 0.20, 0.14},  // G4
        {65, 0.30, 0.20, 0.14},  // F4
        {63, 0.60, 0.20, 0.14},  // Eb4
        {60, 0.90, 0.30, 0.65},  // C4
    }};
    for (const Step& step : phrase) {
        const double seconds = 0.04 + step.hold + step.release;
        const bool last = &step == &phrase.back();
        Signal tone = strike(noteHz(step.note), seconds, mellow(10.0), 0.0, last ? 9.0 : 0.0, 4.5);
        OnePoleLow soften(1800.0);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = soften.process(tone[i]) * holdEnvelope(i * kDt, 0.04, step.hold, step.release);
        addAt(out, tone, toSamples(step.start), last ? 1.0 : 0.85);
    }
    return finishEffect(withRoom(out, 0.22, 0.9));
}

// A button press: a tiny dry tick.
Audio makeClick() {
    const int n = toSamples(0.06);
    Signal out(n, 0.0);
    Noise noise(0xC11C);
    Svf high;
    high.set(3000.0, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = i * kDt;
        out[i] += std::sin(kTau * 2300.0 * t) * strikeEnvelope(t, 0.0006, 0.006);
        out[i] += 0.6 * std::sin(kTau * 1250.0 * t) * strikeEnvelope(t, 0.0006, 0.012);
        out[i] += 0.5 * high.high(noise.white()) * strikeEnvelope(t, 0.0004, 0.003);
    }
    return finishEffect(out);
}

// One star lit: a grace note springing up a fourth onto a chime; each star sits higher.
Audio makeStar(int star) {
    static constexpr std::array<double, 3> kMain = {84, 88, 91};  // C6 E6 G6
    const double main = kMain[static_cast<std::size_t>(star)];
    Signal out(toSamples(1.1), 0.0);
    addAt(out, strike(noteHz(main - 5.0), 0.6, chime(0.2), 0.002), 0, 0.45);
    addAt(out, strike(noteHz(main), 1.0, chime(0.38), 0.002), toSamples(0.07), 1.0);
    addAt(out, strike(noteHz(main + 12.0), 0.6, {{1.0, 1.0, 0.16}}, 0.003), toSamples(0.07), 0.12);
    return finishEffect(withRoom(out, 0.18, 0.7));
}

// Turning a page: a swish of paper that brightens and falls back, fluttering a little.
Audio makePage() {
    const int n = toSamples(0.42);
    Signal out(n, 0.0);
    Noise noise(0x9A6E), flutterNoise(0xF1A7);
    Svf band, soften, flap;
    OnePoleLow flutterSmooth(35.0);
    soften.set(9000.0, 0.7);
    flap.set(480.0, 0.8);
    for (int i = 0; i < n; ++i) {
        const double t = i * kDt;
        const double pos = std::min(t / 0.34, 1.0);
        const double swell = std::pow(std::sin(kPi * std::pow(pos, 0.7)), 1.4);
        band.set(1300.0 + 3800.0 * std::sin(kPi * pos), 0.9);
        const double flutter = 0.75 + 2.2 * flutterSmooth.process(flutterNoise.white());
        out[i] += soften.low(band.band(noise.white())) * swell * std::clamp(flutter, 0.2, 1.4);
        out[i] += 0.9 * flap.low(noise.white()) * strikeEnvelope(t - 0.27, 0.004, 0.03);
    }
    return finishEffect(withRoom(out, 0.06, 0.5));
}

// Something bought: a quick climbing chime with a spray of sparkles above a warm swell.
Audio makeUpgrade() {
    Signal out(toSamples(1.4), 0.0);
    const std::array<double, 4> run = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (std::size_t k = 0; k < run.size(); ++k) {
        const bool top = k + 1 == run.size();
        addAt(out, strike(noteHz(run[k]), top ? 1.2 : 0.6, chime(top ? 0.3 : 0.18), 0.002), toSamples(0.06 * k),
              top ? 0.9 : 0.6 + 0.05 * k);
    }
    Noise rng(0x0B6A);
    for (int k = 0; k < 18; ++k) {
        const double start = rng.range(0.14, 0.75);
        const double f = rng.range(2800.0, 7000.0);
        const double gain = rng.range(0.08, 0.2) * (1.0 - (start - 0.14) / 0.9);
        addAt(out, strike(f, 0.2, {{1.0, 1.0, 0.03}}, 0.003), toSamples(start), gain);
    }
    Signal swell = strike(noteHz(72), 0.8, mellow(10.0), 0.0);
    for (std::size_t i = 0; i < swell.size(); ++i) swell[i] *= holdEnvelope(i * kDt, 0.03, 0.1, 0.6);
    addAt(out, swell, 0, 0.2);
    return finishEffect(withRoom(out, 0.22, 0.9));
}

// A clock's bubble bursting: a soft pop, the film tearing, and a few droplets flying off.
Audio makeBurst() {
    const int n = toSamples(0.32);
    Signal out(n, 0.0);
    Noise noise(0xB0B5), rng(0xD209);
    Svf tear, mist;
    tear.set(3500.0, 0.8);
    mist.set(2500.0, 0.7);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i * kDt;
        phase += kTau * (260.0 + 160.0 * std::exp(-t / 0.02)) * kDt;
        out[i] += 0.9 * std::sin(phase) * strikeEnvelope(t, 0.0015, 0.02);
        const double grit = noise.white();
        out[i] +=
            0.4 * tear.high(grit) * (strikeEnvelope(t, 0.0008, 0.006) + 0.5 * strikeEnvelope(t - 0.004, 0.0008, 0.005));
        out[i] += 0.25 * mist.low(noise.white()) * strikeEnvelope(t, 0.003, 0.05);
    }
    for (int k = 0; k < 7; ++k) {
        const double start = rng.range(0.008, 0.13);
        const double level = 0.35 * (1.0 - start / 0.2);
        addBubble(out, start, rng.range(1800.0, 4400.0), 0.3, 0.012, level);
    }
    return finishEffect(withRoom(out, 0.1, 0.5));
}

// ---------------------------------------------------------------------------------------------
// Music: the night loop, 32 bars at 84 beats a minute (an exact 31500 samples a beat), about 91
// seconds. Four sections of eight bars: the groove; the groove with a bell tune; the sky, where
// the beat rests, the plucked line slows and stars come through; and the return, with a second
// tune that lands on the loop's first beat. Bubbles rise here and there all the way round.
//
// Every note is laid into a circular buffer, so whatever rings past the last bar sounds under the
// first; the room and the offset filter run twice round the loop and keep the second lap. The end
// then flows into the start exactly as any two neighbouring samples do.

constexpr int kBeat = 31500;
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 32;
constexpr int kSectionBars = 8;
constexpr int kLoop = kBeat * kBeatsPerBar * kBars;

enum class Section { Groove, Tune, Sky, Return };
Section sectionOf(int bar) { return static_cast<Section>((bar % kBars) / kSectionBars); }

struct Chord {
    double bass;
    std::array<double, 4> pad;
    std::array<double, 6> arp;  // rising chord tones for the plucked line
};

const std::array<Chord, kBars>& progression() {
    static const Chord cmaj9{48, {52, 55, 59, 62}, {60, 64, 67, 71, 74, 76}};
    static const Chord am9{45, {55, 59, 60, 64}, {57, 60, 64, 67, 71, 72}};
    static const Chord fmaj7{41, {53, 57, 60, 64}, {57, 60, 64, 65, 69, 72}};
    static const Chord g6{43, {55, 59, 62, 64}, {59, 62, 67, 69, 71, 74}};
    static const Chord em7{40, {52, 55, 59, 62}, {59, 62, 64, 67, 71, 74}};
    static const Chord am7{45, {55, 57, 60, 64}, {57, 60, 64, 67, 69, 72}};
    static const Chord dm9{38, {53, 57, 60, 64}, {57, 60, 62, 65, 69, 72}};
    static const Chord gsus{43, {53, 55, 60, 62}, {55, 60, 62, 65, 67, 72}};
    static const Chord g7{43, {53, 55, 59, 62}, {55, 59, 62, 65, 67, 71}};
    static const std::array<Chord, kBars> bars = {
        cmaj9, cmaj9, am9,   am9, fmaj7, fmaj7, g6,   g6,    // the groove: two bars each
        em7,   em7,   am7,   am7, dm9,   dm9,   gsus, g7,    // the tune
        am9,   fmaj7, cmaj9, g6,  am9,   fmaj7, dm9,  gsus,  // the sky: one bar each, from the minor
        cmaj9, am9,   fmaj7, g6,  em7,   am7,   dm9,  g7,    // the return, G7 leading back to the top
    };
    return bars;
}

class LoopMix {
public:
    LoopMix() : left_(kLoop, 0.0), right_(kLoop, 0.0) {}
    // pan from -1 (left) to 1 (right), equal power.
    void add(const Signal& src, long start, double gain, double pan) {
        const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        const double gl = gain * std::cos(angle) * std::numbers::sqrt2;
        const double gr = gain * std::sin(angle) * std::numbers::sqrt2;
        long at = ((start % kLoop) + kLoop) % kLoop;
        for (double x : src) {
            left_[at] += gl * x;
            right_[at] += gr * x;
            if (++at == kLoop) at = 0;
        }
    }
    Signal& left() { return left_; }
    Signal& right() { return right_; }

private:
    Signal left_, right_;
};

long beatAt(double beat) { return std::lround(beat * kBeat); }

// A soft waveform for the pad (a handful of gently falling harmonics), kept as one cycle.
class PadTable {
public:
    PadTable() : table_(kSize + 1) {
        for (int i = 0; i <= kSize; ++i) {
            const double phase = kTau * i / kSize;
            double v = 0.0;
            for (int k = 1; k <= 7; ++k) v += std::sin(k * phase) / (k * k * 0.8 + 0.2);
            table_[i] = v;
        }
    }
    double at(double cycles) const {
        const double pos = (cycles - std::floor(cycles)) * kSize;
        const int i = static_cast<int>(pos);
        const double frac = pos - i;
        return table_[i] + frac * (table_[i + 1] - table_[i]);
    }

private:
    static constexpr int kSize = 4096;
    std::vector<double> table_;
};

void addPad(LoopMix& mix) {
    const PadTable table;
    Noise rng(0x9AD0);
    const auto& bars = progression();
    int bar = 0;
    while (bar < kBars) {
        int until = bar + 1;
        while (until < kBars && bars[until].pad == bars[bar].pad) ++until;
        const double hold = (until - bar) * kBeatsPerBar * kBeat * kDt;
        const double attack = 0.9, release = 1.8;
        // The pad carries the sky on its own, so it comes forward there.
        const double level = sectionOf(bar) == Section::Sky ? 0.07 : 0.055;
        const int n = toSamples(hold + release);
        for (double note : bars[bar].pad) {
            // Two voices a few cents apart, one each side, breathing slowly out of step.
            for (int side = -1; side <= 1; side += 2) {
                const double f = noteHz(note) * std::pow(2.0, side * 5.0 / 1200.0);
                const double lfoPhase = rng.range(0.0, kTau);
                const double lfoHz = rng.range(0.12, 0.25);
                double cycles = rng.uniform();
                OnePoleLow warm(1600.0);
                Signal voice(n);
                // The breath turns a unit vector a fixed angle each sample (far cheaper than sin()).
                double bc = std::cos(lfoPhase), bs = std::sin(lfoPhase);
                const double cw = std::cos(kTau * lfoHz * kDt), sw = std::sin(kTau * lfoHz * kDt);
                for (int i = 0; i < n; ++i) {
                    const double t = i * kDt;
                    const double breathe = 1.0 + 0.12 * bs;
                    voice[i] = warm.process(table.at(cycles)) * breathe *
                               holdEnvelope(t, attack, hold - attack * 0.5, release);
                    cycles += f * kDt;
                    const double nc = bc * cw - bs * sw;
                    bs = bs * cw + bc * sw;
                    bc = nc;
                }
                mix.add(voice, static_cast<long>(bar) * kBeatsPerBar * kBeat, level, 0.45 * side);
            }
        }
        bar = until;
    }
}

void addArpeggio(LoopMix& mix) {
    static constexpr std::array<std::array<int, 8>, 2> kPatterns = {
        {{0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 4, 5, 4, 2, 3, 1}}};
    // In the sky the line slows to quarter notes that ring on.
    static constexpr std::array<int, 4> kSlow = {0, 3, 5, 2};
    Noise rng(0xA4B);
    const auto& bars = progression();
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = bars[bar].arp;
        if (sectionOf(bar) == Section::Sky) {
            for (int step = 0; step < 4; ++step) {
                const int tone = kSlow[static_cast<std::size_t>(step)];
                const double gain = 0.3 * (step == 0 ? 1.0 : 0.75) * rng.range(0.9, 1.1);
                mix.add(strike(noteHz(chord[static_cast<std::size_t>(tone)]), 2.6, pluck(0.8), 0.003),
                        beatAt(bar * kBeatsPerBar + step), gain, -0.3 + 0.5 * tone / 5.0);
            }
            continue;
        }
        const auto& pattern = kPatterns[static_cast<std::size_t>(bar % 2)];
        for (int step = 0; step < 8; ++step) {
            const int tone = pattern[static_cast<std::size_t>(step)];
            const double note = chord[static_cast<std::size_t>(tone)];
            const double accent = step == 0 ? 1.0 : (step % 2 == 0 ? 0.8 : 0.65);
            const double gain = 0.32 * accent * rng.range(0.9, 1.1);
            const double pan = -0.3 + 0.5 * tone / 5.0;  // higher notes lean right
            mix.add(strike(noteHz(note), 1.6, pluck(0.45), 0.0025), beatAt(bar * kBeatsPerBar + step * 0.5), gain, pan);
        }
    }
}

void addBass(LoopMix& mix) {
    const auto& bars = progression();
    for (int bar = 0; bar < kBars; ++bar) {
        const double f = noteHz(bars[bar].bass);
        // A long note a bar in the sky, a pushed second note elsewhere.
        std::vector<std::array<double, 3>> notes = {{0.0, 2.5, 0.28}, {2.5, 1.3, 0.18}};
        if (sectionOf(bar) == Section::Sky) notes = {{0.0, 3.7, 0.26}};
        for (auto [beat, beats, gain] : notes) {
            const double hold = beats * kBeat * kDt;
            Signal tone = strike(f, hold + 0.3, {{1.0, 1.0, 3.0}, {2.0, 0.35, 1.2}, {3.0, 0.1, 0.6}}, 0.0);
            for (std::size_t i = 0; i < tone.size(); ++i) tone[i] *= holdEnvelope(i * kDt, 0.012, hold - 0.1, 0.25);
            mix.add(tone, beatAt(bar * kBeatsPerBar + beat), gain, 0.0);
        }
    }
}

Signal kick() {
    Signal out(toSamples(0.4));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        phase += kTau * (48.0 + 70.0 * std::exp(-t / 0.03)) * kDt;
        out[i] = std::sin(phase) * strikeEnvelope(t, 0.002, 0.14);
    }
    return out;
}

Signal shaker(Noise& noise) {
    Signal out(toSamples(0.12));
    Svf band;
    band.set(7500.0, 1.2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        out[i] = band.band(noise.white()) * strikeEnvelope(t, 0.004, 0.022);
    }
    return out;
}

Signal tock(Noise& noise) {
    Signal out(toSamples(0.15));
    Svf band;
    band.set(1700.0, 3.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i * kDt;
        out[i] = 0.6 * band.band(noise.white()) * strikeEnvelope(t, 0.001, 0.012) +
                 0.5 * std::sin(kTau * 820.0 * t) * strikeEnvelope(t, 0.001, 0.025);
    }
    return out;
}

void addPercussion(LoopMix& mix) {
    Noise noise(0xD4C5), rng(0x7E11);
    const Signal thump = kick();
    for (int bar = 0; bar < kBars; ++bar) {
        const double b = bar * kBeatsPerBar;
        const bool sky = sectionOf(bar) == Section::Sky;
        if (!sky) {
            mix.add(thump, beatAt(b), 0.42, 0.0);
            mix.add(thump, beatAt(b + 2), 0.25, 0.0);
            for (double beat : {1.0, 3.0}) mix.add(tock(noise), beatAt(b + beat), 0.12, 0.15);
        } else {
            // The beat rests: one soft thump to open the sky, a quiet tock to keep the time.
            if (bar % kSectionBars == 0) mix.add(thump, beatAt(b), 0.3, 0.0);
            mix.add(tock(noise), beatAt(b + 3), 0.07, 0.15);
        }
        // The last bar of each eight rolls into the next with a few quiet tocks.
        if (bar % kSectionBars == kSectionBars - 1)
            for (double beat : {3.5, 3.75}) mix.add(tock(noise), beatAt(b + beat), 0.08, -0.2);
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const bool offbeat = sixteenth % 4 == 2;
            const double gain = (offbeat ? 0.2 : 0.08) * rng.range(0.8, 1.2) * (sky ? 0.55 : 1.0);
            mix.add(shaker(noise), beatAt(b + sixteenth * 0.25), gain, (sixteenth / 4) % 2 == 0 ? 0.3 : -0.3);
        }
    }
}

struct Note {
    int bar;  // may be kBars: the loop's first bar, come round again
    double beat, note;
};

// A quiet bell line over the tune's eight bars, stepping down into the sky.
void addBellTune(LoopMix& mix) {
    static constexpr std::array<Note, 22> kLine = {{
        {8, 0, 83},  {8, 1.5, 79}, {8, 2, 81},  {9, 0, 83},    {9, 2, 86},  {10, 0, 84},   {10, 1.5, 83}, {10, 2, 81},
        {11, 0, 76}, {11, 2, 79},  {12, 0, 81}, {12, 1.5, 77}, {12, 2, 76}, {13, 0, 74},   {13, 2, 77},   {13, 3, 81},
        {14, 0, 79}, {14, 3, 74},  {15, 0, 71}, {15, 2, 74},   {15, 3, 77}, {15, 3.5, 79},
    }};
    for (const Note& n : kLine)
        mix.add(strike(noteHz(n.note), 2.5, chime(0.9), 0.006), beatAt(n.bar * kBeatsPerBar + n.beat), 0.1, -0.25);
}

// A struck metal bar with a slow tremolo, as a vibraphone's turning fans give it.
Signal vibe(double freq, double seconds) {
    Signal s = strike(freq, seconds, {{1.0, 1.0, 1.1}, {3.93, 0.18, 0.25}, {9.6, 0.04, 0.08}}, 0.003);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= 1.0 - 0.28 * (0.5 - 0.5 * std::cos(kTau * 4.2 * i * kDt));
    return s;
}

// The sky's tune: high, slow and ringing.
void addSkyTune(LoopMix& mix) {
    static constexpr std::array<Note, 21> kLine = {{
        {16, 0, 88}, {16, 2, 83}, {16, 3, 84}, {17, 0, 81}, {17, 2, 76}, {18, 0, 79}, {18, 1.5, 83},
        {18, 2, 86}, {19, 0, 83}, {19, 3, 79}, {20, 0, 84}, {20, 1, 83}, {20, 2, 79}, {21, 0, 81},
        {21, 2, 88}, {21, 3, 86}, {22, 0, 84}, {22, 2, 81}, {22, 3, 77}, {23, 0, 79}, {23, 2, 74},
    }};
    for (const Note& n : kLine) mix.add(vibe(noteHz(n.note), 3.2), beatAt(n.bar * kBeatsPerBar + n.beat), 0.085, 0.25);
}

// The return's tune, one chord a bar, coming to rest on the root as the loop starts over.
void addReturnTune(LoopMix& mix) {
    static constexpr std::array<Note, 29> kLine = {{
        {24, 0, 76}, {24, 1, 79}, {24, 2, 83},   {24, 3, 81},   {25, 0, 79},    {25, 2, 76}, {25, 3, 72}, {26, 0, 77},
        {26, 1, 76}, {26, 2, 72}, {26, 3.5, 69}, {27, 0, 74},   {27, 2, 71},    {27, 3, 76}, {28, 0, 79}, {28, 2, 74},
        {28, 3, 76}, {29, 0, 72}, {29, 1.5, 76}, {29, 2, 79},   {30, 0, 81},    {30, 1, 77}, {30, 2, 74}, {30, 3, 76},
        {31, 0, 77}, {31, 2, 74}, {31, 3, 71},   {31, 3.5, 74}, {kBars, 0, 72},
    }};
    for (const Note& n : kLine) {
        const bool last = n.bar == kBars;
        mix.add(strike(noteHz(n.note), last ? 4.0 : 2.5, chime(last ? 1.4 : 0.8), 0.006),
                beatAt(n.bar * kBeatsPerBar + n.beat), 0.095, -0.15);
    }
}

// Bubbles rising through the night: short pings that bend upwards as they fade, tuned an octave
// over the chord so they never rub against it; more of them while the beat rests.
void addBubbles(LoopMix& mix) {
    Noise rng(0xB0B1E5);
    const auto& bars = progression();
    for (int bar = 0; bar < kBars; ++bar) {
        const int count = sectionOf(bar) == Section::Sky ? 3 : 1 + bar % 2;
        for (int k = 0; k < count; ++k) {
            const int sixteenth = static_cast<int>(rng.uniform() * 16.0);
            const double note = bars[bar].arp[static_cast<std::size_t>(rng.uniform() * 6.0)] + 12.0;
            Signal pop(toSamples(0.5), 0.0);
            addBubble(pop, 0.0, noteHz(note), rng.range(0.25, 0.45), rng.range(0.035, 0.06), 1.0);
            mix.add(pop, beatAt(bar * kBeatsPerBar + sixteenth * 0.25), rng.range(0.05, 0.08), rng.range(-0.8, 0.8));
        }
    }
}

// Far-off stars: very high, quiet glints on the major pentatonic that the room spreads wide.
void addStars(LoopMix& mix) {
    static constexpr std::array<double, 5> kGlints = {96, 98, 100, 103, 105};  // C7 D7 E7 G7 A7
    Noise rng(0x57A25);
    for (int bar = 0; bar < kBars; ++bar) {
        const int count = sectionOf(bar) == Section::Sky ? 2 : (bar % 4 == 1 ? 1 : 0);
        for (int k = 0; k < count; ++k) {
            const double beat = std::floor(rng.uniform() * 8.0) * 0.5;
            const double note = kGlints[static_cast<std::size_t>(rng.uniform() * 5.0)];
            mix.add(strike(noteHz(note), 1.8, {{1.0, 1.0, 0.5}, {2.0, 0.12, 0.15}}, 0.004),
                    beatAt(bar * kBeatsPerBar + beat), rng.range(0.025, 0.045), rng.range(-0.9, 0.9));
        }
    }
}

Audio makeMusic() {
    LoopMix mix;
    addPad(mix);
    addArpeggio(mix);
    addBass(mix);
    addPercussion(mix);
    addBellTune(mix);
    addSkyTune(mix);
    addReturnTune(mix);
    addBubbles(mix);
    addStars(mix);

    const std::array<const Signal*, 2> dry = {&mix.left(), &mix.right()};
    std::vector<Signal> wet = {Signal(kLoop), Signal(kLoop)};
    std::array<double, 2> wetPower = {0.0, 0.0};
    for (std::size_t ch = 0; ch < 2; ++ch) {
        Room room(1.25, 0.84, 0.4, static_cast<int>(ch) * 47);
        for (int lap = 0; lap < 2; ++lap)
            for (long i = 0; i < kLoop; ++i) wet[ch][i] = room.process((*dry[ch])[i]);
        for (double x : wet[ch]) wetPower[ch] += x * x;
    }
    // The two rooms ring a little differently with the same chords; even them out so the
    // loop does not lean to one side.
    const double evenPower = 0.5 * (wetPower[0] + wetPower[1]);
    std::vector<Signal> out = {Signal(kLoop), Signal(kLoop)};
    for (std::size_t ch = 0; ch < 2; ++ch) {
        const double wetGain = wetPower[ch] > 0.0 ? 0.3 * std::sqrt(evenPower / wetPower[ch]) : 0.0;
        DcBlock dc;
        for (int lap = 0; lap < 2; ++lap)
            for (long i = 0; i < kLoop; ++i) out[ch][i] = dc.process((*dry[ch])[i] + wetGain * wet[ch][i]);
    }
    double sum = 0.0;
    for (const Signal& s : out)
        for (double x : s) sum += x * x;
    const double rms = std::sqrt(sum / (2.0 * kLoop));
    // The odd peak where kick, bass and a pluck meet is rounded off rather than pulling the
    // whole loop down.
    const double gain = dbToGain(kMusicRmsDb) / rms;
    for (Signal& s : out)
        for (double& x : s) x = underCeiling(x * gain);
    return Audio{std::move(out)};
}

// ---------------------------------------------------------------------------------------------
// Output

// Effects ship as WAV, loaded whole and played at once; the long music loop as Ogg Vorbis.
enum class Format { Wav, Ogg };

struct Recipe {
    const char* name;
    const char* about;
    Audio (*make)();
    Format format = Format::Wav;
};

const std::array<Recipe, 12> kRecipes = {{
    {"shot", "a shot leaves its clock", makeShot},
    {"hit", "the shot reaches a clock", makeHit},
    {"win", "level won", makeWin},
    {"gameover", "out of shots", makeGameOver},
    {"click", "a button press", makeClick},
    {"star1", "first star lit", [] { return makeStar(0); }},
    {"star2", "second star lit", [] { return makeStar(1); }},
    {"star3", "third star lit", [] { return makeStar(2); }},
    {"page", "a page of levels turns", makePage},
    {"upgrade", "an upgrade bought", makeUpgrade},
    {"burst", "a clock's bubble bursts", makeBurst},
    {"music", "the night loop behind every screen (stereo, Ogg Vorbis)", makeMusic, Format::Ogg},
}};

void put16(std::string& bytes, std::uint32_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& bytes, std::uint32_t v) {
    put16(bytes, v & 0xFFFF);
    put16(bytes, v >> 16);
}

std::string wavBytes(const Audio& audio) {
    const std::uint32_t channels = static_cast<std::uint32_t>(audio.channels.size());
    const std::uint32_t frames = static_cast<std::uint32_t>(audio.channels.front().size());
    const std::uint32_t dataBytes = frames * channels * 2;
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // integer PCM
    put16(bytes, channels);
    put32(bytes, kRate);
    put32(bytes, kRate * channels * 2);
    put16(bytes, channels * 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (const Signal& s : audio.channels) {
            const long v = std::clamp(std::lround(s[i] * 32767.0), -32767L, 32767L);
            put16(bytes, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
        }
    }
    return bytes;
}

// Vorbis quality 0.4 (about 128 kbit/s for this loop): no audible loss on soft synth sounds, and
// the whole loop stays well under 2 MB.
constexpr float kMusicQuality = 0.4f;

std::string oggBytes(const Audio& audio) {
    const std::string frames = std::to_string(audio.channels.front().size());
    // The encoder is fed the same 16-bit steps a WAV would hold, so the last bits of a sine that
    // a different maths library rounds the other way never reach it.
    std::vector<Signal> steps = audio.channels;
    for (Signal& s : steps)
        for (double& x : s) x = static_cast<double>(std::clamp(std::lround(x * 32767.0), -32767L, 32767L)) / 32768.0;
    // LOOPSTART and LOOPLENGTH tell a streaming player where the loop is; the game loops the
    // whole clip anyway.
    return soundgen::encodeOggVorbis(steps, kRate, kMusicQuality,
                                     {{"TITLE", "Clockhop night loop"}, {"LOOPSTART", "0"}, {"LOOPLENGTH", frames}});
}

// Writes next to the target and renames, so a failed or interrupted run never leaves half a file.
bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    fs::path temp = path;
    temp += ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot open " + temp.string() + " for writing";
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            error = "could not write all of " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void printUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: soundgen [--wav] <output folder> [name ...]\n"
                 "       soundgen --list\n"
                 "Writes each named sound, or every sound when none is named: the effects as\n"
                 "<name>.wav, the music as <name>.ogg (as <name>.wav too with --wav).\n");
}

const Recipe* findRecipe(const std::string& name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

int run(std::vector<std::string> args) {
    // --wav writes everything as WAV, the music too: the samples as synthesised, before the
    // encoder, to compare with what decodes.
    bool allWav = false;
    if (!args.empty() && args[0] == "--wav") {
        allWav = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        printUsage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printUsage(stdout);
        return 0;
    }
    if (args[0] == "--list") {
        for (const Recipe& r : kRecipes) std::printf("%-10s %s\n", r.name, r.about);
        return 0;
    }
    if (args[0].starts_with("-")) {
        std::fprintf(stderr, "soundgen: unknown option '%s'\n", args[0].c_str());
        printUsage(stderr);
        return 2;
    }

    // Check every name before writing anything.
    std::vector<const Recipe*> wanted;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const Recipe* r = findRecipe(args[i]);
        if (!r) {
            std::fprintf(stderr, "soundgen: no sound called '%s'; known sounds:", args[i].c_str());
            for (const Recipe& known : kRecipes) std::fprintf(stderr, " %s", known.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
        if (std::find(wanted.begin(), wanted.end(), r) == wanted.end()) wanted.push_back(r);
    }
    if (wanted.empty())
        for (const Recipe& r : kRecipes) wanted.push_back(&r);

    const fs::path folder = args[0];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        std::fprintf(stderr, "soundgen: cannot use '%s' as the output folder: %s\n", folder.string().c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    for (const Recipe* r : wanted) {
        std::string error;
        const bool ogg = r->format == Format::Ogg && !allWav;
        const fs::path path = folder / (std::string(r->name) + (ogg ? ".ogg" : ".wav"));
        const Audio audio = r->make();
        if (!writeFile(path, ogg ? oggBytes(audio) : wavBytes(audio), error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        // The game prefers <name>.wav over <name>.ogg, so a copy in the other format left by an
        // older build would be played instead of this one.
        fs::path other = path;
        other.replace_extension(ogg ? ".wav" : ".ogg");
        fs::remove(other, ec);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
}
