// The listener a host keeps the store's files elsewhere with: told once for each
// change that reached the file, never for one that did not.
#include <gtest/gtest.h>

#include "engine/store/sqlite_settings.h"
#include "store_test_support.h"

using eng::SqliteSettings;
using namespace store_test;

namespace {

// Keeps a running total of the store's calls, so a test can compare it after each operation and
// see whether that one was told.
struct CountingListener final : eng::CommitListener {
    int commits = 0;
    void committed() override { ++commits; }
};

class StoreCommits : public TempFolderTest {
protected:
    // Lives in the fixture, so it outlives the store each test opens locally and gives this
    // pointer to.
    CountingListener listener;
};

TEST_F(StoreCommits, EachSavedChangeIsToldOnceAndNothingElse) {
    auto store = SqliteSettings::open(path);
    store->setCommitListener(&listener);
    store->setInt("levelUnlock", 2);
    EXPECT_EQ(listener.commits, 1);
    store->setInt("levelUnlock", 2);  // the value it holds: nothing written
    EXPECT_EQ(listener.commits, 1);
    store->setString("name", "ada");
    EXPECT_EQ(listener.commits, 2);
    EXPECT_TRUE(store->raiseProgress("first", 100, "2026-01-02T03:04:05"));
    EXPECT_EQ(listener.commits, 3);
    // 50 is below the 100 already recorded, so nothing changes and the count stays at 3.
    EXPECT_FALSE(store->raiseProgress("first", 50, "2026-01-02T03:04:05"));
    EXPECT_EQ(listener.commits, 3);
    ASSERT_TRUE(store->submitScore("survival", 40, "2026-01-02T03:04:05", std::nullopt));
    EXPECT_EQ(listener.commits, 4);
    // A backup is told too, although no value changes: 4 becomes 5.
    EXPECT_TRUE(store->backupNow());
    EXPECT_EQ(listener.commits, 5);
    store->setCommitListener(nullptr);
    store->setInt("levelUnlock", 3);
    EXPECT_EQ(listener.commits, 5);
}

TEST_F(StoreCommits, AStoreInMemoryTellsNothing) {
    auto store = SqliteSettings::openInMemory();
    store->setCommitListener(&listener);
    store->setInt("levelUnlock", 2);
    // True means the record did change, so the zero below comes from having no file.
    EXPECT_TRUE(store->raiseProgress("first", 100, "2026-01-02T03:04:05"));
    EXPECT_EQ(listener.commits, 0);
}

TEST_F(StoreCommits, AChangeTheDiskRefusedIsToldWhenItIsFinallySaved) {
    auto store = SqliteSettings::open(path);
    store->setCommitListener(&listener);
    store->setInt("before", 1);
    ASSERT_EQ(listener.commits, 1);
    {
        // Caps files at the log's present size, so the 300000-byte value cannot be appended; the
        // cap ends with this block.
        FileSizeLimit limit(fs::file_size(path + "-wal"));
        store->setString("big", std::string(300000, 'b'));
    }
    ASSERT_TRUE(store->hasUnsavedChanges());
    EXPECT_EQ(listener.commits, 1);
    store->setInt("after", 2);  // writes the waiting change with it
    EXPECT_FALSE(store->hasUnsavedChanges());
    // Both changes go out in one commit: 1 becomes 2, not 3.
    EXPECT_EQ(listener.commits, 2);
}

}  // namespace
