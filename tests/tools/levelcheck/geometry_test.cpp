// What a layout must keep to ship: the faults the checker and the generator
// look for, each shown by a small layout.
#include <gtest/gtest.h>

#include "gameplay/hazards.h"
#include "tools/levelcheck/geometry.h"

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
        // Level 5's bar lies along x through the centre.
        {"on the bar", 5, {{{0, 0.1f}, 0.04f}, {{-5, 3}, 0.06f}}, "stands on the obstacle1"},
        {"bar between them", 5, {{{0, 2}, 0.06f}, {{0, -2}, 0.06f}}, "past the hazards"},
        {"above the bar", 5, {{{-3, 2}, 0.06f}, {{3, 2}, 0.06f}}, nullptr},
        // Level 36's propeller turns round the centre: its whole disc is in the way.
        {"across the propeller", 36, {{{-4, 0.5f}, 0.06f}, {{4, -0.5f}, 0.06f}}, "past the hazards"},
        {"beside the propeller", 36, {{{-4, 3}, 0.06f}, {{4, 3}, 0.06f}}, nullptr},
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
        {"a shot past the propeller's disc",
         36,
         {{{-5, 2.3f}, 0.06f}, {{5, 2.3f}, 0.06f}, {{0, -3.5f}, 0.06f}},
         nullptr},
        {"the propeller out of the way",
         36,
         {{{-5, 3.5f}, 0.06f}, {{5, 3.5f}, 0.06f}, {{0, 2.8f}, 0.06f}},
         "no shot passes near the propeller"},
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

TEST(FieldRules, TheShareIsTheBubblesBoxOverTheSafeArea) {
    // Bubbles of radius 0.5 at the corners of a 12 x 8 box: 13 x 9 cut to the safe area's 13 x 8.4.
    std::vector<Clock> corners = {{{-6, -4}, 0.05f}, {{6, 4}, 0.05f}};
    EXPECT_NEAR(levelcheck::fieldShare(corners), 1.0f, 1e-4f);
    std::vector<Clock> small = {{{0, 0}, 0.05f}, {{2, 1}, 0.05f}};
    EXPECT_NEAR(levelcheck::fieldShare(small), 3.0f * 2.0f / (13.0f * 8.4f), 1e-4f);
    EXPECT_EQ(levelcheck::fieldShare({}), 0.0f);
    // The floor rises from the first level to the last.
    levelcheck::Rules r;
    EXPECT_FLOAT_EQ(levelcheck::fieldShareFloor(1), r.fieldShareFirst);
    EXPECT_FLOAT_EQ(levelcheck::fieldShareFloor(150), r.fieldShareLast);
    EXPECT_LT(levelcheck::fieldShareFloor(60), levelcheck::fieldShareFloor(61));
}
