// Music: the night loop, 32 bars at 84 beats a minute (an exact 31500 samples a beat), about 91
// seconds. Four sections of eight bars: the groove; the groove with a bell tune; the sky, where
// the beat rests, the plucked line slows and stars come through; and the return, with a second
// tune that lands on the loop's first beat. Bubbles rise here and there all the way round.
//
// Every note is laid into a circular buffer, so whatever rings past the last bar sounds under the
// first; the room and the offset filter run twice round the loop and keep the second lap. The end
// then flows into the start exactly as any two neighbouring samples do.
#include <utility>

#include "tools/soundgen/recipes.h"

namespace soundgen {

namespace {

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

}  // namespace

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

}  // namespace soundgen
