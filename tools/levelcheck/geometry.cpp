/*
 * Decides from geometry alone whether a layout is fair and makes use of its field. Clock positions
 * and hazard footprints are reduced to distances between points, segments, boxes and discs, and
 * each pair of clocks is then classed as clear, timed or blocked. Those classes fill a ClockGraph,
 * whose two searches run over the possible orders of play to find dead ends and the fewest timed
 * shots. layoutFaults and fieldFaults turn the answers into messages, while measureField returns
 * the raw figures. Nothing is kept between calls: the level number, clocks, hazards and rules are
 * passed in, and the hazard tables are only read.
 */
#include "tools/levelcheck/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "gameplay/hazard_behaviours.h"
#include "gameplay/layout.h"

using namespace clockhop;

namespace levelcheck {

namespace {

using eng::Vec2;

// Twice the signed area of the triangle spanned by u and v: positive when v lies counter-clockwise
// from u, 0 when they are parallel. The crossing test, the hull and the area sum below all rest on
// this sign.
float cross(Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; }
float dot(Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; }

// Projects p onto the line through a and b and clamps the foot to the segment. For p (5, 4) and
// the segment (0, 0) to (2, 0), t is 10 / 4 = 2.5, clamped to 1, and the distance from (2, 0) is
// 5.
float pointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float len2 = dot(d, d);
    // A segment of no length leaves nothing to divide by; t = 0 then measures to a. pointToHazard
    // relies on this by passing the same point twice.
    float t = len2 > 0 ? std::clamp(dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + d * t)).length();
}

// Solves a + t * r = c + u * q; the segments meet when both t and u lie in 0 to 1, ends included.
float segmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 r = b - a, q = d - c;
    float den = cross(r, q);
    if (den != 0) {
        float t = cross(c - a, q) / den, u = cross(c - a, r) / den;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
    }
    // Two segments in a plane that do not cross are nearest at an end of one of them, so four
    // point distances suffice. Parallel segments land here too, and overlapping ones on the same
    // line still give 0 because an end of one lies on the other.
    return std::min({pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}

// The corners go round the box in order, so k[i] and k[i + 1] always share an edge.
// segmentToHazard depends on that when it walks the outline.
std::array<Vec2, 4> corners(const hazards::HazardFootprint& h) {
    float rad = h.rotation * float(M_PI) / 180.0f;
    Vec2 ax{std::cos(rad), std::sin(rad)}, ay{-std::sin(rad), std::cos(rad)};
    Vec2 ex = ax * h.halfSize.x, ey = ay * h.halfSize.y;
    return {h.centre - ex - ey, h.centre + ex - ey, h.centre + ex + ey, h.centre - ex + ey};
}

// Measures p along the box's own turned axes, which makes the test as simple as for an upright
// box. A point on the border counts as inside.
bool insideBox(Vec2 p, const hazards::HazardFootprint& h) {
    float rad = h.rotation * float(M_PI) / 180.0f;
    Vec2 ax{std::cos(rad), std::sin(rad)}, ay{-std::sin(rad), std::cos(rad)};
    Vec2 d = p - h.centre;
    return std::fabs(dot(d, ax)) <= h.halfSize.x && std::fabs(dot(d, ay)) <= h.halfSize.y;
}

// Such a hazard sweeps a full circle, so it is measured as a disc of radius reach and its rotation
// is ignored.
bool turns(const hazards::HazardFootprint& h) { return h.asset == "propeller"; }

std::string at(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", double(p.x), double(p.y));
    return buf;
}

}  // namespace

// On failure `out` keeps its old contents and parseLayout has had the chance to fill *error. On
// success the old contents are replaced. Only the x scale is taken, as clocks are treated as
// round.
bool readLayout(int level, const std::string& text, std::vector<Clock>& out, std::string* error) {
    auto decoded = parseLayout(level, text, error);
    if (!decoded) return false;
    out.clear();
    for (const DataObject& d : *decoded) out.push_back({{d.position.x, d.position.y}, d.scale.x});
    return true;
}

