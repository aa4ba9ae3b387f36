// The curve's picture: one bar a level in every band, each as tall as its
// value against the band's tallest, and the file written where asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tools/levelcheck/plot.h"

using namespace clockhop;

namespace {

std::vector<levelcheck::LevelSummary> someLevels() {
    std::vector<levelcheck::LevelSummary> levels;
    for (int level = 1; level <= 30; ++level) {
        levelcheck::LevelSummary s;
        s.level = level;
        s.clocks = 3 + level % 15 / 3;
        s.curveTime = 5 + level % 15;
        s.personMedian = 6 + level % 15;
        s.limit = 30;
        s.hazards = level == 5 || level == 21;
        s.timedShare = level == 21 ? 0.25 : -1;
        s.field.leastPixels = 130.0f - float(level);
        s.field.share = 0.2f;
        levels.push_back(s);
    }
    return levels;
}

// Bar heights by level for one class of bar.
std::map<int, double> bars(const std::string& svg, const std::string& cls) {
    std::map<int, double> out;
    std::regex bar("<rect class=\"" + cls + "\" data-level=\"(\\d+)\"[^>]* height=\"([0-9.e+-]+)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
        out[std::stoi((*it)[1])] = std::stod((*it)[2]);
    return out;
}

}  // namespace

TEST(CurvePlot, OneBarALevelAsTallAsItsValue) {
    auto levels = someLevels();
    std::string svg = levelcheck::curvePlotSvg(levels);
    ASSERT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    for (const char* cls : {"time", "timed", "pixels", "lost", "clocks", "field"}) {
        SCOPED_TRACE(cls);
        EXPECT_EQ(bars(svg, cls).size(), levels.size());
    }
    // Level 14 (19 s) is the slowest and level 15 (5 s) the quickest: the
    // tallest and the shortest time bars, in proportion.
    auto time = bars(svg, "time");
    EXPECT_NEAR(time[15] / time[14], 5.0 / 19.0, 0.02);
    // Only the moving-hazard level has a timed share; the smallest clock shrinks along the levels.
    auto timed = bars(svg, "timed");
    EXPECT_GT(timed[21], 0);
    EXPECT_EQ(timed[20], 0);
    auto pixels = bars(svg, "pixels");
    EXPECT_GT(pixels[1], pixels[30]);
    // The hazard levels are marked under their clock bars.
    EXPECT_NE(svg.find("class=\"hazard\" data-level=\"5\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"hazard\" data-level=\"21\""), std::string::npos);
    EXPECT_EQ(svg.find("class=\"hazard\" data-level=\"6\""), std::string::npos);
}

TEST(CurvePlot, WritesTheFileOrSaysWhyNot) {
    auto levels = someLevels();
    auto path = (std::filesystem::temp_directory_path() / "clockhop-curve-test.svg").string();
    std::string error;
    ASSERT_TRUE(levelcheck::writeCurvePlot(levels, path, &error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), levelcheck::curvePlotSvg(levels));
    std::filesystem::remove(path);
    EXPECT_FALSE(levelcheck::writeCurvePlot(levels, "/nonexistent-clockhop-dir/curve.svg", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_FALSE(levelcheck::writeCurvePlot({}, path, &error));
}
