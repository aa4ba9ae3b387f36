// The game service's records in the settings file: achievement progress and
// leaderboard entries, kept across restarts, written only when they change,
// and rebuilt on their own when their tables are damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/store/sqlite_settings.h"
#include "store_test_support.h"

using eng::RecordStore;
using eng::ScoreEntry;
using eng::SqliteSettings;
using namespace store_test;

namespace {

const std::string kMonday = "2026-03-02T09:15:00";
const std::string kTuesday = "2026-03-03T18:40:12";

std::vector<long long> scoresOf(RecordStore& store, const std::string& board) {
    std::vector<long long> out;
    for (const auto& e : store.scores(board)) out.push_back(e.score);
    return out;
}

// The same checks run on a store in memory and on one in a file.
class Records : public TempFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        store = GetParam() ? SqliteSettings::open(path) : SqliteSettings::openInMemory();
    }
    std::unique_ptr<SqliteSettings> store;
};

TEST_P(Records, ProgressOnlyRisesAndTheFirstCompletionIsStamped) {
    struct Step {
        double percent;
        const char* at;
        bool changed;
        double progress;
        std::string completedAt;
    };
    const std::vector<Step> steps = {
        {40, kMonday.c_str(), true, 40, ""},
        {25, kMonday.c_str(), false, 40, ""},            // progress never goes down
        {std::nan(""), kMonday.c_str(), false, 40, ""},  // no number
        {100, "not a time", false, 40, ""},              // a completion needs a time it can keep
        {130, kMonday.c_str(), true, 100, kMonday},      // counts as 100
        {100, kTuesday.c_str(), false, 100, kMonday},    // the first completion stays
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(store->raiseProgress("a.stars", steps[i].percent, steps[i].at), steps[i].changed);
        auto record = store->achievement("a.stars");
        EXPECT_EQ(record.progress, steps[i].progress);
        EXPECT_EQ(record.completedAt, steps[i].completedAt);
        EXPECT_EQ(record.completed(), !steps[i].completedAt.empty());
    }
    EXPECT_EQ(store->achievement("never.reported").progress, 0);
    EXPECT_FALSE(store->achievement("never.reported").completed());
}