// Distance from the path's centre line to the hazard's full footprint, 0 when they touch. For a
// hazard that moves this is the whole area it may ever fill, not where it is at one moment.
float segmentToHazard(Vec2 a, Vec2 b, const hazards::HazardFootprint& h) {
    if (turns(h)) return std::max(0.0f, pointSegment(h.centre, a, b) - h.reach);
    // Needed besides the outline test: a path lying wholly within the box crosses none of its
    // edges and would otherwise get a distance above 0.
    if (insideBox(a, h) || insideBox(b, h)) return 0;
    auto k = corners(h);
    float best = 1e9f;
    for (std::size_t i = 0; i < 4; ++i) best = std::min(best, segmentSegment(a, b, k[i], k[(i + 1) % 4]));
    return best;
}

float pointToHazard(Vec2 p, const hazards::HazardFootprint& h) { return segmentToHazard(p, p, h); }

// Treats moving hazards as solid, unlike pathKind, which lets a path past them count as timed.
bool pathClear(Vec2 a, Vec2 b, const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    for (const auto& h : hz)
        if (segmentToHazard(a, b, h) < rules.shotClearance) return false;
    return true;
}

// Changes one rule for one level: the first level in the hazard table's order that places a
// propeller gets hubRoomFirst. The loop stops at that level whether or not it is the one asked
// about, so later propeller levels keep the ordinary hubRoom.
Rules rulesFor(int level, const Rules& rules) {
    Rules r = rules;
    for (int l : hazards::levelsWithHazards()) {
        bool propeller = false;
        for (const auto& h : hazards::hazardFootprints(l)) propeller = propeller || h.asset == "propeller";
        if (!propeller) continue;
        if (l == level) r.hubRoom = rules.hubRoomFirst;
        break;
    }
    return r;
}

// The one list of hazards judged by timing. kindPast has a branch of its own for each of the two,
// so a new moving kind must be added in both places.
bool moves(const hazards::HazardFootprint& h) { return h.asset == "propeller" || h.asset == "obstacle2"; }

bool hasMovingHazard(int level) {
    for (const auto& h : hazards::hazardFootprints(level))
        if (moves(h)) return true;
    return false;
}

namespace {

// A beam's gate: the emitters at its ends never go out, the beam between them blinks.
struct GateParts {
    Vec2 left, right;
    float emitter = 0, beam = 0;  // radius, half thickness
};
// Recovers the gate's scale from its footprint by dividing by the size an unscaled gate would
// have, then applies that scale to the parts. A footprint exactly as long as the unscaled gate
// gives sx = 1 and puts the emitters kSpan apart.
GateParts gateOf(const hazards::HazardFootprint& h) {
    using hazards::Gate;
    float rad = h.rotation * float(M_PI) / 180.0f;
    Vec2 ax{std::cos(rad), std::sin(rad)};
    // The footprint's half length reaches over the emitters: take them back off.
    float sx = h.halfSize.x / (Gate::kSpan / 2 + Gate::kEmitterRadius * Gate::kEmitterStretch);
    float sy = h.halfSize.y / std::max(Gate::kEmitterRadius, Gate::kBeamThickness / 2);
    GateParts g;
    g.left = h.centre - ax * (Gate::kSpan / 2 * sx);
    g.right = h.centre + ax * (Gate::kSpan / 2 * sx);
    // The emitter is stretched along the gate and scaled separately across it; taking the larger
    // of the two radii treats it as a circle that covers both.
    g.emitter = Gate::kEmitterRadius * std::max(sx * Gate::kEmitterStretch, sy);
    // Uses the thickness that hits, while the scale sy above is read from the emitter and beam
    // thickness.
    g.beam = Gate::kHitThickness / 2 * sy;
    return g;
}

PathKind kindPast(Vec2 a, Vec2 b, const hazards::HazardFootprint& h, const Rules& rules) {
    if (h.asset == "propeller") {
        float d = pointSegment(h.centre, a, b);
        // From the centre outwards there are three zones: blocked near the hub, timed where the
        // blades sweep, and clear once the path keeps tipRoom from their tips.
        if (d >= h.reach + rules.tipRoom) return PathKind::Clear;
        float hub = hazards::Propeller::kHubRadius * h.reach / hazards::Propeller::kRadius;
        // The hub is solid at every moment, so it needs the shot's clearance. hubRoom widens the
        // blocked zone to a share of the reach: at 0.5 and a reach of 40, a path within 20 of the
        // centre is blocked even if the hub is small.
        if (d < std::max(hub + rules.shotClearance, rules.hubRoom * h.reach)) return PathKind::Blocked;
        return PathKind::Timed;
    }
    if (h.asset == "obstacle2") {
        GateParts g = gateOf(h);
        // The emitters come before the beam because they sit at its ends: a path through one is
        // also close to the beam and would wrongly pass as timed.
        if (pointSegment(g.left, a, b) < g.emitter + rules.shotClearance ||
            pointSegment(g.right, a, b) < g.emitter + rules.shotClearance)
            return PathKind::Blocked;
        if (segmentSegment(a, b, g.left, g.right) < g.beam + rules.shotClearance) return PathKind::Timed;
        return PathKind::Clear;
    }
    return segmentToHazard(a, b, h) < rules.shotClearance ? PathKind::Blocked : PathKind::Clear;
}

}  // namespace

