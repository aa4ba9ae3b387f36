// The star and hit achievements on a small world of their own; the statistics panel beside them
// reads the flags they raise.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/store/sqlite_settings.h"
#include "engine/ui/ui_text.h"
#include "progress/achievements.h"
#include "progress/keys.h"
#include "screens/options/statistics.h"
#include "services/game_service.h"
#include "services/local_game_service.h"

using namespace clockhop;

namespace {

const std::string kStars50 = "a.stars50", kStars450 = "a.stars450", kHits100 = "a.hits100", kHits9000 = "a.hits9000",
                  kSurvival100 = "a.survival100", kTotal = "l.total";

class Records : public ::testing::Test {
protected:
    // Wires the objects by hand. The panel is created inactive and summary() switches it on when
    // needed, while the achievement checks are live from the start and report to the recording
    // service.
    Records() {
        panel = world.createObject("statisticsPanel", nullptr, false);
        text = panel->addComponent<eng::UiText>();
        stats = panel->addComponent<StatisticsPanel>();
        stats->stats = text;
        stats->gameData = &gameData;
        ach = world.createObject("levelComplete")->addComponent<AchievementChecks>();
        ach->gameService = &recording;
        ach->stars50Id = kStars50;
        ach->stars450Id = kStars450;
        ach->hits100Id = kHits100;
        ach->hits9000Id = kHits9000;
    }
    eng::SettingsStore& store() { return world.settings(); }
    // Shows the statistics panel (again) and gives its text.
    std::string summary() {
        // Switching the panel off and on again makes it show the current flags; the step then lets
        // it do its work before the text is read. The step moves the whole world on, including the
        // achievement checks.
        panel->setActive(false);
        panel->setActive(true);
        world.step(1 / 60.f);
        return text->text;
    }
    std::vector<std::string> reportedIds() const {
        std::vector<std::string> ids;
        for (const auto& r : recording.reports) ids.push_back(r.id);
        return ids;
    }

