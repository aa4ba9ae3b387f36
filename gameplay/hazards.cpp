// The per-level hazard table: obstacles and clock modifiers for the levels
// that have them. Levels without a row add nothing.
#include "gameplay/hazards.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/portable_math.h"

namespace clockhop {

namespace hazards {

namespace {

using Kind = Step::Kind;

// Builds an obstacle step. Position, scale and rotation stay empty, which means the template's own
// stored values apply. The chained calls at, scaled, turned and renamed each return a changed copy
// and touch one field, so their order within a chain makes no difference.
constexpr Step place(const char* asset) {
    Step s;
    s.asset = asset;
    return s;
}
// Builds a step that changes clocks instead of placing an obstacle. Its asset stays an empty
// string, so code that reads the asset has to check the kind first, as hazardFootprints does.
constexpr Step modifier(Kind k) {
    Step s;
    s.kind = k;
    return s;
}
constexpr Step invisible() { return modifier(Kind::InvisibleBubbles); }
constexpr Step scaler() { return modifier(Kind::BubbleScaler); }
constexpr Step level56() { return modifier(Kind::Level56); }

// The rows are built on the first call and live until the program ends, so references handed out
// by rowFor stay valid. The map keeps its keys sorted, which levelsWithHazards relies on. A level
// number listed twice would keep only its first row. A row that gains or loses a modifier needs
// the matching change in restartColumns, which lists those levels separately.
const std::map<int, std::vector<Step>>& table() {
    static const std::map<int, std::vector<Step>> rows = {
        {5, {place("obstacle1")}},
        {31, {place("obstacle1")}},
        {36, {place("propeller").scaled(0.8f, 0.8f).at(0.0f, 0.0f).renamed()}},
        {39, {place("obstacle2").scaled(0.6f, 1.0f).at(0.0f, 1.5f).renamed()}},
        {43, {place("obstacle1")}},
        {44, {place("obstacle2").scaled(0.6f, 1.2f).at(0.0f, 1.0f).renamed()}},
        {45, {invisible()}},
        {46, {invisible(), place("obstacle1")}},
        {47, {invisible()}},
        {48, {invisible(), place("obstacle1").turned(90.0f)}},
        {51, {place("propeller").scaled(1.0f, 1.0f).at(0.0f, 0.5f).renamed()}},
        {52, {invisible()}},
        {53, {scaler()}},
        {54, {scaler()}},
        {55, {place("obstacle1"), scaler()}},
        {56, {level56()}},
        {60, {scaler(), place("obstacle1").at(-2.5f, 0.0f), place("obstacle1").at(2.5f, 0.0f)}},
        {61,
         {place("propeller").scaled(0.8f, 0.8f).at(4.5f, 1.0f).renamed(),
          place("propeller").scaled(0.8f, 0.8f).at(-4.5f, 1.0f).renamed()}},
        {66, {invisible()}},
        {67, {invisible(), scaler()}},
        {68, {place("propeller").scaled(1.2f, 1.2f).at(0.0f, 0.0f).renamed()}},
        {70, {invisible()}},
        {71, {place("propeller").scaled(0.7f, 0.7f).at(0.0f, 0.0f).renamed()}},
        {72, {place("obstacle1").turned(90.0f)}},
        {73, {place("obstacle1").at(4.0f, 0.0f), place("obstacle1").at(-4.0f, 0.0f)}},
        {74, {invisible()}},
        {75, {invisible(), scaler()}},
        {76, {place("obstacle1").at(3.5f, 0.0f), place("obstacle1").at(-3.5f, 0.0f)}},
        {79, {place("obstacle1").at(5.0f, 0.0f).turned(90.0f), place("obstacle1").at(-5.0f, 0.0f).turned(90.0f)}},
        {81, {place("propeller").scaled(0.6f, 0.6f).at(3.5f, -1.0f).renamed()}},
        {82,
         {place("propeller").scaled(0.75f, 0.75f).at(0.0f, -2.3f).renamed(),
          place("propeller").scaled(0.75f, 0.75f).at(0.0f, 2.3f).renamed()}},
        {83, {place("obstacle1").at(0.0f, 2.0f).turned(90.0f)}},
        {84, {invisible()}},
        {85, {place("obstacle1").at(2.0f, -1.5f).turned(-30.0f), place("obstacle1").at(-2.0f, -1.5f).turned(30.0f)}},
        {87,
         {place("obstacle1").at(3.0f, 0.0f).turned(0.0f), place("obstacle1").at(-3.0f, 0.0f).turned(0.0f),
          place("obstacle1").at(0.0f, -3.0f).turned(90.0f), place("obstacle1").at(0.0f, 3.0f).turned(90.0f)}},
        {88, {place("obstacle2").scaled(0.6f, 1.0f).at(0.0f, 1.5f).renamed()}},
        {89, {invisible()}},
        {90,
         {place("propeller").scaled(0.5f, 0.5f).at(-3.5f, -2.5f).renamed(),
          place("propeller").scaled(0.5f, 0.5f).at(3.5f, -2.5f).renamed()}},
        {92, {place("propeller").scaled(0.6f, 0.6f).at(0.0f, 0.0f).renamed()}},
        {93,
         {place("obstacle1").at(-5.0f, 0.0f).turned(90.0f), place("obstacle1").at(5.0f, 0.0f).turned(90.0f),
          place("obstacle1").at(0.0f, 3.0f).scaled(0.7f, 0.7f), place("obstacle1").at(0.0f, -3.0f).scaled(0.7f, 0.7f)}},
        {95, {place("propeller").scaled(0.5f, 0.5f).at(0.0f, 0.5f).renamed()}},
        {96, {place("obstacle1").at(0.0f, 0.0f).turned(45.0f), place("obstacle1").at(0.0f, 0.0f).turned(-45.0f)}},
        {97, {place("obstacle1").at(0.0f, 2.5f).turned(90.0f)}},
        {98, {place("propeller").scaled(0.5f, 0.5f).at(0.0f, 0.0f).renamed()}},
        {99, {place("obstacle1").at(0.0f, -2.5f).turned(90.0f)}},
        {100, {place("propeller").at(0.0f, 0.0f).renamed()}},
        {101, {place("obstacle1").at(-3.0f, 1.0f).turned(-30.0f), place("obstacle1").at(3.0f, 1.0f).turned(30.0f)}},
        {103,
         {place("propeller").scaled(0.6f, 0.6f).at(-2.0f, -2.0f).renamed(),
          place("propeller").scaled(0.6f, 0.6f).at(2.0f, -2.0f).renamed()}},
        {104, {place("obstacle1").at(0.0f, 0.0f).turned(30.0f)}},
        {107,
         {place("obstacle1").at(-3.0f, 0.0f).turned(0.0f), place("obstacle1").at(3.0f, 0.0f).turned(0.0f),
          place("obstacle1").at(0.0f, -2.5f).turned(90.0f), place("obstacle1").at(0.0f, 2.5f).turned(90.0f)}},
        {108,
         {place("propeller").scaled(0.6f, 0.6f).at(-1.2f, 1.2f).renamed(),
          place("propeller").scaled(0.6f, 0.6f).at(1.2f, -1.2f).renamed()}},
        {109,
         {place("obstacle1").at(-2.5f, 2.0f).scaled(0.8f, 0.8f).turned(30.0f),
          place("obstacle1").at(2.5f, 2.0f).scaled(0.8f, 0.8f).turned(-30.0f),
          place("obstacle1").at(2.5f, -2.0f).scaled(0.8f, 0.8f).turned(30.0f),
          place("obstacle1").at(-2.5f, -2.0f).scaled(0.8f, 0.8f).turned(-30.0f)}},
        {111, {place("obstacle1").at(0.0f, 0.0f)}},
        {112, {scaler()}},
        {113, {place("obstacle1").at(0.0f, -2.7f).turned(90.0f), place("obstacle1").at(0.0f, 2.7f).turned(90.0f)}},
        {115, {place("obstacle1").at(-5.0f, 0.0f).turned(90.0f), place("obstacle1").at(5.0f, 0.0f).turned(90.0f)}},
        {116, {place("obstacle1").at(0.0f, 0.0f).turned(0.0f), place("obstacle1").at(0.0f, 0.0f).turned(90.0f)}},
        {117, {place("propeller").scaled(1.2f, 1.2f).at(0.0f, 0.0f).renamed()}},
        {118, {place("obstacle1").at(-4.0f, -2.0f).turned(30.0f)}},
        {120, {invisible()}},
        {122, {place("propeller").scaled(1.1f, 1.1f).at(0.0f, 0.0f).renamed()}},
        {124, {place("propeller").scaled(0.7f, 0.7f).at(0.0f, 0.0f).renamed()}},
        {128, {place("propeller").scaled(0.9f, 0.9f).at(0.0f, 0.0f).renamed()}},
        {129, {place("obstacle1").at(0.0f, 0.0f)}},
        {132, {place("propeller").scaled(0.6f, 0.6f).at(0.0f, 0.9f).renamed()}},
        {134, {place("propeller").at(0.0f, -1.0f).renamed()}},
        {135, {place("propeller").at(-3.0f, -1.0f).renamed(), place("propeller").at(3.0f, -1.0f).renamed()}},
        {136, {place("obstacle1").at(-5.0f, 0.0f).turned(-45.0f), place("obstacle1").at(5.0f, 0.0f).turned(45.0f)}},
        {137, {place("obstacle1").turned(-20.0f)}},
        {141, {place("obstacle1").at(0.0f, -1.5f).turned(90.0f)}},
        {144, {invisible()}},
        {147, {place("obstacle1").scaled(1.4f, 1.4f).turned(90.0f)}},
        {149, {invisible()}},
        {150, {invisible(), scaler()}},
    };
    return rows;
}

// Works out where a Place step stands: it starts from the stored placement of the template, lets
// the row replace single values, then scales the template's measures. An asset name other than
// "obstacle2" or "propeller" is measured as a bar, so a new kind of obstacle needs its own branch
// in both chains below.
HazardFootprint footprintOf(const Step& s) {
    HazardFootprint f;
    f.asset = s.asset;
    std::string a = s.asset;
    eng::Vec2 pos, scale;
    float rot = 0;
    if (a == "obstacle2") {
        pos = Gate::kStoredPosition, scale = Gate::kStoredScale, rot = Gate::kStoredRotation;
    } else if (a == "propeller") {
        pos = Propeller::kStoredPosition, scale = Propeller::kStoredScale, rot = Propeller::kStoredRotation;
    } else {
        pos = Bar::kStoredPosition, scale = Bar::kStoredScale, rot = Bar::kStoredRotation;
    }
    // A value given by the row replaces the stored one and is not added to it. Level 48 gives a
    // bar only turned(90), so its centre stays at (0, 0), its scale at (1, 1), and the rotation
    // becomes 90.
    if (s.position) pos = *s.position;
    if (s.scale) scale = *s.scale;
    if (s.rotation) rot = *s.rotation;
    // A negative scale mirrors the sprite without changing its extent, so the sizes use
    // magnitudes.
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    f.centre = pos;
    f.rotation = rot;
    if (a == "obstacle2") {
        // The gate reaches half its span plus one emitter radius to each side. At the stored x
        // scale of 0.6 the stretch cancels out: 0.25 / 0.6 * 0.6 = 0.25, so the half length is 5 *
        // 0.6 + 0.25 = 3.25. Across the beam the emitters are the thicker part, 0.25 against
        // 0.125, so they set the half height.
        float emitterX = Gate::kEmitterRadius * Gate::kEmitterStretch * sx;
        f.halfSize = {Gate::kSpan / 2 * sx + emitterX, std::max(Gate::kEmitterRadius, Gate::kBeamThickness / 2) * sy};
    } else if (a == "propeller") {
        // The larger of the two scales is used so that the circle still covers the blades when the
        // scales differ. At 0.8 by 0.8 the radius is 1.86 * 0.8 = 1.488.
        float r = Propeller::kRadius * std::max(sx, sy);
        f.halfSize = {r, r};
    } else {
        // Uses the bar's full measures, not the slightly smaller deadly box. A bar at scale 0.8
        // gets half sizes of 1.6 and 0.2.
        f.halfSize = {Bar::kLength / 2 * sx, Bar::kThickness / 2 * sy};
    }
    // A propeller's half size is already its sweep radius, and a diagonal would overstate it. For
    // the others the half diagonal covers every rotation: a bar at scale 1 gives the root of 2 * 2
    // + 0.25 * 0.25, about 2.02.
    f.reach = a == "propeller" ? f.halfSize.x : float(eng::portable::hypot(f.halfSize.x, f.halfSize.y));
    return f;
}

}  // namespace

// Returns a reference, so a level without a row gets one shared empty vector that outlives the
// call. Callers can loop over the result without checking for a missing row.
const std::vector<Step>& rowFor(int level) {
    static const std::vector<Step> none;
    auto it = table().find(level);
    return it == table().end() ? none : it->second;
}

std::vector<int> levelsWithHazards() {
    std::vector<int> out;
    for (const auto& [level, steps] : table()) out.push_back(level);
    return out;
}

// Clock modifiers have no place on the field and are skipped. Level 60 has three steps but yields
// two footprints, and level 45 yields none.
std::vector<HazardFootprint> hazardFootprints(int level) {
    std::vector<HazardFootprint> out;
    for (const Step& s : rowFor(level))
        if (s.kind == Kind::Place) out.push_back(footprintOf(s));
    return out;
}

// Repeats by hand which levels of the table carry modifiers, so the two must be kept in step. A
// level missing here would get empty lists even if its row has a modifier.
RestartColumns restartColumns(int level) {
    switch (level) {
        case 45:
        case 46:
        case 47:
        case 48:
        case 52:
        case 66:
        case 70:
        case 74:
        case 84:
        case 89:
        case 120:
        case 144:
        case 149:
            // Some of these rows also hold an obstacle, such as 46 and 48, but only the fading is
            // listed because obstacles stay through a restart.
            return {{Detach::InvisibleBubbles}, {Kind::InvisibleBubbles}};
        case 53:
        case 54:
        case 55:
        case 60:
        case 112:
            return {{Detach::BubbleScaler}, {Kind::BubbleScaler}};
        case 56:
            // The single Level56 step puts fading on one clock and pulsing on others, so both
            // kinds have to come off before it is applied again.
            return {{Detach::InvisibleBubbles, Detach::BubbleScaler}, {Kind::Level56}};
        case 67:
        case 75:
        case 150:
            // Fading goes back on before pulsing, the same order as in these levels' rows. Taking
            // them off runs the other way round.
            return {{Detach::BubbleScaler, Detach::InvisibleBubbles}, {Kind::InvisibleBubbles, Kind::BubbleScaler}};
        default:
            // Levels with only obstacles end up here along with levels that have no row: both
            // lists are empty.
            return {};
    }
}

}  // namespace hazards

}  // namespace clockhop