// The worst kind over all hazards. Blocked ends the search at once, but Timed is only remembered,
// since a later hazard may still block the path. Without hazards the path is clear.
PathKind pathKind(Vec2 a, Vec2 b, const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    PathKind out = PathKind::Clear;
    for (const auto& h : hz) {
        PathKind k = kindPast(a, b, h, rules);
        if (k == PathKind::Blocked) return k;
        if (k == PathKind::Timed) out = k;
    }
    return out;
}

// Only hazards are considered; a third clock standing on the line does not change a pair's kind.
// The kind is the same in both directions, so each pair is computed once and stored twice. The
// diagonal stays Clear and means nothing.
ClockGraph clockGraph(const std::vector<Clock>& clocks, const std::vector<hazards::HazardFootprint>& hz,
                      const Rules& rules) {
    ClockGraph g;
    g.n = int(clocks.size());
    g.kind.assign(std::size_t(g.n) * std::size_t(g.n), PathKind::Clear);
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j) {
            PathKind k = pathKind(clocks[std::size_t(i)].centre, clocks[std::size_t(j)].centre, hz, rules);
            g.kind[g.index(i, j)] = g.kind[g.index(j, i)] = k;
        }
    return g;
}

// Looks for an order of play that ends on a clock with others left and every path to them blocked.
// Timed paths count as open. Say 0-1 and 1-2 are open and 0-2 is blocked: starting on 0 wins, but
// starting on 1 and going to 0 leaves clock 2 out of reach, so the trail is 1, 0.
bool ClockGraph::canStrand(std::vector<int>* trail) const {
    // The search keeps a state for each clock and each set of reached clocks, 20 * 2^20 at the
    // limit. For more clocks, false means not searched, not that the layout is free of dead ends.
    if (n < 2 || n > 20) return false;
    const unsigned full = (1u << n) - 1;
    // Every state play can reach: the clock the point is on and the clocks reached.
    std::vector<std::vector<bool>> seen(std::size_t(n), std::vector<bool>(std::size_t(1) << n, false));
    std::vector<int> path;
    std::function<bool(int, unsigned)> walk = [&](int at, unsigned done) {
        // A state seen before cannot strand the point: had it done so, the whole search would
        // already have returned true.
        if (seen[std::size_t(at)][done]) return false;
        seen[std::size_t(at)][done] = true;
        path.push_back(at);
        if (done == full) {
            path.pop_back();
            return false;
        }
        bool any = false;
        for (int j = 0; j < n; ++j) {
            // `this->at` is the graph's lookup; the plain name is the clock the walk stands on.
            if (done & (1u << j) || this->at(at, j) == PathKind::Blocked) continue;
            any = true;
            if (walk(j, done | (1u << j))) return true;
        }
        // Returns without taking `at` off the path, and so do the callers above it, so *trail
        // holds the complete order from the starting clock.
        if (!any) {
            if (trail) *trail = path;
            return true;
        }
        path.pop_back();
        return false;
    };
    for (int s = 0; s < n; ++s)
        if (walk(s, 1u << s)) return true;
    return false;
}