TEST_P(Records, ABoardKeepsItsBestEntriesBestFirst) {
    const std::string board = "total";
    std::map<long long, long long> idOf;  // first entry of each score
    auto submit = [&](long long score) {
        auto id = store->submitScore(board, score, kMonday, std::nullopt);
        if (id) idOf.emplace(score, *id);
        return id;
    };
    // Ten scores fill the board; 7 comes twice.
    for (long long s : {5, 7, 1, 9, 7, 3, 12, 2, 8, 6}) EXPECT_TRUE(submit(s).has_value()) << s;
    EXPECT_EQ(scoresOf(*store, board), (std::vector<long long>{12, 9, 8, 7, 7, 6, 5, 3, 2, 1}));
    // Of equal scores the one kept longer comes first.
    auto entries = store->scores(board);
    EXPECT_LT(entries[3].id, entries[4].id);

    EXPECT_TRUE(submit(4).has_value());   // beats the lowest: 1 falls off
    EXPECT_TRUE(submit(11).has_value());  // and 2 after it
    EXPECT_EQ(scoresOf(*store, board), (std::vector<long long>{12, 11, 9, 8, 7, 7, 6, 5, 4, 3}));
    EXPECT_EQ(store->scores(board).size(), size_t(RecordStore::kEntriesKept));
    EXPECT_FALSE(submit(3).has_value());  // only equals the lowest
    EXPECT_FALSE(submit(0).has_value());

    // Raising an entry moves it up and gives it the time of the new score.
    const long long later7 = store->scores(board)[5].id;
    EXPECT_EQ(store->submitScore(board, 10, kTuesday, later7), later7);
    EXPECT_EQ(scoresOf(*store, board), (std::vector<long long>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(store->scores(board)[2].id, later7);
    EXPECT_EQ(store->scores(board)[2].reachedAt, kTuesday);
    // A lower score leaves it as it is.
    EXPECT_EQ(store->submitScore(board, 2, kTuesday, later7), later7);
    EXPECT_EQ(store->scores(board)[2].score, 10);
    // An entry that fell off is no longer there to raise: the score counts as a new one.
    EXPECT_FALSE(store->submitScore(board, 2, kTuesday, idOf.at(1)).has_value());
    EXPECT_TRUE(store->submitScore(board, 13, kTuesday, idOf.at(1)).has_value());
    EXPECT_EQ(store->scores(board).front().score, 13);
    EXPECT_NE(store->scores(board).front().id, idOf.at(1));

    // Boards are apart from each other.
    EXPECT_TRUE(store->scores("survival").empty());
    EXPECT_FALSE(store->submitScore("survival", 4, "soon", std::nullopt).has_value());  // no time it can keep
    EXPECT_TRUE(store->submitScore("survival", 4, kTuesday, std::nullopt).has_value());
    EXPECT_EQ(scoresOf(*store, "survival"), std::vector<long long>{4});
}

// The level-complete window reports its milestones every frame: none of
// those reports may reach the disk once the record holds them.
TEST_P(Records, ReportsThatChangeNothingWriteNothing) {
    ASSERT_TRUE(store->raiseProgress("done", 100, kMonday));
    ASSERT_TRUE(store->raiseProgress("half", 50, kMonday));
    for (long long s = 1; s <= RecordStore::kEntriesKept; ++s)
        store->submitScore("full", 10 * s, kMonday, std::nullopt);
    const long long top = store->scores("full").front().id;
    store->setInt("ach1", 1);
    if (GetParam()) {
        ASSERT_GT(store->changesWritten(), 0);
    }
    const long long before = store->changesWritten();

    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_FALSE(store->raiseProgress("done", 100, kTuesday));
        EXPECT_FALSE(store->raiseProgress("half", 50, kTuesday));
        EXPECT_FALSE(store->raiseProgress("half", 20, kTuesday));
        EXPECT_FALSE(store->submitScore("full", 10, kTuesday, std::nullopt).has_value());
        EXPECT_EQ(store->submitScore("full", 100, kTuesday, top), top);
        store->setInt("ach1", 1);  // the answer to each report sets its flag again
    }
    EXPECT_EQ(store->changesWritten(), before);
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(store->achievement("done").completedAt, kMonday);
}

std::string storeKind(const ::testing::TestParamInfo<bool>& param) { return param.param ? "File" : "Memory"; }

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, Records, ::testing::Bool(), storeKind);

class RecordsFile : public TempFolderTest {
protected:
    // A store with two settings and one record of each kind; closed again.
    void saveSome() {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 42);
        store->setString("name", "Ada");
        store->raiseProgress("a.stars", 100, kMonday);
        store->raiseProgress("a.hits", 35, kMonday);
        store->submitScore("total", 900, kMonday, std::nullopt);
        store->submitScore("total", 1200, kTuesday, std::nullopt);
        store->submitScore("survival", 57, kTuesday, std::nullopt);
    }
    std::string keyTable() const {
        return queryText(path,
                         "SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM settings ORDER BY key)")
            .value_or("?");
    }
};

TEST_F(RecordsFile, RecordsSurviveARestart) {
    saveSome();
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->messages().empty());
    EXPECT_EQ(store->achievement("a.stars").progress, 100);
    EXPECT_EQ(store->achievement("a.stars").completedAt, kMonday);
    EXPECT_EQ(store->achievement("a.hits").progress, 35);
    EXPECT_FALSE(store->achievement("a.hits").completed());
    ASSERT_EQ(scoresOf(*store, "total"), (std::vector<long long>{1200, 900}));
    EXPECT_EQ(store->scores("total")[0].reachedAt, kTuesday);
    EXPECT_EQ(scoresOf(*store, "survival"), std::vector<long long>{57});
    // New entries get ids of their own after the restart.
    auto id = store->submitScore("survival", 80, kTuesday, std::nullopt);
    ASSERT_TRUE(id.has_value());
    for (const auto& e : store->scores("total")) EXPECT_NE(e.id, *id);
    EXPECT_EQ(store->getInt("coins"), 42);
}

