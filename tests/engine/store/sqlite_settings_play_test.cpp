// The store as the game runs it: the writes of a frame committed together, a
// failed commit told once and tried again, one owner per store, temporaries
// and probes that never follow a link, records salvaged from a damaged file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/sqlite_settings.h"
#include "store_test_support.h"

using eng::SqliteSettings;
using namespace store_test;

namespace {

struct Told : eng::StoreReports {
    std::vector<std::string> lines;
    void storeSays(const std::string& message) override { lines.push_back(message); }
};

class StorePlay : public TempFolderTest {};

TEST_F(StorePlay, WritesOfAFrameAreCommittedTogetherAtItsEnd) {
    auto store = SqliteSettings::open(path);
    store->setFrameCommits(true);
    const long long before = store->changesWritten();
    store->setInt("hits", 1);
    store->setInt("totalBullets", 1);
    store->raiseProgress("stars50", 40, "2027-01-02T10:00:00");
    EXPECT_EQ(store->getInt("hits"), 1);          // the game sees it at once
    EXPECT_EQ(store->storedInt("hits", -1), -1);  // the file does not hold it yet
    EXPECT_TRUE(store->hasUnsavedChanges());
    store->commitFrame();
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(store->storedInt("hits"), 1);
    EXPECT_EQ(queryText(path, "SELECT progress FROM achievement_progress WHERE id = 'stars50'"), "40.0");
    EXPECT_EQ(store->changesWritten() - before, 3);
    // A frame without writes commits nothing.
    store->commitFrame();
    EXPECT_EQ(store->changesWritten() - before, 3);
}

TEST_F(StorePlay, ClosingKeepsWhatWaitedForTheFrameEnd) {
    {
        auto store = SqliteSettings::open(path);
        store->setFrameCommits(true);
        store->setInt("coins", 9);
    }
    EXPECT_EQ(SqliteSettings::open(path)->getInt("coins"), 9);
}

TEST_F(StorePlay, FailedCommitIsToldOnceTriedEachSecondAndToldWhenItWorks) {
    const std::string big(300000, 'b');
    auto store = SqliteSettings::open(path);
    Told told;
    store->setReports(&told);
    store->setFrameCommits(true);
    double now = 100;
    store->setSecondsClock([&now] { return now; });
    store->setInt("before", 1);
    store->commitFrame();
    {
        FileSizeLimit limit(fs::file_size(path + "-wal"));
        store->setString("big", big);
        store->commitFrame();
        store->setInt("more", 2);
        now += 0.5;
        store->commitFrame();  // within the second: not tried
        now += 0.6;
        store->commitFrame();  // tried, refused again: nothing more is said
        EXPECT_EQ(store->failedCommits(), 2);
    }
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_NE(told.lines[0].find("could not be saved"), std::string::npos) << told.lines[0];
    EXPECT_EQ(store->getString("big"), big);
    EXPECT_EQ(store->storedInt("more", -1), -1);  // not acknowledged
    EXPECT_EQ(store->storedInt("before"), 1);     // what was committed stays
    now += 0.2;
    store->commitFrame();
    EXPECT_TRUE(store->hasUnsavedChanges());  // the second has not passed since the last try
    now += 1;
    store->commitFrame();
    EXPECT_FALSE(store->hasUnsavedChanges());
    ASSERT_EQ(told.lines.size(), 2u);
    EXPECT_NE(told.lines[1].find("works again"), std::string::npos) << told.lines[1];
    EXPECT_EQ(store->storedInt("more"), 2);
}

TEST_F(StorePlay, SecondOpenPlaysWithoutSavingAndLeavesTheFirstAlone) {
    auto first = SqliteSettings::open(path);
    first->setInt("stars", 400);
    std::vector<std::string> said;
    auto second = SqliteSettings::open(path, &said);
    EXPECT_FALSE(second->persistent());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Another copy"), std::string::npos) << said[0];
    EXPECT_EQ(second->getInt("stars"), 400);  // what the first committed
    second->setInt("stars", 1);
    second.reset();
    first->setInt("other", 2);
    EXPECT_EQ(first->storedInt("stars"), 400);
    EXPECT_TRUE(asideFiles(path).empty());
    first.reset();
    // Once the first has closed, the next copy owns the store.
    auto third = SqliteSettings::open(path);
    EXPECT_TRUE(third->persistent());
    EXPECT_EQ(third->getInt("stars"), 400);
}

TEST_F(StorePlay, TemporariesAndProbesNeverFollowALink) {
    const fs::path victim = folder / "victim.txt";
    writeBytes(victim, "precious");
    for (const char* name : {"settings.db.bak.tmp", ".clockhop-probe", "settings.db.probe", "settings.db-wal"})
        fs::create_symlink(victim, folder / name);
    auto store = SqliteSettings::open(path);
    store->setInt("coins", 3);
    EXPECT_TRUE(store->backupNow());
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_TRUE(SqliteSettings::folderProblem(folder.string()).empty());
    // A temporary left by a run that was killed goes at the next open.
    writeBytes(path + ".bak.tmp-1-1", "left over");
    store.reset();
    store = SqliteSettings::open(path);
    EXPECT_FALSE(fs::exists(path + ".bak.tmp-1-1"));
}

// A damaged file gives up the records it still holds as well as its keys.
TEST_F(StorePlay, RecordsOfADamagedFileAreSalvaged) {
    {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 1);
        ASSERT_TRUE(store->backupNow());  // the backup knows no records
        store->setInt("coins", 2);
        store->raiseProgress("stars50", 100, "2027-01-02T10:00:00");
        store->submitScore("survival", 70, "2027-01-02T12:00:00", std::nullopt);
    }
    auto root = queryText(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'");
    ASSERT_TRUE(root.has_value());
    std::string bytes = readBytes(path);
    bytes.replace((std::stoul(*root) - 1) * 4096, 4096, noise(4096, 7));
    writeBytes(path, bytes);
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->recovered());
    EXPECT_EQ(store->getInt("coins"), 2);
    EXPECT_TRUE(store->achievement("stars50").completed());
    ASSERT_EQ(store->scores("survival").size(), 1u);
    EXPECT_EQ(store->scores("survival")[0].score, 70);
    store.reset();
    auto again = SqliteSettings::open(path);
    EXPECT_TRUE(again->messages().empty());
    EXPECT_EQ(again->scores("survival").size(), 1u);
}

}  // namespace