// Shortest-path table over sets of reached clocks: best[done * n + i] is the fewest timed shots
// that reach exactly the set `done` and end on clock i. Gives -1 when no order reaches every
// clock, or when the count is outside 1 to 20.
int ClockGraph::fewestTimedShots() const {
    if (n < 1 || n > 20) return -1;
    const std::size_t states = std::size_t(1) << n;
    constexpr int kNone = 1 << 20;
    std::vector<int> best(states * std::size_t(n), kNone);
    // Play may start on any clock, and reaching that first one costs no shot.
    for (int s = 0; s < n; ++s) best[(std::size_t(1) << s) * std::size_t(n) + std::size_t(s)] = 0;
    // Each shot adds a bit and so leads to a larger number. Going through the sets in ascending
    // order means a set's costs are final before they are extended.
    for (std::size_t done = 1; done < states; ++done)
        for (int i = 0; i < n; ++i) {
            int here = best[done * std::size_t(n) + std::size_t(i)];
            if (here == kNone) continue;
            for (int j = 0; j < n; ++j) {
                if (done & (std::size_t(1) << j)) continue;
                PathKind k = at(i, j);
                if (k == PathKind::Blocked) continue;
                std::size_t next = (done | (std::size_t(1) << j)) * std::size_t(n) + std::size_t(j);
                best[next] = std::min(best[next], here + (k == PathKind::Timed ? 1 : 0));
            }
        }
    int out = kNone;
    for (int i = 0; i < n; ++i) out = std::min(out, best[(states - 1) * std::size_t(n) + std::size_t(i)]);
    return out == kNone ? -1 : out;
}

// The largest step a pulse takes (its speed is drawn up to this).
constexpr float kLargestPulseStep = 0.002f;

// The smallest scale a clock may have on screen in this level, pulsing included. placementFaults
// takes the opposite end, the largest size, because that is the one that matters for room.
float leastDrawnScale(int level, const std::vector<Clock>& clocks) {
    float least = 1e9f;
    for (const Clock& c : clocks) least = std::min(least, c.scale);
    bool pulses = false;
    for (const auto& step : hazards::rowFor(level))
        pulses = pulses || step.kind == hazards::Step::Kind::BubbleScaler || step.kind == hazards::Step::Kind::Level56;
    if (pulses) {
        // A pulse shrinks to half its full size and may pass it by one step.
        float fixed = pulseSizeForLevel(level);
        // Without a fixed pulse size, the smallest clock's own scale is the full size: 0.8 shrinks
        // to 0.4 - 0.002 = 0.398. With a fixed size of 1.0 the pulse reaches 0.498, but a clock
        // placed at 0.4 remains the smaller and is kept.
        float full = fixed > 0 ? fixed : least;
        least = std::min(fixed > 0 ? least : 1e9f, full * 0.5f - kLargestPulseStep);
    }
    // Without clocks `least` still holds its huge starting value, so 0 is returned instead.
    return clocks.empty() ? 0 : least;
}

