/*
 * Renders decaying tones as sums of sine partials, mixes them into buffers and levels the result.
 * A timbre function supplies the partial list, strike turns it into samples, and addAt or
 * addBubble lays sound into a buffer whose length the caller has already fixed. withRoom then adds
 * reverberation, and finishEffect must come last because it measures the complete mix. Nothing is
 * kept between calls.
 */
#include "tools/soundgen/dsp.h"

#include <utility>

namespace soundgen {

Signal strike(double freq, double seconds, const std::vector<Partial>& partials, double attack, double vibratoCents,
              double vibratoHz) {
    const int n = toSamples(seconds);
    Signal out(n, 0.0);
    for (const Partial& p : partials) {
        const double f = freq * p.ratio;
        // The limit is 18522 Hz, a little under half the sample rate.
        if (f >= 0.42 * kRate) continue;
        // Per-sample factor: after p.decay seconds the repeated product has fallen to 1/e.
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
                // Rounding slowly changes the vector's length, which would alter the level, so it
                // is reset to one every 1024 samples.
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
                // 1200 cents make an octave, so a depth of 12 swings the pitch by a factor of
                // about 1.007.
                const double bend = std::pow(2.0, depth * std::sin(kTau * vibratoHz * t) / 1200.0);
                out[i] += amp * std::sin(phase);
                // Phase is accumulated because the pitch moves; computing it from t and the
                // current pitch would make the wave jump.
                phase += kTau * f * bend * kDt;
                amp *= fall;
            }
        }
    }
    // The buffer's end fades out, so a tone cut short never ends on a step.
    const int tail = std::min(toSamples(0.025), n / 4);
    for (int i = 0; i < n; ++i) {
        // Below four samples tail is zero, but then the first branch is always taken and nothing
        // divides by it.
        const double fade = i < n - tail ? 1.0 : 0.5 - 0.5 * std::cos(kPi * (n - 1 - i) / tail);
        // The huge decay leaves only the attack of the envelope, since each partial has already
        // faded at its own rate.
        out[i] *= strikeEnvelope(i * kDt, attack, 1e9) * fade;
    }
    return out;
}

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
std::vector<Partial> pluck(double decay) {
    std::vector<Partial> partials;
    for (int k = 1; k <= 12; ++k) {
        // The sine weakens harmonics with a node near the plucking point: k = 11 gives only about
        // 0.09 before the power-law fall.
        const double gain = std::abs(std::sin(k * kPi * 0.27)) / std::pow(k, 1.15);
        // Upper partials are stretched slightly sharp, the 12th to about 12.52 times the
        // fundamental, and it dies about seven times faster than the first.
        partials.push_back({k * (1.0 + 0.0003 * k * k), gain, decay / (1.0 + 0.55 * (k - 1))});
    }
    return partials;
}

// A negative offset wraps to a huge index, so the loop stops at once and adds nothing.
void addAt(Signal& dst, const Signal& src, int offset, double gain) {
    for (std::size_t i = 0; i < src.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(offset) + i;
        if (at >= dst.size()) break;
        dst[at] += gain * src[i];
    }
}

// The output is as long as the input, so the room's ring is cut there unless the caller leaves
// silence at the end.
Signal withRoom(const Signal& dry, double wet, double size) {
    Room room(size, 0.78, 0.35, 0);
    Signal out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + wet * room.process(dry[i]);
    return out;
}

// Windows are 441 samples; a leftover shorter piece is ignored, and a signal with no full window
// returns zero.
double gatedLoudness(const Signal& s) {
    const std::size_t window = kRate / 100;
    std::vector<double> power;
    for (std::size_t start = 0; start + window <= s.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) sum += s[i] * s[i];
        power.push_back(sum / window);
    }
    if (power.empty()) return 0.0;
    // These are powers, so 0.01 is 20 dB down. The loudest window passes its own gate, which keeps
    // count above zero.
    const double gate = *std::max_element(power.begin(), power.end()) * 0.01;
    double sum = 0.0;
    int count = 0;
    for (double p : power)
        if (p >= gate) sum += p, ++count;
    return std::sqrt(sum / count);
}

double underCeiling(double x) {
    const double ceiling = dbToGain(kPeakCeilingDb), knee = 0.8 * ceiling;
    const double a = std::abs(x);
    if (a <= knee) return x;
    // The curve leaves the knee with slope one, so there is no kink. With the ceiling near 0.841
    // and knee near 0.673, an input of 1.0 gives about 0.835.
    return std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), x);
}

Audio finishEffect(Signal s) {
    DcBlock dc;
    for (double& x : s) x = dc.process(x);
    // Capping each fade at a quarter of the length keeps the two from overlapping in very short
    // sounds.
    const int fadeIn = std::min<int>(toSamples(0.001), static_cast<int>(s.size()) / 4);
    const int fadeOut = std::min<int>(toSamples(0.02), static_cast<int>(s.size()) / 4);
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < fadeIn; ++i) s[i] *= 0.5 - 0.5 * std::cos(kPi * i / fadeIn);
    for (int i = 0; i < fadeOut; ++i) s[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / fadeOut);
    // Measured after the filter and fades, as both change the level. Zero means silence or under
    // 10 ms, which is left unscaled.
    const double loud = gatedLoudness(s);
    if (loud > 0.0) {
        const double gain = dbToGain(kEffectLoudnessDb) / loud;
        for (double& x : s) x = underCeiling(x * gain);
    }
    return Audio{{std::move(s)}};
}

void addBubble(Signal& out, double start, double f0, double rise, double decay, double gain) {
    double phase = 0.0;
    for (int i = toSamples(start); i < static_cast<int>(out.size()); ++i) {
        const double t = i * kDt - start;
        // Pitch climbs from f0 towards f0 * (1 + rise): 650 Hz with rise 1.1 heads for 1365 Hz,
        // passing about 1102 Hz after one decay time.
        const double f = f0 * (1.0 + rise * (1.0 - std::exp(-t / decay)));
        phase += kTau * f * kDt;
        out[i] += gain * std::sin(phase) * strikeEnvelope(t, 0.0012, decay);
    }
}

}  // namespace soundgen
