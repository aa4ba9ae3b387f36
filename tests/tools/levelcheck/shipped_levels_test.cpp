// The campaign as it ships: every layout loads and keeps the rules round its
// hazards, the tables hold an entry for every level, and the curve rises.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/resources/text_assets.h"
#include "gameplay/hazards.h"
#include "tools/levelcheck/check.h"
#include "tools/levelcheck/geometry.h"
#include "tools/levelgen/levelgen.h"

using namespace clockhop;

namespace {

const std::string kData = std::string(CLOCKHOP_SOURCE_DIR) + "/data";

// A missing file gives a null value and malformed text a discarded one, with no exception; neither
// passes is_object(), so the callers' first assertion stops both.
nlohmann::json readJson(const std::string& path) {
    auto text = eng::readTextFile(path);
    if (!text) return nlohmann::json();
    return nlohmann::json::parse(*text, nullptr, false);
}

}  // namespace

TEST(ShippedLevels, EveryLayoutLoadsAndFitsItsHazards) {
    for (int level = 1; level <= 150; ++level) {
        int clocks = 0;
        auto faults = levelcheck::layoutFaultsOf(level, kData, &clocks);
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

// A propeller or a beam stands in the way of every win: laid out again with
// every path clear, a moving-hazard level no longer ships.
TEST(ShippedLevels, EveryWinOfAMovingHazardLevelTimesAShot) {
    int moving = 0;
    for (int level : hazards::levelsWithHazards()) {
        if (!levelcheck::hasMovingHazard(level)) continue;
        ++moving;
        SCOPED_TRACE(level);
        std::vector<levelcheck::Clock> c;
        std::string error;
        auto text = eng::readTextFile(kData + "/levels/" + std::to_string(level) + ".json");
        ASSERT_TRUE(text && levelcheck::readLayout(level, *text, c, &error)) << error;
        auto hz = hazards::hazardFootprints(level);
        auto g = levelcheck::clockGraph(c, hz, levelcheck::rulesFor(level));
        EXPECT_GE(g.fewestTimedShots(), 1);
        EXPECT_FALSE(g.canStrand());
        // The same clocks in a row along the top edge, clear of every hazard.
        std::vector<levelcheck::Clock> clear;
        for (std::size_t i = 0; i < c.size(); ++i)
            clear.push_back({{-6.0f + 12.0f * float(i) / float(std::max<std::size_t>(1, c.size() - 1)), 4.1f}, 0.04f});
        auto faults = levelcheck::layoutFaults(level, clear, hz);
        bool named = false;
        for (const auto& f : faults) named = named || f.find("without a shot timed") != std::string::npos;
        EXPECT_TRUE(named);
    }
    EXPECT_EQ(moving, 24);
}

TEST(ShippedLevels, TheCurveStartsGentleAndEndsHard) {
    // Averages over the inclusive range from..to: clocks per level, and the mean of each level's
    // own mean scale, so a crowded level weighs no more than a sparse one.
    auto stats = [](int from, int to) {
        double clocks = 0, scale = 0;
        for (int level = from; level <= to; ++level) {
            std::vector<levelcheck::Clock> c;
            std::string error;
            auto text = eng::readTextFile(kData + "/levels/" + std::to_string(level) + ".json");
            // A missing file stops at the left of &&, before *text is read.
            EXPECT_TRUE(text && levelcheck::readLayout(level, *text, c, &error)) << level;
            clocks += double(c.size());
            // Two clocks of scale 0.08 and 0.10 add 0.04 + 0.05 = 0.09; a level with no clocks
            // adds nothing, as the loop that divides by the count does not run.
            for (const auto& k : c) scale += k.scale / double(c.size());
        }
        return std::pair{clocks / (to - from + 1), scale / (to - from + 1)};
    };
    auto [firstClocks, firstScale] = stats(1, 5);
    auto [lastClocks, lastScale] = stats(136, 150);
    EXPECT_LE(firstClocks, 3.5);  // the first levels: few clocks...
    EXPECT_GE(firstScale, 0.07);  // ...and large ones
    // The end is measured against the start: if the first five levels average 3.2 clocks, the last
    // fifteen must average more than 7.2.
    EXPECT_GT(lastClocks, firstClocks + 4);
    EXPECT_LT(lastScale, firstScale - 0.02);
    for (int level = 1; level <= 4; ++level) EXPECT_TRUE(hazards::rowFor(level).empty()) << level;
}

TEST(ShippedLevels, TablesHoldALimitAndThreeRisingThresholdsPerLevel) {
    auto doc = readJson(kData + "/config/levels.json");
    ASSERT_TRUE(doc.is_object());
    auto limits = doc["timeInLevels"].get<std::vector<int>>();
    auto stars = doc["levelsThreshold"].get<std::vector<int>>();
    // Sizes are asserted before the loop indexes both lists. Thresholds lie flat, three to a
    // level: level 2 has i = 1 and uses entries 3, 4 and 5.
    ASSERT_EQ(limits.size(), 150u);
    ASSERT_EQ(stars.size(), 450u);
    for (std::size_t i = 0; i < 150; ++i) {
        EXPECT_GT(limits[i], 3) << "level " << i + 1;
        // One star for any win (at least a second left), three below the most a win can score.
        EXPECT_EQ(stars[3 * i], 200) << "level " << i + 1;
        EXPECT_LT(stars[3 * i], stars[3 * i + 1]) << "level " << i + 1;
        EXPECT_LT(stars[3 * i + 1], stars[3 * i + 2]) << "level " << i + 1;
        // A limit of 30 seconds caps the third threshold at 6000.
        EXPECT_LE(stars[3 * i + 2], 200 * limits[i]) << "level " << i + 1;
    }
}

TEST(ShippedSayings, TwentyNineDistinctShortSayingsAndADefault) {
    auto doc = readJson(kData + "/config/sayings.json");
    ASSERT_TRUE(doc.is_object());
    ASSERT_TRUE(doc["defaultQuote"].is_string());
    EXPECT_FALSE(doc["defaultQuote"].get<std::string>().empty());
    auto sayings = doc["sayings"].get<std::vector<std::string>>();
    ASSERT_EQ(sayings.size(), 29u);
    std::set<std::string> distinct(sayings.begin(), sayings.end());
    EXPECT_EQ(distinct.size(), sayings.size());
    for (const auto& s : sayings) {
        EXPECT_FALSE(s.empty());
        // size() counts bytes, so a letter that takes two in UTF-8 uses two of the 90.
        EXPECT_LE(s.size(), 90u) << s;
    }
}

TEST(LevelDrafts, SameSeedSameTextAndEveryDraftKeepsTheRules) {
    for (int level : {1, 15, 36, 60, 87, 150}) {
        auto a = levelgen::draft(level, 3), b = levelgen::draft(level, 3);
        EXPECT_EQ(levelgen::toText(a), levelgen::toText(b)) << level;
        EXPECT_TRUE(levelcheck::layoutFaults(level, a, hazards::hazardFootprints(level)).empty()) << level;
        // The text it writes reads back as the same clocks.
        std::vector<levelcheck::Clock> back;
        std::string error;
        ASSERT_TRUE(levelcheck::readLayout(level, levelgen::toText(a), back, &error)) << error;
        ASSERT_EQ(back.size(), a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Numbers pass through decimal text, so a small tolerance replaces exact equality, ten
            // times tighter for scale than for position.
            EXPECT_NEAR(back[i].centre.x, a[i].centre.x, 1e-4f);
            EXPECT_NEAR(back[i].centre.y, a[i].centre.y, 1e-4f);
            EXPECT_NEAR(back[i].scale, a[i].scale, 1e-5f);
        }
    }
}
