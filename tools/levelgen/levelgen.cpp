#include "tools/levelgen/levelgen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "engine/core/portable_math.h"
#include "engine/core/random.h"
#include "gameplay/hazard_behaviours.h"

using namespace clockhop;

namespace levelgen {

namespace {

using eng::Vec2;
using levelcheck::Clock;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Where the stored numbers put a clock: positions in hundredths, sizes in
// five-hundredths, so what is drafted is what loads.
Clock stored(Vec2 p, float scale) {
    Clock c;
    c.centre = {std::round(p.x * 20.0f) / 20.0f, std::round(p.y * 20.0f) / 20.0f};
    c.scale = std::round(scale * 500.0f) / 500.0f;
    return c;
}

// A float evenly in [lo, hi) from the game's own draw, so that a seed drafts
// the same layouts whatever standard library built the generator.
struct Uniform {
    float lo, hi;
    float operator()(eng::Random& r) const { return r.unit() * (hi - lo) + lo; }
};

// The figures a level can be drawn in; the early levels use the plain ones.
enum class Figure { Row, Arc, Zigzag, Grid, Ring, Scatter };

std::vector<Vec2> figure(Figure f, int n, float sx, float sy, eng::Random& rng) {
    const Uniform u{-1, 1};
    std::vector<Vec2> p;
    const float pi = float(M_PI);
    switch (f) {
        case Figure::Row: {
            float tilt = u(rng) * 0.25f * sy;
            for (int i = 0; i < n; ++i) {
                float t = n > 1 ? float(i) / float(n - 1) * 2 - 1 : 0;
                p.push_back({t * sx, t * tilt});
            }
            break;
        }
        case Figure::Arc: {
            float bend = u(rng) > 0 ? 1.0f : -1.0f;
            for (int i = 0; i < n; ++i) {
                float t = n > 1 ? float(i) / float(n - 1) * 2 - 1 : 0;
                p.push_back({t * sx, bend * sy * (0.9f - 1.6f * t * t)});
            }
            break;
        }
        case Figure::Zigzag:
            for (int i = 0; i < n; ++i) {
                float t = n > 1 ? float(i) / float(n - 1) * 2 - 1 : 0;
                p.push_back({t * sx, (i % 2 ? 0.8f : -0.8f) * sy});
            }
            break;
        case Figure::Grid: {
            int cols = int(std::ceil(std::sqrt(float(n) * sx / std::max(sy, 0.5f))));
            cols = std::clamp(cols, 2, n);
            int rows = (n + cols - 1) / cols;
            for (int i = 0; i < n; ++i) {
                int r = i / cols, c = i % cols;
                int inRow = r == rows - 1 ? n - r * cols : cols;
                float tx = inRow > 1 ? float(c) / float(inRow - 1) * 2 - 1 : 0;
                float ty = rows > 1 ? float(r) / float(rows - 1) * 2 - 1 : 0;
                p.push_back({tx * sx * (inRow == cols ? 1.0f : float(inRow) / float(cols)), ty * sy});
            }
            break;
        }
        case Figure::Ring: {
            float turn = u(rng) * pi;
            for (int i = 0; i < n; ++i) {
                float a = turn + 2 * pi * float(i) / float(n);
                const eng::portable::SinCos turnBy = eng::portable::sinCos(a);
                p.push_back({float(turnBy.cos) * sx, float(turnBy.sin) * sy});
            }
            break;
        }
        case Figure::Scatter:
            for (int i = 0; i < n; ++i) p.push_back({u(rng) * sx, u(rng) * sy});
            break;
    }
    return p;
}

bool fits(int level, const std::vector<Clock>& c, const std::vector<hazards::HazardFootprint>& hz) {
    return levelcheck::layoutFaults(level, c, hz).empty() && levelcheck::fieldFaults(level, c, hz).empty();
}

bool fades(int level) {
    for (const auto& step : hazards::rowFor(level))
        if (step.kind == hazards::Step::Kind::InvisibleBubbles || step.kind == hazards::Step::Kind::Level56)
            return true;
    return false;
}

bool modifies(int level) {
    for (const auto& step : hazards::rowFor(level))
        if (step.kind != hazards::Step::Kind::Place) return true;
    return false;
}

bool pulsesFromOwnSize(int level) {
    for (const auto& step : hazards::rowFor(level))
        if (step.kind == hazards::Step::Kind::BubbleScaler) return pulseSizeForLevel(level) == 0;
    return false;
}

// Clock by clock, each one where it sees every clock placed before it: for
// levels whose hazards leave no room for a figure. A layout is kept when it
// also uses its field and passes near every hazard; the best that keeps the
// placement rules is the fallback.
// With `behind` the first clock stands next to a moving hazard and every
// other clock only where the shot from it is timed past that hazard, so no
// win goes without one.
std::vector<Clock> growAround(int level, const Target& t, const std::vector<hazards::HazardFootprint>& hz,
                              eng::Random& rng, bool behind = false) {
    const levelcheck::Rules levelRules = levelcheck::rulesFor(level);
    levelcheck::Rules rules;
    const Uniform us{t.scaleLow, t.scaleHigh}, u{-1, 1};
    const float edgeX = modifies(level) ? rules.safeX - rules.modifierInset : rules.safeX;
    const float edgeY = modifies(level) ? rules.safeY - rules.modifierInset : rules.safeY;
    std::vector<Clock> best;
    const int restarts = behind ? 300 : levelcheck::hasMovingHazard(level) ? 4000 : 600;
    for (int restart = 0; restart < restarts; ++restart) {
        // Start near the level's own spread and widen when the hazards leave no room.
        float wx = std::min(edgeX, t.spreadX + 0.5f + 0.05f * float(restart));
        float wy = std::min(edgeY, t.spreadY + 0.5f + 0.05f * float(restart));
        std::vector<Clock> c;
        for (int tries = 0; tries < (behind ? 20000 : 2000) && int(c.size()) < t.clocks; ++tries) {
            Vec2 p{u(rng) * wx, u(rng) * wy};
            // One try in three looks round a hazard, so that some hops pass close by it.
            if (!hz.empty() && tries % 3 == 0) {
                const auto& h = hz[std::size_t(rng.next() % hz.size())];
                const Vec2 ax = eng::directionFromDegrees(h.rotation), ay{-ax.y, ax.x};
                p = h.centre + ax * (u(rng) * (h.halfSize.x + 2.2f)) + ay * (u(rng) * (h.halfSize.y + 2.2f));
                p = {std::clamp(p.x, -wx, wx), std::clamp(p.y, -wy, wy)};
            }
            if (behind && c.empty()) {
                // The first clock just off a moving hazard's sweep.
                std::vector<const hazards::HazardFootprint*> moving;
                for (const auto& h : hz)
                    if (levelcheck::moves(h)) moving.push_back(&h);
                const auto& h = *moving[std::size_t(rng.next() % moving.size())];
                float a = u(rng) * float(M_PI);
                float d = h.reach + rules.hazardGap + 10.0f * t.scaleHigh + 0.1f + 0.6f * (u(rng) + 1);
                eng::portable::SinCos turn = eng::portable::sinCos(a);
                p = h.centre + Vec2{float(turn.cos), float(turn.sin)} * d;
                p = {std::clamp(p.x, -wx, wx), std::clamp(p.y, -wy, wy)};
            }
            Clock k = stored(p, us(rng));
            if (behind && !c.empty() &&
                levelcheck::pathKind(c[0].centre, k.centre, hz, levelRules) != levelcheck::PathKind::Timed)
                continue;
            // Where the clocks stand holds pair by pair: the new clock against
            // each one placed, and no still hazard between them.
            bool ok = true;
            for (std::size_t j = 0; ok && j < c.size(); ++j)
                ok = levelcheck::placementFaults(level, {c[j], k}, hz).empty() &&
                     levelcheck::pathKind(c[j].centre, k.centre, hz, levelRules) != levelcheck::PathKind::Blocked;
            if (ok && c.empty()) ok = levelcheck::placementFaults(level, {k}, hz).size() == 1;  // "needs two" alone
            if (ok) c.push_back(k);
        }
        if (int(c.size()) < t.clocks || !levelcheck::placementFaults(level, c, hz).empty()) {
            if (c.size() > best.size() && levelcheck::layoutFaults(level, c, hz).empty()) best = c;
            continue;
        }
        if (fits(level, c, hz)) return c;
        if (best.size() < c.size()) best = c;
    }
    return best;
}

}  // namespace

namespace {

// The first ten levels teach one thing each (docs/levels.md says what).
struct Lesson {
    Figure figure;
    int clocks;
    float scaleHigh, scaleLow;
    float spreadX, spreadY;
};
constexpr std::array<Lesson, 10> kLessons = {{
    {Figure::Row, 3, 0.08f, 0.08f, 2.3f, 0},          // 1: a tap fires along the hand
    {Figure::Row, 3, 0.065f, 0.065f, 3.2f, 0},        // 2: timing: smaller clocks
    {Figure::Row, 3, 0.07f, 0.07f, 5.0f, 0},          // 3: longer hops
    {Figure::Arc, 4, 0.07f, 0.07f, 4.0f, 1.6f},       // 4: hops that turn
    {Figure::Scatter, 4, 0.07f, 0.07f, 4.5f, 2.5f},   // 5: a first obstacle
    {Figure::Zigzag, 4, 0.065f, 0.065f, 4.5f, 1.8f},  // 6: up and down
    {Figure::Ring, 5, 0.065f, 0.065f, 3.5f, 2.2f},    // 7: either way round
    {Figure::Arc, 5, 0.08f, 0.045f, 5.0f, 2.0f},      // 8: a small clock among big ones
    {Figure::Scatter, 5, 0.06f, 0.06f, 6.0f, 3.2f},   // 9: the whole field
    {Figure::Grid, 6, 0.06f, 0.06f, 5.0f, 2.5f},      // 10: a first long chain
}};

// Within a page of 15: a breather first, then three steps up to the peak.
int pageLift(int inPage) {
    if (inPage == 0) return -1;
    if (inPage < 5) return 0;
    if (inPage < 10) return 1;
    if (inPage < 14) return 2;
    return 3;
}

}  // namespace

Target targetFor(int level) {
    level = std::clamp(level, 1, 150);
    Target out;
    if (level <= int(kLessons.size())) {
        const Lesson& l = kLessons[std::size_t(level - 1)];
        out.clocks = l.clocks;
        out.scaleHigh = l.scaleHigh;
        out.scaleLow = l.scaleLow;
        out.spreadX = l.spreadX;
        out.spreadY = l.spreadY;
        return out;
    }
    float t = float(level - 1) / 149.0f;  // 0 at the start, 1 at the end
    int page = (level - 1) / 15, inPage = (level - 1) % 15;
    float k = float(inPage) / 14.0f;
    out.clocks = std::clamp(int(std::lround(3.2f + 0.75f * float(page))) + pageLift(inPage), 3, 12);
    // Smaller clocks along the campaign and along each page; a breather's are larger.
    out.scaleHigh =
        std::clamp(lerp(0.08f, 0.046f, std::sqrt(t)) - 0.006f * k + (inPage == 0 ? 0.004f : 0), 0.036f, 0.08f);
    out.scaleLow = std::max(0.036f, out.scaleHigh - lerp(0.0f, 0.012f, t));
    out.spreadX = lerp(2.6f, 6.0f, std::min(1.0f, t * 1.4f));
    out.spreadY = lerp(0.6f, 3.7f, std::min(1.0f, t * 1.4f));
    // After the lessons the first page keeps the field they opened.
    if (level <= 15) out.spreadX = std::max(out.spreadX, 4.5f), out.spreadY = std::max(out.spreadY, 2.0f);
    // Fading clocks are slow to take: few of them, and bigger. A page's
    // breather holds one, a page's peak the most.
    if (fades(level)) {
        out.clocks = inPage == 0 ? 2 : inPage == 14 ? std::max(3, out.clocks - 3) : 3;
        out.scaleHigh = std::min(0.08f, out.scaleHigh + 0.012f);
        out.scaleLow = std::min(out.scaleHigh, out.scaleLow + 0.012f);
    }
    // A clock that pulses from its own size is drawn at half of it: large
    // enough that half is still readable on a phone.
    if (pulsesFromOwnSize(level)) {
        out.scaleLow = std::max(out.scaleLow, 0.062f);
        out.scaleHigh = std::max(out.scaleHigh, out.scaleLow + 0.004f);
    }
    return out;
}

std::vector<Clock> draft(int level, unsigned seed) {
    eng::Random rng(seed * 7919u + unsigned(level) * 104729u);
    const Uniform u01{0, 1};
    levelcheck::Rules rules;
    Target t = targetFor(level);
    auto hz = hazards::hazardFootprints(level);
    const float edgeX = (modifies(level) ? rules.safeX - rules.modifierInset : rules.safeX) - 0.2f;
    const float edgeY = (modifies(level) ? rules.safeY - rules.modifierInset : rules.safeY) - 0.2f;

    // The first levels teach with one figure each; later ones draw on every figure.
    std::vector<Figure> figures;
    if (level <= int(kLessons.size()))
        figures = {kLessons[std::size_t(level - 1)].figure};
    else if (level <= 15)
        figures = {Figure::Arc, Figure::Zigzag, Figure::Grid, Figure::Ring};
    else
        figures = {Figure::Arc, Figure::Zigzag, Figure::Grid, Figure::Ring, Figure::Scatter, Figure::Row};

    for (int attempt = 0; attempt < 600 && hz.empty(); ++attempt) {
        Figure f = figures[std::size_t(attempt) % figures.size()];
        if (attempt == 0) f = figures[rng.next() % figures.size()];
        float grow = 1.0f + float(attempt / 60) * 0.08f;  // widen when it does not fit
        float sx = std::min(edgeX, t.spreadX * grow), sy = std::min(edgeY, std::max(t.spreadY, 0.3f) * grow);
        if (f == Figure::Row) sy = std::min(sy, 1.0f);
        auto pts = figure(f, t.clocks, sx, sy, rng);
        std::vector<Clock> c;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // Bigger clocks first along the figure, smaller ones towards its end.
            float k = pts.size() > 1 ? float(i) / float(pts.size() - 1) : 0;
            float s = lerp(t.scaleHigh, t.scaleLow, level > 20 ? u01(rng) : k);
            Vec2 jitter{0, 0};
            if (level > 15) jitter = {(u01(rng) - 0.5f) * 0.4f, (u01(rng) - 0.5f) * 0.4f};
            c.push_back(stored(pts[i] + jitter, s));
        }
        if (fits(level, c, hz)) return c;
    }
    // Hazard levels: grow the layout around what stands in the way.
    std::vector<Clock> c = growAround(level, t, hz, rng);
    // A moving hazard that random layouts keep out of some win: one clock behind it.
    if (levelcheck::hasMovingHazard(level) && !fits(level, c, hz)) {
        std::vector<Clock> b = growAround(level, t, hz, rng, true);
        if (fits(level, b, hz) || c.empty()) c = b;
    }
    while (c.empty() && t.clocks > 2) {
        --t.clocks;
        c = growAround(level, t, hz, rng);
    }
    return c;
}

std::string toText(const std::vector<Clock>& clocks) {
    auto pair = [](float v, int per) {
        int whole = int(v);
        int frac = int(std::lround((v - float(whole)) * float(per)));
        return std::to_string(whole) + "," + std::to_string(frac);
    };
    std::ostringstream out;
    out << "[\n";
    for (std::size_t i = 0; i < clocks.size(); ++i) {
        const Clock& c = clocks[i];
        std::string s = pair(c.scale, 500);
        out << "  {\"p\":[" << pair(c.centre.x, 100) << "," << pair(c.centre.y, 100) << "],\"s\":[" << s << "," << s
            << "]}" << (i + 1 < clocks.size() ? "," : "") << "\n";
    }
    out << "]\n";
    return out.str();
}

}  // namespace levelgen
