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