    eng::World world;
    GameManagerData gameData;
    // Keeps each report and answers when deliver() is called, so a test can look at the time
    // between a report and its answer.
    services::RecordingGameService recording;
    eng::SceneObject* panel = nullptr;
    eng::UiText* text = nullptr;
    StatisticsPanel* stats = nullptr;
    AchievementChecks* ach = nullptr;
};

TEST_F(Records, EachCheckReportsTheMilestonesReachedInOrder) {
    struct Case {
        int stars, hits;
        std::vector<std::string> reported;
    };
    // The limits count as reached: 49 stars and 99 hits report nothing, 50 and 100 do. A higher
    // milestone comes with the lower one, so 450 stars report both star ids, and stars come before
    // hits.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {49, 99, {}},
        {50, 0, {kStars50}},
        {450, 0, {kStars50, kStars450}},
        {0, 100, {kHits100}},
        {0, 9000, {kHits100, kHits9000}},
        {450, 9000, {kStars50, kStars450, kHits100, kHits9000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, " + std::to_string(c.hits) + " hits");
        // Drops the previous case's reports, so the list holds what this one check made.
        recording.reports.clear();
        store().setInt(keys::allStarsSum, c.stars);
        store().setInt(keys::hits, c.hits);
        ach->CheckAchievements();
        EXPECT_EQ(reportedIds(), c.reported);
        for (const auto& r : recording.reports) {
            // Each report is an achievement at 100 percent, not a leaderboard score.
            EXPECT_FALSE(r.score);
            EXPECT_EQ(r.value, 100.0);
        }
        // Answers this case's reports, which raises flags in the store. Later cases still expect
        // the same ids, so a raised flag must not hold back a report.
        recording.deliver();
    }
    // Every check reports again what was reached.
    recording.reports.clear();
    // The store still holds the last case, 450 stars and 9000 hits, which gives the four reports.
    ach->CheckAchievements();
    EXPECT_EQ(recording.reports.size(), 4u);
}

TEST_F(Records, AFailureAnswerStillRaisesTheFlag) {
    store().setInt(keys::allStarsSum, 50);
    ach->CheckAchievements();
    EXPECT_EQ(store().getInt(keys::ach1), 0);  // not before the answer
    // The answer says the report failed, and the flag goes up all the same: the flag follows the
    // answer arriving, not its result.
    recording.deliver(false);
    EXPECT_EQ(store().getInt(keys::ach1), 1);
    EXPECT_EQ(store().getInt(keys::ach2), 0);
    EXPECT_NE(summary().find("Achievements unlocked: 1\n"), std::string::npos);

    // The stars stay at 50, so the flags raised are the first, third and fourth, and the panel
    // counts 3. 9000 hits pass both hit milestones at once.
    store().setInt(keys::hits, 9000);
    ach->CheckAchievements();
    recording.deliver(true);
    EXPECT_EQ(store().getInt(keys::ach3), 1);
    EXPECT_EQ(store().getInt(keys::ach4), 1);
    EXPECT_NE(summary().find("Achievements unlocked: 3\n"), std::string::npos);
}

TEST_F(Records, AnAnswerAfterTheWindowIsGoneChangesNothing) {
    store().setInt(keys::allStarsSum, 50);
    ach->CheckAchievements();
    world.destroy(&ach->object());
    // The step lets the destruction be carried out before the answer arrives. The callback then
    // has no living component to work for and must leave the flag at 0.
    world.step(1 / 60.f);
    recording.deliver();
    EXPECT_EQ(store().getInt(keys::ach1), 0);
}

// The whole way: the level-complete window checks every frame, the local
// service answers a frame later and keeps the records in the settings file.
class RecordsOnTheLocalService : public Records {
protected:
    RecordsOnTheLocalService() {
        // store() asks the world for its settings each time, so from here on the inherited helpers
        // work on the SQLite store that the service also uses.
        world.setSettings(settings.get());
        services::RecordsConfig config;
        // The service is told of one more achievement than the checks report. The order here is
        // the order in which achievements() is read later.
        for (const auto& id : {kStars50, kStars450, kHits100, kHits9000, kSurvival100})
            config.achievements.push_back({id, "name", "text", "icon"});
        config.leaderboards.push_back({kTotal, "Total"});
        local = std::make_unique<services::LocalGameService>(world, *settings, config);
        ach->gameService = local.get();
    }
    // One frame of the game: the world moves first, then the service is given its turn to hand out
    // answers.
    void frame() {
        world.step(1 / 60.f);
        local->pump();
    }
    std::unique_ptr<eng::SqliteSettings> settings = eng::SqliteSettings::openInMemory();
    std::unique_ptr<services::LocalGameService> local;
};

TEST_F(RecordsOnTheLocalService, FlagsAreRaisedAFrameLaterAndRepeatedChecksWriteNothing) {
    // 450 stars pass both star milestones, while 120 hits pass 100 but not 9000. So three flags go
    // up and the fourth stays at 0.
    store().setInt(keys::allStarsSum, 450);
    store().setInt(keys::hits, 120);
    frame();
    ach->CheckAchievements();
    EXPECT_EQ(store().getInt(keys::ach1), 0);  // never inside the call
    frame();
    EXPECT_EQ(store().getInt(keys::ach1), 1);
    EXPECT_EQ(store().getInt(keys::ach2), 1);
    EXPECT_EQ(store().getInt(keys::ach3), 1);
    EXPECT_EQ(store().getInt(keys::ach4), 0);
    // Index 2 is the 100 hits achievement, third in the configuration above.
    EXPECT_EQ(local->achievements()[2].completed, true);

    // Taken once the flags are up. The 120 further rounds repeat the same reports and must not
    // cause another write to the settings, so the count has to be equal afterwards.
    const long long written = settings->changesWritten();
    for (int i = 0; i < 120; ++i) {
        ach->CheckAchievements();
        frame();
    }
    EXPECT_EQ(settings->changesWritten(), written);
    EXPECT_NE(summary().find("Achievements unlocked: 3\n"), std::string::npos);
}

}  // namespace
