// The effects: each a short mono sound, finished to the common loudness.
#include <utility>

#include "tools/soundgen/recipes.h"

namespace soundgen {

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

}  // namespace soundgen
