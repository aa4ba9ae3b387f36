// The statistics panel of the options window, on a small world of its own: the summary of the
// stored counters, written each time the panel is shown.
#include "screens/options/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"

using namespace clockhop;

namespace {

class Statistics : public ::testing::Test {
protected:
    Statistics() {
        panel = world.createObject("statisticsPanel", nullptr, false);
        text = panel->addComponent<eng::UiText>();
        stats = panel->addComponent<StatisticsPanel>();
        stats->stats = text;
        stats->gameData = &gameData;
    }
    eng::SettingsStore& store() { return world.settings(); }
    // Shows the panel (again) and gives its text.
    std::string summary() {
        panel->setActive(false);
        panel->setActive(true);
        world.step(1 / 60.f);
        return text->text;
    }

    eng::World world;
    GameManagerData gameData;
    eng::SceneObject* panel = nullptr;
    eng::UiText* text = nullptr;
    StatisticsPanel* stats = nullptr;
};

TEST_F(Statistics, ANewInstallSummaryIsAllZero) {
    EXPECT_EQ(summary(),
              "Levels completed: 0\nTotal stars: 0\nAchievements unlocked: 0\nTotal score: 0\nTotal shoots: 0 \n"
              "Total hits: 0\nAccuracy: 0%");
    EXPECT_EQ(stats->currLevel, 0);
}

TEST_F(Statistics, TheSummaryShowsTheStoredCounters) {
    gameData.levelUnlock = 151;  // level 150 won
    store().setInt(keys::allStarsSum, 412);
    store().setInt(keys::totalScore, 1234567);
    store().setInt(keys::totalBullets, 100);
    store().setInt(keys::hits, 53);
    store().setInt(keys::ach2, 1);
    store().setInt(keys::ach6, 1);
    EXPECT_EQ(summary(),
              "Levels completed: 150\nTotal stars: 412\nAchievements unlocked: 2\nTotal score: 1234567\n"
              "Total shoots: 100 \nTotal hits: 53\nAccuracy: 52%");
    EXPECT_EQ(stats->currLevel, 150);
    // The text stays as it is until the panel is shown again.
    store().setInt(keys::hits, 60);
    world.step(1 / 60.f);
    EXPECT_NE(text->text.find("Total hits: 53\n"), std::string::npos);
    EXPECT_NE(summary().find("Total hits: 60\nAccuracy: 60%"), std::string::npos);
}

TEST(Accuracy, IsTruncatedFromThe32BitQuotient) {
    struct Case {
        int hits, shots, percent;
    };
    const std::vector<Case> cases = {
        {3, 10, 30}, {2, 3, 66}, {53, 100, 52}, {1, 1, 100}, {0, 0, 0}, {4, 0, 0}, {0, 7, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(accuracyPercent(c.hits, c.shots), c.percent) << c.hits << "/" << c.shots;
}

}  // namespace
