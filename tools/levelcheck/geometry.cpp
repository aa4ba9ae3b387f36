/*
 * Measures how far shots and clocks keep from hazards, and turns those distances, with the clocks'
 * sizes and places, into lists of faults. readLayout decodes a layout text into clocks;
 * layoutFaults then judges bounds, spacing and reachability, and fieldFaults how well the field is
 * put to use. Both rest on segmentToHazard, which takes a shot as the straight segment between two
 * clock centres. Nothing is kept between calls, but pulse size, modifiers and one-side notes are
 * looked up by level number, so the level passed must be the one the clocks belong to.
 */
#include "tools/levelcheck/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "gameplay/hazard_behaviours.h"
#include "gameplay/layout.h"

namespace levelcheck {

namespace {

using eng::Vec2;

float cross(Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; }
float dot(Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; }

// Projects p onto the line through a and b and holds the foot within the segment. When a equals b
// the division is skipped and the distance to a comes back, which pointToHazard relies on.
float pointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float len2 = dot(d, d);
    float t = len2 > 0 ? std::clamp(dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + d * t)).length();
}

float segmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 r = b - a, q = d - c;
    float den = cross(r, q);
    // A nonzero den means the two lines cross at one point, t of the way along a-b and u along
    // c-d; the segments meet only if both lie in 0..1. For (0,0)-(2,0) and (1,-1)-(1,1), den is 4
    // and t and u are both 0.5.
    if (den != 0) {
        float t = cross(c - a, q) / den, u = cross(c - a, r) / den;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
    }
    // Segments that do not cross are closest at an end of one of them, so four end distances are
    // enough. Parallel and zero-length segments land here too.
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}

// The corners go round the box in order, so that neighbours in the array, and the last with the
// first, are its edges; segmentToHazard walks them that way.
std::array<Vec2, 4> corners(const hazards::HazardFootprint& h) {
    float rad = h.rotation * float(M_PI) / 180.0f;
    Vec2 ax{std::cos(rad), std::sin(rad)}, ay{-std::sin(rad), std::cos(rad)};
    Vec2 ex = ax * h.halfSize.x, ey = ay * h.halfSize.y;
    return {h.centre - ex - ey, h.centre + ex - ey, h.centre + ex + ey, h.centre - ex + ey};
}

// Measures p along the box's own turned axes, where the test is a plain comparison with the half
// sizes. A point on the outline counts as inside.
bool insideBox(Vec2 p, const hazards::HazardFootprint& h) {
    float rad = h.rotation * float(M_PI) / 180.0f;
    Vec2 ax{std::cos(rad), std::sin(rad)}, ay{-std::sin(rad), std::cos(rad)};
    Vec2 d = p - h.centre;
    return std::fabs(dot(d, ax)) <= h.halfSize.x && std::fabs(dot(d, ay)) <= h.halfSize.y;
}

bool turns(const hazards::HazardFootprint& h) { return h.asset == "propeller"; }

std::string at(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", double(p.x), double(p.y));
    return buf;
}

}  // namespace

// On failure `out` is left as it was; on success its old content is replaced.
bool readLayout(int level, const std::string& text, std::vector<Clock>& out, std::string* error) {
    auto decoded = parseLayout(level, text, error);
    if (!decoded) return false;
    out.clear();
    for (const DataObject& d : *decoded) out.push_back({{d.position.x, d.position.y}, d.scale.x});
    return true;
}

float segmentToHazard(Vec2 a, Vec2 b, const hazards::HazardFootprint& h) {
    if (turns(h)) return std::max(0.0f, pointSegment(h.centre, a, b) - h.reach);
    // A segment wholly inside the box touches no edge and would otherwise get a distance above 0.
    // One that passes right through needs no such test, as it crosses an edge.
    if (insideBox(a, h) || insideBox(b, h)) return 0;
    auto k = corners(h);
    float best = 1e9f;
    for (std::size_t i = 0; i < 4; ++i) best = std::min(best, segmentSegment(a, b, k[i], k[(i + 1) % 4]));
    return best;
}

float pointToHazard(Vec2 p, const hazards::HazardFootprint& h) { return segmentToHazard(p, p, h); }

// A shot that passes at exactly shotClearance is still clear, and without hazards every path is.
bool pathClear(Vec2 a, Vec2 b, const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    for (const auto& h : hz)
        if (segmentToHazard(a, b, h) < rules.shotClearance) return false;
    return true;
}