TEST_F(RecordsFile, RecordsComeBackWithTheBackup) {
    saveSome();
    ASSERT_TRUE(SqliteSettings::open(path)->backupNow());
    fs::remove(path);
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->recovered());
    EXPECT_EQ(store->getInt("coins"), 42);
    EXPECT_EQ(store->achievement("a.stars").completedAt, kMonday);
    EXPECT_EQ(scoresOf(*store, "total"), (std::vector<long long>{1200, 900}));
}

TEST_F(RecordsFile, ARefusedRecordStaysAndIsSavedWithTheNextOne) {
    const std::string longId(300000, 'r');  // a row too big for what is left of the log
    {
        auto store = SqliteSettings::open(path);
        {
            FileSizeLimit limit(fs::file_size(path + "-wal"));
            EXPECT_TRUE(store->raiseProgress(longId, 100, kMonday));
        }
        EXPECT_TRUE(store->achievement(longId).completed());
        EXPECT_TRUE(store->hasUnsavedChanges());
        ASSERT_EQ(store->messages().size(), 1u);
        EXPECT_EQ(queryText(path, "SELECT count(*) FROM achievement_progress"), "0");

        EXPECT_TRUE(store->submitScore("total", 3, kTuesday, std::nullopt).has_value());
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_EQ(store->messages().size(), 2u);  // and that saving works again
    }
    auto store = SqliteSettings::open(path);
    EXPECT_EQ(store->achievement(longId).completedAt, kMonday);
    EXPECT_EQ(scoresOf(*store, "total"), std::vector<long long>{3});
}

// A file of the first version has only the key table: it gets the records
// tables and the new version at open, quietly.
TEST_F(RecordsFile, AFileOfTheFirstVersionGetsTheRecordsTables) {
    saveSome();
    ASSERT_TRUE(execute(path,
                        "DROP TABLE achievement_progress; DROP TABLE leaderboard_entries;"
                        "UPDATE meta SET value = 1 WHERE key = 'schema_version'"));
    const std::string keys = keyTable();
    {
        auto store = SqliteSettings::open(path);
        EXPECT_TRUE(store->messages().empty());
        EXPECT_FALSE(store->recovered());
        EXPECT_EQ(store->getString("name"), "Ada");
        EXPECT_FALSE(store->achievement("a.stars").completed());
        EXPECT_TRUE(store->raiseProgress("a.stars", 100, kTuesday));
    }
    EXPECT_EQ(queryText(path, "SELECT value FROM meta WHERE key = 'schema_version'"),
              std::to_string(SqliteSettings::kSchemaVersion));
    EXPECT_EQ(keyTable(), keys);
    EXPECT_EQ(SqliteSettings::open(path)->achievement("a.stars").completedAt, kTuesday);
}

struct TableDamage {
    const char* name;
    const char* sql;  // run on the saved file
    // What is still there after the open: the records that read well.
    bool starsKept, hitsKept;
    std::vector<long long> total;
};

class DamagedRecords : public RecordsFile, public ::testing::WithParamInterface<TableDamage> {};

