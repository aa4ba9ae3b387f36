#pragma once
// The sound generator's building blocks: noise, filters, a small room, envelopes,
// struck tones and their timbres, and the last step every effect takes (offset,
// edges and loudness). Everything runs at 44100 Hz on doubles; the same inputs
// give the same samples on every run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 44100;
inline constexpr double kDt = 1.0 / kRate;
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTau = 2.0 * std::numbers::pi;

// Effects are brought to this loudness (see gatedLoudness) and the music loop to this RMS level;
// nothing may peak above kPeakCeilingDb.
inline constexpr double kEffectLoudnessDb = -14.0;
inline constexpr double kMusicRmsDb = -16.0;
inline constexpr double kPeakCeilingDb = -1.5;

using Signal = std::vector<double>;

struct Audio {
    std::vector<Signal> channels;  // one for mono, left and right for stereo
};

inline int toSamples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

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
inline double strikeEnvelope(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return std::sin(0.5 * kPi * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Smooth (raised-cosine) rise, hold at full, smooth release.
inline double holdEnvelope(double t, double attack, double hold, double release) {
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
              double vibratoCents = 0.0, double vibratoHz = 0.0);

// Timbres used across the sounds.
std::vector<Partial> chime(double decay);
std::vector<Partial> bright(double decay);
std::vector<Partial> mellow(double decay);
// A plucked string, struck a little off its middle; the higher partials fade first.
std::vector<Partial> pluck(double decay);

// Adds a bubble: a ringing tone whose pitch climbs as it dies, as a small air pocket does in water.
void addBubble(Signal& out, double start, double f0, double rise, double decay, double gain);

// Adds `src` times `gain` into `dst` from sample `offset` on, as far as `dst` reaches.
void addAt(Signal& dst, const Signal& src, int offset, double gain);
// The dry signal with a room of the given size mixed in.
Signal withRoom(const Signal& dry, double wet, double size);

// Loudness of a short effect: RMS over the 10 ms windows that are within 20 dB of the loudest
// one, so a quick pop and a long jingle with a quiet tail compare fairly.
double gatedLoudness(const Signal& s);
// Rounds off the rare peak above 80 % of the ceiling so it never passes the ceiling, leaving
// everything below untouched. Works sample by sample, so it cannot disturb a loop's join.
double underCeiling(double x);
// Every effect ends here: no offset, no hard edges, one common loudness.
Audio finishEffect(Signal s);

}  // namespace soundgen