// Reports every breach instead of stopping at the first, so one clock may appear several times. A
// pair standing too close is reported once, under the lower index.
std::vector<std::string> placementFaults(int level, const std::vector<Clock>& clocks,
                                         const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    std::vector<std::string> out;
    auto fault = [&](std::size_t i, const std::string& what) {
        out.push_back("level " + std::to_string(level) + ", clock " + std::to_string(i) + " at " +
                      at(clocks[i].centre) + ": " + what);
    };
    // Clocks that pulse in this level may grow to the level's pulse size.
    float pulse = 0;
    for (const auto& step : hazards::rowFor(level))
        if (step.kind == hazards::Step::Kind::BubbleScaler || step.kind == hazards::Step::Kind::Level56)
            pulse = pulseSizeForLevel(level);
    // A clock of scale 1 has a radius of 10 units. In a pulsing level every clock is given at
    // least the pulse size, so the gaps hold at the widest moment.
    auto reach = [&](const Clock& c) { return 10.0f * std::max(c.scale, pulse); };
    if (clocks.size() < 2) out.push_back("level " + std::to_string(level) + ": a level needs at least two clocks");
    for (std::size_t i = 0; i < clocks.size(); ++i) {
        const Clock& c = clocks[i];
        // Tests the centre only; the bubble's edge may reach past the safe area.
        if (std::fabs(c.centre.x) > rules.safeX || std::fabs(c.centre.y) > rules.safeY)
            fault(i, "outside the safe area");
        if (c.scale < rules.minScale - 1e-4f || c.scale > rules.maxScale + 1e-4f)
            fault(i, "scale " + std::to_string(c.scale) + " outside the campaign's sizes");
        for (std::size_t j = i + 1; j < clocks.size(); ++j) {
            float gap = (clocks[j].centre - c.centre).length() - reach(c) - reach(clocks[j]);
            if (gap < rules.clockGap) fault(i, "too close to clock " + std::to_string(j));
        }
        for (const auto& h : hz)
            if (pointToHazard(c.centre, h) < reach(c) + rules.hazardGap) fault(i, "stands on the " + h.asset);
    }
    return out;
}

// Takes the general rules and applies rulesFor itself, so a caller passes them unadjusted. The
// adjusted ones serve the graph alone; placement does not look at hubRoom.
std::vector<std::string> layoutFaults(int level, const std::vector<Clock>& clocks,
                                      const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    std::vector<std::string> out = placementFaults(level, clocks, hz, rules);
    const Rules levelRules = rulesFor(level, rules);
    const std::string name = "level " + std::to_string(level) + ": ";
    float least = leastDrawnScale(level, clocks);
    // The diameter at scale 1 is 20 units, turned into pixels at the smallest size drawn.
    float pixels = 20.0f * least * rules.pixelsPerUnit;
    if (!clocks.empty() && pixels + 1e-3f < rules.leastPixels) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "a clock is drawn %.0f pixels across at 1080, under %.0f", double(pixels),
                      double(rules.leastPixels));
        out.push_back(name + buf);
    }
    // Still hazards may cut paths, but no order of play may strand the point.
    ClockGraph g = clockGraph(clocks, hz, levelRules);
    std::vector<int> trail;
    if (g.canStrand(&trail)) {
        std::string order;
        for (int k : trail) order += (order.empty() ? "" : ", ") + std::to_string(k);
        out.push_back(name + "playing the clocks " + order + " strands the point behind a still hazard");
    }
    // A moving hazard stands in the way of every win.
    if (hasMovingHazard(level) && clocks.size() >= 2 && g.fewestTimedShots() == 0)
        out.push_back(name + "some order of play wins without a shot timed past the moving hazard");
    return out;
}