std::vector<std::string> layoutFaults(int level, const std::vector<Clock>& clocks,
                                      const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    std::vector<std::string> out;
    auto fault = [&](std::size_t i, const std::string& what) {
        out.push_back("level " + std::to_string(level) + ", clock " + std::to_string(i) + " at " +
                      at(clocks[i].centre) + ": " + what);
    };
    // Clocks that pulse in this level may grow to the level's pulse size.
    float pulse = 0;
    // The pulse size is taken for the whole level, not for single clocks: one pulsing step in the
    // level's row makes every clock be judged at that size, if it is larger than its own.
    for (const auto& step : hazards::rowFor(level))
        if (step.kind == hazards::Step::Kind::BubbleScaller || step.kind == hazards::Step::Kind::Level56)
            pulse = pulseSizeForLevel(level);
    auto reach = [&](const Clock& c) { return 10.0f * std::max(c.scale, pulse); };
    if (clocks.size() < 2) out.push_back("level " + std::to_string(level) + ": a level needs at least two clocks");
    for (std::size_t i = 0; i < clocks.size(); ++i) {
        const Clock& c = clocks[i];
        if (std::fabs(c.centre.x) > rules.safeX || std::fabs(c.centre.y) > rules.safeY)
            fault(i, "outside the safe area");
        if (c.scale < rules.minScale - 1e-4f || c.scale > rules.maxScale + 1e-4f)
            fault(i, "scale " + std::to_string(c.scale) + " outside the campaign's sizes");
        // Starting at i + 1 judges each pair once and reports it against the lower index; distance
        // and path are the same in both directions.
        for (std::size_t j = i + 1; j < clocks.size(); ++j) {
            // Two clocks of scale 0.05 reach 0.5 each, so with a clockGap of 0.5 their centres
            // must stand at least 1.5 apart.
            float gap = (clocks[j].centre - c.centre).length() - reach(c) - reach(clocks[j]);
            if (gap < rules.clockGap) fault(i, "too close to clock " + std::to_string(j));
            if (!pathClear(c.centre, clocks[j].centre, hz, rules))
                fault(i, "cannot reach clock " + std::to_string(j) + " past the hazards");
        }
        // The distance is from the clock's centre, so its reach is added to the gap: at scale 0.05
        // and hazardGap 0.45 the centre needs 0.95. A centre inside the hazard measures 0 and
        // fails.
        for (const auto& h : hz)
            if (pointToHazard(c.centre, h) < reach(c) + rules.hazardGap) fault(i, "stands on the " + h.asset);
    }
    return out;
}

namespace {

bool hasClockModifiers(int level) {
    for (const auto& step : hazards::rowFor(level))
        if (step.kind != hazards::Step::Kind::Place) return true;
    return false;
}

std::string oneHalfOf(const std::vector<Clock>& clocks, const Rules& rules) {
    // Without this the four flags would stay true and an empty layout would be named "left".
    if (clocks.empty()) return "";
    bool left = true, right = true, top = true, bottom = true;
    // A flag survives only if every clock agrees with it. With halfMargin 0.3, a clock at x = 0.2
    // rules out neither left nor right, while one at x = 1 rules out left.
    for (const Clock& c : clocks) {
        left = left && c.centre.x <= rules.halfMargin;
        right = right && c.centre.x >= -rules.halfMargin;
        top = top && c.centre.y >= -rules.halfMargin;
        bottom = bottom && c.centre.y <= rules.halfMargin;
    }
    return left ? "left" : right ? "right" : top ? "top" : bottom ? "bottom" : "";
}

// Whether some clock stands next to the hazard: no farther from it than the
// room it must keep and hazardNear.
bool bounds(const std::vector<Clock>& clocks, const hazards::HazardFootprint& h, const Rules& rules) {
    for (const Clock& c : clocks)
        if (pointToHazard(c.centre, h) <= c.radius() + rules.hazardGap + rules.hazardNear) return true;
    return false;
}

}  // namespace

// Besides its wording, a note works as a switch: a level with one gets half the share floor, may
// keep to one half, and answers only for the hazards its clocks stand next to.
std::string oneSideNote(int level) {
    switch (level) {
        case 60:
            return "two bars lie end to end across the middle: the pulsing clocks play above them";
        case 87:
            return "four bars in a cross cut the field into quarters: the clocks play in one quarter, between "
                   "two arms";
        case 96:
            return "the crossed bars cut the field in four: the clocks play in the lower wedges, round the X's arms";
        case 107:
            return "four bars in a cross cut the field into quarters: the clocks play in one quarter, between "
                   "two arms";
        case 113:
            return "two upright bars wall off the middle but for a slot: one side of the wall, along it";
        case 147:
            return "one long upright bar splits the field: the clocks stay on one side and hop past its length";
        default:
            return "";
    }
}