TEST_P(DamagedRecords, OnlyTheRecordsTableIsRebuilt) {
    const TableDamage& damage = GetParam();
    saveSome();
    ASSERT_TRUE(execute(path, damage.sql)) << damage.sql;
    const std::string keys = keyTable();
    {
        auto store = SqliteSettings::open(path);
        EXPECT_FALSE(store->recovered());
        EXPECT_TRUE(asideFiles(path).empty());
        ASSERT_EQ(store->messages().size(), 1u);
        EXPECT_NE(store->messages()[0].find("repaired"), std::string::npos) << store->messages()[0];
        // The key table is as it was.
        EXPECT_EQ(store->getInt("coins"), 42);
        EXPECT_EQ(store->getString("name"), "Ada");
        EXPECT_EQ(store->achievement("a.stars").completed(), damage.starsKept);
        EXPECT_EQ(store->achievement("a.hits").progress, damage.hitsKept ? 35 : 0);
        EXPECT_EQ(scoresOf(*store, "total"), damage.total);
        // And the tables take records again.
        EXPECT_TRUE(store->raiseProgress("a.new", 10, kTuesday));
        EXPECT_TRUE(store->submitScore("total", 5000, kTuesday, std::nullopt).has_value());
    }
    EXPECT_EQ(keyTable(), keys);
    EXPECT_EQ(queryText(path,
                        "SELECT count(*) FROM sqlite_master WHERE name = 'leaderboard_entries' AND sql = "
                        "'CREATE TABLE leaderboard_entries(entry INTEGER PRIMARY KEY, board TEXT NOT NULL, "
                        "score INTEGER NOT NULL, reached_at TEXT NOT NULL)'"),
              "1");
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->messages().empty());  // repaired once, healthy since
    EXPECT_EQ(store->achievement("a.new").progress, 10);
    EXPECT_EQ(store->scores("total").front().score, 5000);
    EXPECT_EQ(store->achievement("a.stars").completed(), damage.starsKept);
}

const std::vector<long long> kBoth = {1200, 900};

std::string damageName(const ::testing::TestParamInfo<TableDamage>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(
    EachDamage, DamagedRecords,
    ::testing::Values(
        TableDamage{"achievements_missing", "DROP TABLE achievement_progress", false, false, kBoth},
        TableDamage{"entries_missing", "DROP TABLE leaderboard_entries", true, true, {}},
        TableDamage{"achievements_of_another_shape",
                    "DROP TABLE achievement_progress; CREATE TABLE achievement_progress(name, value);"
                    "INSERT INTO achievement_progress VALUES('a.stars', 100)",
                    false, false, kBoth},
        TableDamage{"entries_without_their_key",
                    "ALTER TABLE leaderboard_entries RENAME TO old;"
                    "CREATE TABLE leaderboard_entries(entry, board, score, reached_at);"
                    "INSERT INTO leaderboard_entries SELECT * FROM old; DROP TABLE old",
                    true, true, kBoth},
        TableDamage{"a_view_in_the_place_of_the_entries",
                    "DROP TABLE leaderboard_entries; CREATE VIEW leaderboard_entries AS SELECT 1 AS entry, "
                    "'total' AS board, 77 AS score, 'x' AS reached_at",
                    true,
                    true,
                    {}},
        TableDamage{"progress_that_is_no_number",
                    "UPDATE achievement_progress SET progress = 'lots' WHERE id = 'a.hits'", true, false, kBoth},
        TableDamage{"completion_without_full_progress",
                    "UPDATE achievement_progress SET progress = 60 WHERE id = 'a.stars'", false, true, kBoth},
        TableDamage{"completion_time_unreadable",
                    "UPDATE achievement_progress SET completed_at = 'last week' WHERE id = 'a.stars'", false, true,
                    kBoth},
        TableDamage{"entry_time_unreadable",
                    "UPDATE leaderboard_entries SET reached_at = 42 WHERE score = 900",
                    true,
                    true,
                    {1200}},
        TableDamage{"more_entries_than_a_board_keeps",
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                    "INSERT INTO leaderboard_entries(board, score, reached_at) "
                    "SELECT 'total', 1000 + i, '2026-03-01T00:00:00' FROM n",
                    true,
                    true,
                    {1200, 1010, 1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002}}),
    damageName);

}  // namespace