namespace {

// Any step other than Place is taken to act on the clocks themselves.
bool hasClockModifiers(int level) {
    for (const auto& step : hazards::rowFor(level))
        if (step.kind != hazards::Step::Kind::Place) return true;
    return false;
}

// Names a half only if no clock clearly leaves it. A clock within halfMargin of a centre line
// counts for both sides: with a margin of 5, clocks at x = -30 and x = 4 are still all "left". If
// several halves fit, the first in the order left, right, top, bottom is named.
std::string oneHalfOf(const std::vector<Clock>& clocks, const Rules& rules) {
    if (clocks.empty()) return "";
    bool left = true, right = true, top = true, bottom = true;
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

// An entry here relaxes the field rules for its level: the required share is halved, the checks on
// halves and quarters are dropped, and only hazards next to the clocks need a shot near them.
// Those checks test just whether the text is empty; the words record the reason.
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

// The part of the safe area covered by the convex hull of all bubbles. Using outlines instead of
// centres gives even one or two clocks an area above 0. The 24-point rings lie inside the true
// circles, so the result is slightly low, about 1% for a single bubble.
float fieldShare(const std::vector<Clock>& clocks, const Rules& rules) {
    if (clocks.empty()) return 0;
    // The bubbles' outlines, each as a ring of points.
    std::vector<Vec2> pts;
    for (const Clock& c : clocks)
        for (int k = 0; k < 24; ++k) {
            float a = float(k) * 2 * float(M_PI) / 24;
            pts.push_back(c.centre + Vec2{std::cos(a), std::sin(a)} * c.radius());
        }
    // Their convex hull (monotone chain), counter-clockwise.
    std::sort(pts.begin(), pts.end(), [](Vec2 u, Vec2 v) { return u.x < v.x || (u.x == v.x && u.y < v.y); });
    // Each point can enter once in the lower and once in the upper pass, hence twice the room.
    // Points that do not turn left are dropped, which also removes duplicates and points along an
    // edge.
    std::vector<Vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // Runs back over the points for the upper side. The bound t keeps this pass from popping
    // anything of the finished lower side.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 1] - hull[k - 2], pts[i - 1] - hull[k - 2]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The upper pass ends on the point the lower one began with, so the repeated last entry is cut
    // off.
    hull.resize(k > 1 ? k - 1 : k);
    // Clipped to the safe area, edge by edge.
    auto clip = [](const std::vector<Vec2>& in, auto inside, auto cut) {
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            Vec2 p = in[i], q = in[(i + 1) % in.size()];
            bool pi = inside(p), qi = inside(q);
            if (pi) out.push_back(p);
            // A cut is made only where the edge changes sides. Its ends then differ in the
            // coordinate being clipped, so the division in atX or atY never meets a zero.
            if (pi != qi) out.push_back(cut(p, q));
        }
        return out;
    };
    auto atX = [](float x) {
        return [x](Vec2 p, Vec2 q) { return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    };
    auto atY = [](float y) {
        return [y](Vec2 p, Vec2 q) { return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    };
    const float X = rules.safeX, Y = rules.safeY;
    hull = clip(
        hull, [X](Vec2 p) { return p.x <= X; }, atX(X));
    hull = clip(
        hull, [X](Vec2 p) { return p.x >= -X; }, atX(-X));
    hull = clip(
        hull, [Y](Vec2 p) { return p.y <= Y; }, atY(Y));
    hull = clip(
        hull, [Y](Vec2 p) { return p.y >= -Y; }, atY(-Y));
    float area = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) area += cross(hull[i], hull[(i + 1) % hull.size()]);
    // The cross products add up to twice the polygon's area, and the safe area measures 2X by 2Y.
    // With X = 100 and Y = 50, a hull of 10000 square units gives 10000 / 20000 = 0.5.
    return std::fabs(area) / 2 / (4 * X * Y);
}

// A clock within halfMargin of a centre line counts on both sides of it, so a single clock in the
// very middle fills all four quarters.
int quartersUsed(const std::vector<Clock>& clocks, const Rules& rules) {
    bool q[4] = {false, false, false, false};
    for (const Clock& c : clocks) {
        bool right = c.centre.x >= -rules.halfMargin, left = c.centre.x <= rules.halfMargin;
        bool top = c.centre.y >= -rules.halfMargin, bottom = c.centre.y <= rules.halfMargin;
        q[0] = q[0] || (right && top);
        q[1] = q[1] || (left && top);
        q[2] = q[2] || (left && bottom);
        q[3] = q[3] || (right && bottom);
    }
    return int(q[0]) + int(q[1]) + int(q[2]) + int(q[3]);
}

// A straight line from fieldShareFirst at level 1 to fieldShareLast at level 150; level 75 lies
// 74/149 of the way, just under half. Levels outside that range take the nearer end.
float fieldShareFloor(int level, const Rules& rules) {
    float t = float(std::clamp(level, 1, 150) - 1) / 149.0f;
    return rules.fieldShareFirst + (rules.fieldShareLast - rules.fieldShareFirst) * t;
}

// Only collects figures and judges nothing; fieldFaults compares some of them with the rules, and
// the checker prints others.
FieldMeasures measureField(int level, const std::vector<Clock>& clocks, const std::vector<hazards::HazardFootprint>& hz,
                           const Rules& rules) {
    FieldMeasures m;
    m.share = fieldShare(clocks, rules);
    m.floor = fieldShareFloor(level, rules) * (oneSideNote(level).empty() ? 1.0f : 0.5f);
    m.oneHalf = oneHalfOf(clocks, rules);
    m.quarters = quartersUsed(clocks, rules);
    m.leastPixels = 20.0f * leastDrawnScale(level, clocks) * rules.pixelsPerUnit;
    ClockGraph g = clockGraph(clocks, hz, rulesFor(level, rules));
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j) m.timedPaths += g.at(i, j) == PathKind::Timed ? 1 : 0;
    // The -1 for no winning order becomes 0 here, so a 0 does not prove that a win without timing
    // exists.
    m.fewestTimed = hasMovingHazard(level) ? std::max(0, g.fewestTimedShots()) : 0;
    for (const auto& h : hz) {
        if (moves(h)) continue;
        float closest = 1e9f;
        for (std::size_t i = 0; i < clocks.size(); ++i)
            for (std::size_t j = i + 1; j < clocks.size(); ++j)
                closest = std::min(closest, segmentToHazard(clocks[i].centre, clocks[j].centre, h));
        // Holds the worst case: for each still hazard the nearest any shot comes, and of those the
        // largest. Without still hazards it keeps its initial value.
        m.nearestPass = std::max(m.nearestPass, closest);
    }
    return m;
}

// Checks how the layout uses its surroundings, where layoutFaults checks whether it can be played.
// Each still hazard must have some pair of clocks whose straight path comes within hazardNear of
// it, whether or not that path is blocked.
std::vector<std::string> fieldFaults(int level, const std::vector<Clock>& clocks,
                                     const std::vector<hazards::HazardFootprint>& hz, const Rules& rules) {
    std::vector<std::string> out;
    const std::string name = "level " + std::to_string(level) + ": ";
    const bool oneSide = !oneSideNote(level).empty();
    for (const auto& h : hz) {
        // A moving hazard answers to the timed-shot rule instead.
        if (moves(h)) continue;
        // A level that plays on one side of its hazards answers for those that bound that side.
        if (oneSide && !bounds(clocks, h, rules)) continue;
        float closest = 1e9f;
        for (std::size_t i = 0; i < clocks.size(); ++i)
            for (std::size_t j = i + 1; j < clocks.size(); ++j)
                closest = std::min(closest, segmentToHazard(clocks[i].centre, clocks[j].centre, h));
        if (closest > rules.hazardNear)
            out.push_back(name + "no shot passes near the " + h.asset + " at " + at(h.centre));
    }
    // No hazards are passed because share, floor, halves and quarters do not depend on them. The
    // path figures of this m are therefore meaningless and must not be read below.
    FieldMeasures m = measureField(level, clocks, {}, rules);
    if (m.share + 1e-4f < m.floor) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the clocks use %.0f%% of the field, less than %.0f%%", double(m.share * 100),
                      double(m.floor * 100));
        out.push_back(name + buf);
    }
    if (level >= rules.bothHalvesFrom && !m.oneHalf.empty() && !oneSide)
        out.push_back(name + "every clock stands in the " + m.oneHalf + " half");
    if (level >= rules.threeQuartersFrom && m.quarters < 3 && !oneSide)
        out.push_back(name + "the clocks stand in only " + std::to_string(m.quarters) + " of the field's quarters");
    // Levels that do more than place hazards must keep their clocks modifierInset inside the safe
    // area on both axes, a stricter bound than placementFaults applies.
    if (hasClockModifiers(level))
        for (std::size_t i = 0; i < clocks.size(); ++i)
            if (std::fabs(clocks[i].centre.x) > rules.safeX - rules.modifierInset ||
                std::fabs(clocks[i].centre.y) > rules.safeY - rules.modifierInset)
                out.push_back(name + "clock " + std::to_string(i) + " at " + at(clocks[i].centre) +
                              " fades or pulses at the edge of the field");
    return out;
}

}  // namespace levelcheck