float fieldShare(const std::vector<Clock>& clocks, const Rules& rules) {
    if (clocks.empty()) return 0;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Clock& c : clocks) {
        x0 = std::min(x0, c.centre.x - c.radius());
        x1 = std::max(x1, c.centre.x + c.radius());
        y0 = std::min(y0, c.centre.y - c.radius());
        y1 = std::max(y1, c.centre.y + c.radius());
    }
    // The box is cut to the safe area, since a clock near the edge may have its centre inside and
    // part of its bubble outside.
    float w = std::min(x1, rules.safeX) - std::max(x0, -rules.safeX);
    float h = std::min(y1, rules.safeY) - std::max(y0, -rules.safeY);
    // Each side is held at 0 on its own, as two negative sides would multiply to a positive area.
    // A box 6 by 4 inside the default 13 by 8.4 gives 24 / 109.2, about 0.22.
    return std::max(0.0f, w) * std::max(0.0f, h) / (4 * rules.safeX * rules.safeY);
}

float fieldShareFloor(int level, const Rules& rules) {
    // Runs from 0 at level 1 to 1 at level 150 and stays there for levels outside. Level 75 gives
    // 74/149, a floor of about 0.29 with the default rules.
    float t = float(std::clamp(level, 1, 150) - 1) / 149.0f;
    return rules.fieldShareFirst + (rules.fieldShareLast - rules.fieldShareFirst) * t;
}

FieldMeasures measureField(int level, const std::vector<Clock>& clocks, const std::vector<hazards::HazardFootprint>& hz,
                           const Rules& rules) {
    FieldMeasures m;
    m.share = fieldShare(clocks, rules);
    m.floor = fieldShareFloor(level, rules) * (oneSideNote(level).empty() ? 1.0f : 0.5f);
    m.oneHalf = oneHalfOf(clocks, rules);
    for (const auto& h : hz) {
        // The smallest distance over all pairs is this hazard's closest shot; nearestPass then
        // keeps the largest of these, so it tells of the hazard the shots use least.
        float closest = 1e9f;
        for (std::size_t i = 0; i < clocks.size(); ++i)
            for (std::size_t j = i + 1; j < clocks.size(); ++j)
                closest = std::min(closest, segmentToHazard(clocks[i].centre, clocks[j].centre, h));
        m.nearestPass = std::max(m.nearestPass, closest);
    }
    return m;
}

std::vector<std::string> fieldFaults(int level, const std::vector<Clock>& clocks,
                                     const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    std::vector<std::string> out;
    const std::string name = "level " + std::to_string(level) + ": ";
    const bool oneSide = !oneSideNote(level).empty();
    for (const auto& h : hz) {
        // A level that plays on one side of its hazards answers for those that bound that side.
        if (oneSide && !bounds(clocks, h, rules)) continue;
        float closest = 1e9f;
        for (std::size_t i = 0; i < clocks.size(); ++i)
            for (std::size_t j = i + 1; j < clocks.size(); ++j)
                closest = std::min(closest, segmentToHazard(clocks[i].centre, clocks[j].centre, h));
        // Only the far limit is judged here; shots that come too close are layoutFaults' business.
        // With fewer than two clocks there is no shot, closest stays at 1e9 and the hazard is
        // reported.
        if (closest > rules.hazardNear)
            out.push_back(name + "no shot passes near the " + h.asset + " at " + at(h.centre));
    }
    // The hazards are left out because only share, floor and oneHalf are read from m; nearestPass
    // stays at -1.
    FieldMeasures m = measureField(level, clocks, {}, rules);
    if (m.share + 1e-4f < m.floor) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the clocks use %.0f%% of the field, less than %.0f%%", double(m.share * 100),
                      double(m.floor * 100));
        out.push_back(name + buf);
    }
    if (level >= rules.bothHalvesFrom && !m.oneHalf.empty() && !oneSide)
        out.push_back(name + "every clock stands in the " + m.oneHalf + " half");
    // One modifier in the level's row holds all its clocks to the inset. With the defaults the
    // centres must stay within 5.7 across and 3.4 up or down.
    if (hasClockModifiers(level))
        for (std::size_t i = 0; i < clocks.size(); ++i)
            if (std::fabs(clocks[i].centre.x) > rules.safeX - rules.modifierInset ||
                std::fabs(clocks[i].centre.y) > rules.safeY - rules.modifierInset)
                out.push_back(name + "clock " + std::to_string(i) + " at " + at(clocks[i].centre) +
                              " fades or pulses at the edge of the field");
    return out;
}

}  // namespace levelcheck
