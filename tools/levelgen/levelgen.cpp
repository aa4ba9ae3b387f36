#include "tools/levelgen/levelgen.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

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

// The figures a level can be drawn in; the early levels use the plain ones.
enum class Figure { Row, Arc, Zigzag, Grid, Ring, Scatter };

std::vector<Vec2> figure(Figure f, int n, float sx, float sy, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1, 1);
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
                p.push_back({std::cos(a) * sx, std::sin(a) * sy});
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
    return levelcheck::layoutFaults(level, c, hz).empty();
}

// Clock by clock, each one where it sees every clock placed before it: for
// levels whose hazards leave no room for a figure.
std::vector<Clock> growAround(int level, const Target& t, const std::vector<hazards::HazardFootprint>& hz,
                              std::mt19937& rng) {
    levelcheck::Rules rules;
    std::uniform_real_distribution<float> us(t.scaleLow, t.scaleHigh), u(-1, 1);
    std::vector<Clock> best;
    for (int restart = 0; restart < 400; ++restart) {
        // Start near the level's own spread and widen when the hazards leave no room.
        float wx = std::min(rules.safeX, t.spreadX + 0.5f + 0.05f * float(restart));
        float wy = std::min(rules.safeY, t.spreadY + 0.5f + 0.05f * float(restart));
        std::vector<Clock> c;
        for (int tries = 0; tries < 3000 && int(c.size()) < t.clocks; ++tries) {
            Clock k = stored({u(rng) * wx, u(rng) * wy}, us(rng));
            c.push_back(k);
            if (!fits(level, c, hz) && !(c.size() == 1 && levelcheck::layoutFaults(level, c, hz).size() == 1))
                c.pop_back();
        }
        if (c.size() > best.size() && fits(level, c, hz)) best = c;
        if (int(best.size()) >= t.clocks) break;
    }
    return best;
}

}  // namespace

Target targetFor(int level) {
    float t = float(std::clamp(level, 1, 150) - 1) / 149.0f;  // 0 at the start, 1 at the end
    Target out;
    // A slow rise over the campaign, with a small lift in the second half of each page.
    int inPage = (level - 1) % 15;
    out.clocks = std::clamp(3 + int(std::floor(t * 8.5f)) + (inPage >= 10 ? 1 : 0), 3, 12);
    if (level <= 3) out.clocks = 3;
    out.scaleHigh = std::clamp(lerp(0.08f, 0.046f, std::sqrt(t)), 0.036f, 0.08f);
    out.scaleLow = std::max(0.036f, out.scaleHigh - lerp(0.0f, 0.012f, t));
    out.spreadX = lerp(2.4f, 6.2f, std::min(1.0f, t * 1.6f));
    out.spreadY = lerp(0.0f, 3.9f, std::min(1.0f, t * 1.5f));
    return out;
}

std::vector<Clock> draft(int level, unsigned seed) {
    std::mt19937 rng(seed * 7919u + unsigned(level) * 104729u);
    std::uniform_real_distribution<float> u01(0, 1);
    Target t = targetFor(level);
    // Fading clocks are hard to time: fewer of them, bigger and closer.
    for (const auto& step : hazards::rowFor(level))
        if (step.kind == hazards::Step::Kind::InvisibleBubbles) {
            t.clocks = std::max(3, t.clocks - 3);
            t.scaleHigh = std::min(0.08f, t.scaleHigh + 0.012f);
            t.scaleLow = std::min(t.scaleHigh, t.scaleLow + 0.012f);
            t.spreadX *= 0.6f;
            t.spreadY *= 0.6f;
        }
    auto hz = hazards::hazardFootprints(level);

    // The first levels teach in rows and arcs; later ones draw on every figure.
    std::vector<Figure> figures;
    if (level <= 6)
        figures = {Figure::Row};
    else if (level <= 15)
        figures = {Figure::Row, Figure::Arc, Figure::Zigzag};
    else
        figures = {Figure::Arc, Figure::Zigzag, Figure::Grid, Figure::Ring, Figure::Scatter, Figure::Row};

    for (int attempt = 0; attempt < 600 && hz.empty(); ++attempt) {
        Figure f = figures[std::size_t(attempt) % figures.size()];
        if (attempt == 0) f = figures[rng() % figures.size()];
        float grow = 1.0f + float(attempt / 60) * 0.08f;  // widen when it does not fit
        float sx = std::min(6.4f, t.spreadX * grow), sy = std::min(4.1f, std::max(t.spreadY, 0.3f) * grow);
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
