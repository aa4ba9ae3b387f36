// What a layout must keep to ship: the faults the checker and the generator
// look for, each shown by a small layout.
#include <gtest/gtest.h>

#include "gameplay/hazards.h"
#include "tools/levelcheck/geometry.h"

using namespace clockhop;

using levelcheck::Clock;

namespace {

bool mentions(const std::vector<std::string>& faults, const std::string& what) {
    for (const auto& f : faults)
        if (f.find(what) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(LayoutRules, EachFaultIsFoundAndAGoodLayoutPasses) {
    struct Case {
        const char* name;
        int level;  // picks the hazards
        std::vector<Clock> clocks;
        const char* fault;  // nullptr: no fault
    };
    const std::vector<Case> cases = {
        {"two apart", 1, {{{-3, 0}, 0.06f}, {{3, 0}, 0.06f}}, nullptr},
        {"one clock only", 1, {{{0, 0}, 0.06f}}, "at least two"},
        {"past the right edge", 1, {{{-3, 0}, 0.06f}, {{6.6f, 0}, 0.06f}}, "outside the safe area"},
        {"below the bottom", 1, {{{-3, 0}, 0.06f}, {{0, -4.3f}, 0.06f}}, "outside the safe area"},
        {"too small", 1, {{{-3, 0}, 0.06f}, {{3, 0}, 0.03f}}, "outside the campaign's sizes"},
        {"too large", 1, {{{-3, 0}, 0.06f}, {{3, 0}, 0.09f}}, "outside the campaign's sizes"},
        {"bubbles touching", 1, {{{0, 0}, 0.06f}, {{1.3f, 0}, 0.06f}}, "too close"},
        // Level 53's clocks pulse from their own size down to half of it.
        {"pulsing too small to read", 53, {{{-3, 0}, 0.05f}, {{3, 0}, 0.05f}}, "pixels across"},
        {"pulsing and still readable", 53, {{{-3, 0}, 0.062f}, {{3, 0}, 0.062f}}, nullptr},
        // Level 5's bar lies along x through the centre.
        {"on the bar", 5, {{{0, 0.1f}, 0.04f}, {{-5, 3}, 0.06f}}, "stands on the obstacle1"},
        {"bar between them", 5, {{{0, 2}, 0.06f}, {{0, -2}, 0.06f}}, "strands the point"},
        // Round the bar's end, the third clock leads from one to the other; but
        // played third to first, the point is left behind the bar.
        {"bar between two of three", 5, {{{0, 2}, 0.06f}, {{0, -2}, 0.06f}, {{-4.5f, 0}, 0.06f}}, "strands the point"},
        {"above the bar", 5, {{{-3, 2}, 0.06f}, {{3, 2}, 0.06f}}, nullptr},
        // Level 36's propeller (reach 1.49) turns round the centre: its first
        // level times its shots out at the blade tips; its hub never moves away.
        {"through the hub", 36, {{{-4, 0.5f}, 0.06f}, {{4, -0.5f}, 0.06f}}, "strands the point"},
        {"across the blades near the hub", 36, {{{-4, 0.9f}, 0.06f}, {{4, 0.9f}, 0.06f}}, "strands the point"},
        {"across the blade tips", 36, {{{-4, 1.5f}, 0.06f}, {{4, 1.5f}, 0.06f}}, nullptr},
        {"every shot clear of the propeller", 36, {{{-4, 3}, 0.06f}, {{4, 3}, 0.06f}}, "without a shot timed"},
        // Level 51's propeller (reach 1.86, at (0, 0.5)) is not the first: nearer the hub is still timed.
        {"across the blades, a later level", 51, {{{-4, 2.3f}, 0.06f}, {{4, 2.3f}, 0.06f}}, nullptr},
        // Level 39's beam runs from (-3, 1.5) to (3, 1.5) between two emitters that never go out.
        {"through the beam", 39, {{{0, 3.5f}, 0.06f}, {{0, -1}, 0.06f}}, nullptr},
        {"through an emitter", 39, {{{-3, 3.5f}, 0.06f}, {{-3, -1}, 0.06f}}, "strands the point"},
        // Two clocks below the beam and one above: every win crosses it once.
        {"one clock beyond the beam", 39, {{{-1.5f, -1}, 0.06f}, {{1.5f, -1}, 0.06f}, {{0, 3.5f}, 0.06f}}, nullptr},
        {"all on one side of the beam", 39, {{{-1.5f, -1}, 0.06f}, {{1.5f, -1}, 0.06f}}, "without a shot timed"},
    };
    for (const Case& c : cases) {
        auto faults = levelcheck::layoutFaults(c.level, c.clocks, hazards::hazardFootprints(c.level));
        if (!c.fault)
            EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults[0]);
        else
            EXPECT_TRUE(mentions(faults, c.fault)) << c.name << " should give \"" << c.fault << "\"";
    }
}

TEST(LayoutRules, PulsingClocksKeepRoomForTheirPulseSize) {
    // In level 60 every pulsing clock grows to 0.0725 whatever its layout size:
    // two small clocks 1.6 apart would touch at that size, though not at their own.
    std::vector<Clock> c = {{{-5, 3}, 0.036f}, {{-3.4f, 3}, 0.036f}};
    EXPECT_TRUE(levelcheck::layoutFaults(1, c, {}).empty());
    EXPECT_TRUE(mentions(levelcheck::layoutFaults(60, c, hazards::hazardFootprints(60)), "too close"));
}

TEST(LayoutRules, ReadsTheLayoutAsTheGameDecodesIt) {
    std::vector<Clock> c;
    std::string error;
    ASSERT_TRUE(levelcheck::readLayout(1, R"([{"p":[1,25,-2,-50],"s":[0,30,0,30]}])", c, &error)) << error;
    ASSERT_EQ(c.size(), 1u);
    EXPECT_FLOAT_EQ(c[0].centre.x, 1.25f);
    EXPECT_FLOAT_EQ(c[0].centre.y, -2.5f);
    EXPECT_FLOAT_EQ(c[0].scale, 0.06f);  // the scale fraction is in five-hundredths
    EXPECT_FALSE(levelcheck::readLayout(1, R"([{"p":[1,2,3],"s":[0,30,0,30]}])", c, &error));
}

TEST(FieldRules, EachFaultIsFoundAndALayoutThatUsesItsFieldPasses) {
    struct Case {
        const char* name;
        int level;
        std::vector<Clock> clocks;
        const char* fault;  // nullptr: no fault
    };
    // Level 5's bar lies along x through the centre, 0.25 thick; level 36's
    // propeller sweeps a disc of 1.49 round the centre.
    const std::vector<Case> cases = {
        {"a shot passes over the bar", 5, {{{-4, 0.9f}, 0.06f}, {{4, 0.9f}, 0.06f}, {{0, 3.5f}, 0.06f}}, nullptr},
        {"every shot far from the bar",
         5,
         {{{-4, 2}, 0.06f}, {{4, 2}, 0.06f}, {{0, 3.8f}, 0.06f}},
         "no shot passes near the obstacle1"},
        {"only two quarters late on",
         102,
         {{{-5, 3}, 0.05f}, {{-2, 3.5f}, 0.05f}, {{-5, -3}, 0.05f}, {{-2, -3.5f}, 0.05f}},
         "only 2 of the field's quarters"},
        {"three quarters late on",
         102,
         {{{-5, 3}, 0.05f}, {{5, 3.5f}, 0.05f}, {{-5, -3}, 0.05f}, {{-2, -3.5f}, 0.05f}},
         nullptr},
        {"a short row late on",
         102,
         {{{-1.5f, 0}, 0.05f}, {{0.1f, 0}, 0.05f}, {{1.7f, 0.1f}, 0.05f}, {{3.3f, -0.1f}, 0.05f}},
         "of the field, less than"},
        {"all in the top half",
         40,
         {{{-6, 0.1f}, 0.05f}, {{6, 4}, 0.05f}, {{0, 2}, 0.05f}, {{-3, 4}, 0.05f}},
         "in the top half"},
        {"all in the right half", 40, {{{0.2f, -4}, 0.05f}, {{6, 4}, 0.05f}, {{3, 0}, 0.05f}}, "in the right half"},
        {"one half is no fault while the first lessons last", 9, {{{0.2f, -4}, 0.05f}, {{6, 4}, 0.05f}}, nullptr},
        {"spread over the field", 40, {{{-6, -4}, 0.05f}, {{6, 4}, 0.05f}, {{0, 0}, 0.05f}}, nullptr},
        {"a fading clock at the edge",
         47,
         {{{-6.2f, -3}, 0.06f}, {{5, 3}, 0.06f}, {{0, 0}, 0.06f}},
         "fades or pulses at the edge"},
        {"fading clocks among the rest", 47, {{{-5.5f, -3}, 0.06f}, {{5, 3}, 0.06f}, {{0, 0}, 0.06f}}, nullptr},
    };
    for (const Case& c : cases) {
        auto hz = hazards::hazardFootprints(c.level);
        EXPECT_TRUE(levelcheck::layoutFaults(c.level, c.clocks, hz).empty()) << c.name << ": keeps the layout rules";
        auto faults = levelcheck::fieldFaults(c.level, c.clocks, hz);
        if (!c.fault)
            EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults[0]);
        else
            EXPECT_TRUE(mentions(faults, c.fault)) << c.name << " should give \"" << c.fault << "\"";
    }
}

TEST(FieldRules, TheShareIsTheBubblesHullOverTheSafeArea) {
    // Bubbles of radius 0.5 at the four corners of a 12 x 8 box: the hull is
    // the rounded 13 x 9 box cut to the safe area's 13 x 8.4.
    std::vector<Clock> corners = {{{-6, -4}, 0.05f}, {{6, 4}, 0.05f}, {{-6, 4}, 0.05f}, {{6, -4}, 0.05f}};
    EXPECT_NEAR(levelcheck::fieldShare(corners), 1.0f, 0.01f);
    EXPECT_EQ(levelcheck::quartersUsed(corners), 4);
    // Two opposite corners span the same box but use only a band across it:
    // pi r^2 + 2 r L of the hull, L the 14.4 between them, less what sticks out.
    std::vector<Clock> diagonal = {{{-6, -4}, 0.05f}, {{6, 4}, 0.05f}};
    EXPECT_NEAR(levelcheck::fieldShare(diagonal), (0.785f + 14.42f) / (13.0f * 8.4f), 0.01f);
    EXPECT_EQ(levelcheck::quartersUsed(diagonal), 2);
    std::vector<Clock> small = {{{0, 0}, 0.05f}, {{2, 0}, 0.05f}};
    EXPECT_NEAR(levelcheck::fieldShare(small), (0.785f + 2.0f) / (13.0f * 8.4f), 2e-3f);
    EXPECT_EQ(levelcheck::fieldShare({}), 0.0f);
    // The floor rises from the first level to the last.
    levelcheck::Rules r;
    EXPECT_FLOAT_EQ(levelcheck::fieldShareFloor(1), r.fieldShareFirst);
    EXPECT_FLOAT_EQ(levelcheck::fieldShareFloor(150), r.fieldShareLast);
    EXPECT_LT(levelcheck::fieldShareFloor(60), levelcheck::fieldShareFloor(61));
}

TEST(ClockGraphs, TheFewestTimedShotsOfAWinAndWhetherPlayCanStrand) {
    using levelcheck::PathKind;
    auto graph = [](int n, const std::vector<std::pair<std::pair<int, int>, PathKind>>& edges) {
        levelcheck::ClockGraph g;
        g.n = n;
        g.kind.assign(std::size_t(n) * std::size_t(n), PathKind::Clear);
        for (auto [e, k] : edges) g.kind[g.index(e.first, e.second)] = g.kind[g.index(e.second, e.first)] = k;
        return g;
    };
    // A triangle, one side timed: a win can go round the other two.
    auto one = graph(3, {{{0, 1}, PathKind::Timed}});
    EXPECT_EQ(one.fewestTimedShots(), 0);
    EXPECT_FALSE(one.canStrand());
    // Clock 2 only through the blades: every win times one shot.
    auto behind = graph(3, {{{0, 2}, PathKind::Timed}, {{1, 2}, PathKind::Timed}});
    EXPECT_EQ(behind.fewestTimedShots(), 1);
    EXPECT_FALSE(behind.canStrand());
    // Two pairs of clocks across the blades from each other.
    auto halves = graph(
        4,
        {{{0, 2}, PathKind::Timed}, {{0, 3}, PathKind::Timed}, {{1, 2}, PathKind::Timed}, {{1, 3}, PathKind::Timed}});
    EXPECT_EQ(halves.fewestTimedShots(), 1);
    // A still hazard between 0 and 1: playing 2 first leaves 0 with only 1 behind it.
    auto cut = graph(3, {{{0, 1}, PathKind::Blocked}});
    std::vector<int> trail;
    EXPECT_TRUE(cut.canStrand(&trail));
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0] + trail[1], 2);  // 2 then 0, or ... 2 then 1
    // Clock 2 cut off from everything: no win at all.
    auto apart = graph(3, {{{0, 2}, PathKind::Blocked}, {{1, 2}, PathKind::Blocked}});
    EXPECT_EQ(apart.fewestTimedShots(), -1);
    EXPECT_TRUE(apart.canStrand());
}
