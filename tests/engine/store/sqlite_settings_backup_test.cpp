// The backup kept up to date while playing: moments worth keeping refresh it at
// most once a minute, two generations are kept, and a damaged file's readable
// rows are kept over the backup they are newer than.
#include <gtest/gtest.h>

#include "engine/store/sqlite_settings.h"
#include "store_test_support.h"

using eng::SqliteSettings;
using namespace store_test;

namespace {

class StoreBackup : public TempFolderTest {
protected:
    std::optional<std::string> backedUp(const std::string& file, const std::string& key) {
        return queryText(file, "SELECT value FROM settings WHERE key = '" + key + "'");
    }
    double now = 0;
};

TEST_F(StoreBackup, MomentsAreKeptAtMostOnceAMinute) {
    auto store = SqliteSettings::open(path);
    store->setSecondsClock([this] { return now; });
    store->setInt("levelUnlock", 2);
    store->momentWorthKeeping();
    EXPECT_EQ(backedUp(path + ".bak", "levelUnlock"), "2");
    EXPECT_FALSE(store->backupPending());

    now = 30;
    store->setInt("levelUnlock", 3);
    store->momentWorthKeeping();
    EXPECT_EQ(backedUp(path + ".bak", "levelUnlock"), "2");  // too soon: it waits
    EXPECT_TRUE(store->backupPending());

    now = 30 + SqliteSettings::kBackupSpacingSeconds;
    store->setInt("levelUnlock", 4);
    store->momentWorthKeeping();
    EXPECT_EQ(backedUp(path + ".bak", "levelUnlock"), "4");
    EXPECT_FALSE(store->backupPending());

    // One that waits is kept when the store closes.
    now += 1;
    store->setInt("levelUnlock", 5);
    store->momentWorthKeeping();
    EXPECT_EQ(backedUp(path + ".bak", "levelUnlock"), "4");
    store.reset();
    EXPECT_EQ(backedUp(path + ".bak", "levelUnlock"), "5");
}

TEST_F(StoreBackup, AStoreInMemoryKeepsNoBackup) {
    auto store = SqliteSettings::openInMemory();
    store->setInt("levelUnlock", 2);
    store->momentWorthKeeping();
    EXPECT_FALSE(store->backupPending());
    EXPECT_FALSE(fs::exists(path + ".bak"));
}

TEST_F(StoreBackup, TwoGenerationsAreKeptAndTheOlderStandsIn) {
    {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 1);
        ASSERT_TRUE(store->backupNow());
        store->setInt("coins", 2);
        ASSERT_TRUE(store->backupNow());
    }
    EXPECT_EQ(backedUp(path + ".bak", "coins"), "2");
    EXPECT_EQ(backedUp(path + ".bak.1", "coins"), "1");

    writeBytes(path, noise(8192, 11));
    writeBytes(path + ".bak", noise(8192, 12));
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->recovered());
    EXPECT_EQ(store->getInt("coins"), 1);
    ASSERT_FALSE(store->messages().empty());
    EXPECT_NE(store->messages().back().find("restored from the backup"), std::string::npos) << store->messages().back();
}

// The damaged file is newer than any backup: what it still yields wins.
TEST_F(StoreBackup, ReadableRowsOfADamagedFileAreKeptOverTheBackup) {
    struct Case {
        const char* label;
        bool backup;  // whether a backup exists to start from
    };
    for (const Case& c : {Case{"over the backup", true}, Case{"without a backup", false}}) {
        SCOPED_TRACE(c.label);
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            auto store = SqliteSettings::open(path);
            store->setInt("coins", 42);
            store->setString("name", "Ada");
            ASSERT_TRUE(store->backupNow());
            store->setInt("coins", 50);  // after the backup
            store->setInt("levelUnlock", 7);
        }
        if (!c.backup) {
            fs::remove(path + ".bak");
            fs::remove(path + ".bak.1");
        }
        // The key table's index is overwritten: the file fails its check, its rows still read.
        auto root = queryText(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'");
        ASSERT_TRUE(root.has_value());
        std::string bytes = readBytes(path);
        bytes.replace((std::stoul(*root) - 1) * 4096, 4096, noise(4096, 13));
        writeBytes(path, bytes);

        auto store = SqliteSettings::open(path);
        EXPECT_TRUE(store->recovered());
        EXPECT_EQ(store->getInt("coins"), 50);
        EXPECT_EQ(store->getInt("levelUnlock"), 7);
        EXPECT_EQ(store->getString("name"), "Ada");
        EXPECT_EQ(asideFiles(path).size(), 1u);
        ASSERT_FALSE(store->messages().empty());
        const std::string& said = store->messages().back();
        EXPECT_NE(said.find(c.backup ? "values that could still be read from it were kept"
                                     : "what could still be read from it was copied into a new file"),
                  std::string::npos)
            << said;
        store.reset();
        // What was kept is on disk, not only in memory.
        auto again = SqliteSettings::open(path);
        EXPECT_FALSE(again->recovered());
        EXPECT_EQ(again->getInt("coins"), 50);
    }
}

}  // namespace
