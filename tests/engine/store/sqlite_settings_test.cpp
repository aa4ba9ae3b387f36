// The settings store on a healthy file and in memory: values, kinds,
// persistence, the version record, backups and failed writes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/store/sqlite_settings.h"
#include "store_test_support.h"

using eng::SqliteSettings;
using namespace store_test;

namespace {

// One value to write and read back. The label names it in failure output, since a key may be empty
// or hold a NUL byte.
struct StoredValue {
    const char* label;
    std::string key;
    SqliteSettings::Value value;
};

const std::vector<StoredValue>& storedValues() {
    // Strings with a NUL inside are built with an explicit length, because the plain constructor
    // stops at the NUL: "a\0b" would be stored as one character instead of three. Keys must differ
    // from each other, as writeAll writes the whole list before expectAll checks it, and a
    // repeated key would keep only its last value.
    static const std::vector<StoredValue> values = {
        {"zero", "zero", 0},
        {"largest int", "max", INT_MAX},
        {"smallest int", "min", INT_MIN},
        {"minus one", "minusOne", -1},
        {"empty string", "empty", std::string()},
        {"plain string", "name", std::string("Clockhop")},
        {"accents and emoji", "greeting", std::string("h\xc3\xa9llo \xf0\x9f\x95\x90")},
        {"NUL inside", "nul", std::string("a\0b", 3)},
        {"SQL-looking text", "sql", std::string("'); DROP TABLE settings; --")},
        {"long string", "long", std::string(100000, 'x')},
        {"quote in key", "it's \"quoted\"", 5},
        {"empty key", "", 9},
        {"NUL in key", std::string("k\0ey", 4), std::string("hidden")},
        {"non-UTF-8 bytes", "raw", std::string("\xff\xfe\x80", 3)},
    };
    return values;
}

void writeAll(eng::SettingsStore& store) {
    for (const auto& v : storedValues()) {
        // get_if gives null when the value holds a string, so the kind in the table picks the
        // setter.
        if (const int* number = std::get_if<int>(&v.value)) {
            store.setInt(v.key, *number);
        } else {
            store.setString(v.key, std::get<std::string>(v.value));
        }
    }
}

// Checks each value through both getters: the matching one must return it and the other must
// return the fallback. Sharing this between tests holds the store in memory, the open file and the
// reopened file to the same rules.
void expectAll(eng::SettingsStore& store, const char* where) {
    for (const auto& v : storedValues()) {
        SCOPED_TRACE(std::string(where) + ": " + v.label);
        EXPECT_TRUE(store.hasKey(v.key));
        if (const int* number = std::get_if<int>(&v.value)) {
            // No row holds 12345 or "fallback", so a getter that wrongly falls back cannot pass by
            // chance. With the default fallback of 0, the "zero" row would prove nothing.
            EXPECT_EQ(store.getInt(v.key, 12345), *number);
            EXPECT_EQ(store.getString(v.key, "fallback"), "fallback");
        } else {
            EXPECT_EQ(store.getString(v.key, "fallback"), std::get<std::string>(v.value));
            EXPECT_EQ(store.getInt(v.key, 12345), 12345);
        }
    }
}

class StoreFile : public TempFolderTest {};

TEST(StoreMemory, ValuesRoundTrip) {
    auto store = SqliteSettings::openInMemory();
    writeAll(*store);
    expectAll(*store, "in memory");
    EXPECT_FALSE(store->persistent());
    // With no file there is nothing to back up: the call reports false, and the next line shows
    // that this is not announced as a problem.
    EXPECT_FALSE(store->backupNow());
    EXPECT_TRUE(store->messages().empty());
}

TEST_F(StoreFile, ValuesRoundTripAndSurviveReopening) {
    {
        // The inner scope closes the store, so the second expectAll reads values that came from
        // the file and not from the first store's memory.
        auto store = SqliteSettings::open(path);
        writeAll(*store);
        expectAll(*store, "while open");
    }
    auto store = SqliteSettings::open(path);
    expectAll(*store, "after reopening");
    EXPECT_TRUE(store->messages().empty());
    EXPECT_FALSE(store->recovered());
}

TEST_F(StoreFile, WritesAreCommittedBeforeTheCallReturns) {
    auto store = SqliteSettings::open(path);
    store->setInt("level", 17);
    store->setString("title", "Hop");
    // Another connection sees both while the store is still open.
    EXPECT_EQ(queryText(path, "SELECT value FROM settings WHERE key = 'level'"), "17");
    // queryText returns text, so the 17 above would look the same if it had been stored as a
    // string. Only typeof tells the kinds apart.
    EXPECT_EQ(queryText(path, "SELECT typeof(value) FROM settings WHERE key = 'level'"), "integer");
    EXPECT_EQ(queryText(path, "SELECT value FROM settings WHERE key = 'title'"), "Hop");
    // The write-ahead log is also what lets this second connection read while the store has the
    // file open.
    EXPECT_EQ(queryText(path, "PRAGMA journal_mode"), "wal");
}

TEST(StoreMemory, MissingKeysAndOtherKindsGiveTheFallback) {
    auto store = SqliteSettings::openInMemory();
    EXPECT_FALSE(store->hasKey("stars"));
    EXPECT_EQ(store->getInt("stars", -7), -7);
    // Without a fallback argument a missing key reads as 0, and as an empty string from getString
    // below.
    EXPECT_EQ(store->getInt("stars"), 0);
    EXPECT_EQ(store->getString("stars", "none"), "none");
    EXPECT_EQ(store->getString("stars"), "");
    store->setString("word", "12");  // a string that looks like a number stays a string
    EXPECT_EQ(store->getInt("word", -1), -1);
    store->setInt("number", 12);
    EXPECT_EQ(store->getString("number", "?"), "?");
}

// Writing one kind over the other replaces the value, in the cache and in the file.
TEST_F(StoreFile, WritingTheOtherKindReplacesTheValue) {
    // `first` writes the one kind and `second` the other. The expected values hold for both
    // getters afterwards: the getter of the replaced kind must give its fallback, -1 or
    // "fallback".
    struct Case {
        const char* label;
        std::function<void(SqliteSettings&)> first, second;
        int expectInt;
        std::string expectString;
        const char* expectType;
    };
    const std::vector<Case> cases = {
        {"int over string", [](SqliteSettings& s) { s.setString("k", "text"); },
         [](SqliteSettings& s) { s.setInt("k", 3); }, 3, "fallback", "integer"},
        {"string over int", [](SqliteSettings& s) { s.setInt("k", 3); },
         [](SqliteSettings& s) { s.setString("k", "text"); }, -1, "text", "text"},
        {"int over int", [](SqliteSettings& s) { s.setInt("k", 3); }, [](SqliteSettings& s) { s.setInt("k", 4); }, 4,
         "fallback", "integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The label doubles as the file name, so each case has a store of its own and labels must
        // be usable in a path.
        std::string file = (folder / (std::string(c.label) + ".db")).string();
        {
            auto store = SqliteSettings::open(file);
            c.first(*store);
            c.second(*store);
            EXPECT_EQ(store->getInt("k", -1), c.expectInt);
            EXPECT_EQ(store->getString("k", "fallback"), c.expectString);
        }
        auto store = SqliteSettings::open(file);
        EXPECT_EQ(store->getInt("k", -1), c.expectInt);
        EXPECT_EQ(store->getString("k", "fallback"), c.expectString);
        // Yields a text such as "1 integer". A second row for the same key would turn the count
        // into 2, which the getters alone would not reveal.
        EXPECT_EQ(queryText(file, "SELECT count(*) || ' ' || typeof(value) FROM settings WHERE key = 'k'"),
                  std::string("1 ") + c.expectType);
    }
}

TEST_F(StoreFile, KeysAreCaseSensitive) {
    {
        auto store = SqliteSettings::open(path);
        store->setInt("Level", 1);
        store->setInt("level", 2);
        // The three keys differ only in case and one holds another kind, so any folding together
        // would lose a value or change its kind.
        store->setString("LEVEL", "three");
    }
    auto store = SqliteSettings::open(path);
    EXPECT_EQ(store->getInt("Level"), 1);
    EXPECT_EQ(store->getInt("level"), 2);
    EXPECT_EQ(store->getString("LEVEL"), "three");
    EXPECT_FALSE(store->hasKey("lEvEl"));
}

TEST_F(StoreFile, NewFileCarriesTheVersionRecordAndABackup) {
    // A new store has nothing to report, so the caller's list must come back exactly as it was.
    std::vector<std::string> said{"earlier line"};
    auto store = SqliteSettings::open(path, &said);
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(store->messages().empty());
    EXPECT_EQ(said, std::vector<std::string>{"earlier line"});
    EXPECT_FALSE(store->recovered());
    EXPECT_EQ(queryText(path, "SELECT value FROM meta WHERE key = 'schema_version'"),
              std::to_string(SqliteSettings::kSchemaVersion));
    // The backup is one plain file of the same store: no log mark, no sidecars.
    const std::string bak = path + ".bak";
    EXPECT_EQ(queryText(bak, "SELECT value FROM meta WHERE key = 'schema_version'"),
              std::to_string(SqliteSettings::kSchemaVersion));
    // Bytes 18 and 19 of an SQLite header are its write and read versions: 1 for a rollback
    // journal, 2 for a write-ahead log. Two ones mean the backup can be opened without creating a
    // log beside it.
    EXPECT_EQ(readBytes(bak).substr(18, 2), std::string("\x01\x01", 2));
    EXPECT_FALSE(fs::exists(bak + "-wal"));
    // The temporary name must be gone once the backup is complete.
    EXPECT_FALSE(fs::exists(bak + ".tmp"));
}

TEST_F(StoreFile, ZeroByteFileIsANewStore) {
    // No backup exists here, which is what makes the empty file a new store. The same file beside
    // a backup counts as lost and is restored from it.
    writeBytes(path, "");
    {
        auto store = SqliteSettings::open(path);
        EXPECT_TRUE(store->messages().empty());
        EXPECT_FALSE(store->recovered());
        store->setInt("coins", 5);
    }
    EXPECT_TRUE(asideFiles(path).empty());
    // The temporary store lives until the end of the whole expression, so it is still open while
    // getInt runs.
    EXPECT_EQ(SqliteSettings::open(path)->getInt("coins"), 5);
}

TEST_F(StoreFile, MissingFoldersAreCreated) {
    // Neither "one" nor "two" exists yet, so open() has to make more than one level.
    const std::string nested = (folder / "one" / "two" / "settings.db").string();
    {
        auto store = SqliteSettings::open(nested);
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->messages().empty());
        store->setInt("made", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(SqliteSettings::open(nested)->getInt("made"), 1);
}

TEST_F(StoreFile, BackupNowCopiesTheCurrentState) {
    auto store = SqliteSettings::open(path);
    store->setInt("coins", 10);
    // The backup made at open holds the state of then.
    EXPECT_EQ(queryText(path + ".bak", "SELECT value FROM settings WHERE key = 'coins'"), std::nullopt);
    ASSERT_TRUE(store->backupNow());
    EXPECT_EQ(queryText(path + ".bak", "SELECT value FROM settings WHERE key = 'coins'"), "10");
    EXPECT_TRUE(store->messages().empty());
}

// A folder standing where the store's folder should be made leaves the game
// with a store in memory: it works for this run and says why it cannot save.
TEST_F(StoreFile, FolderThatCannotBeMadeGivesAStoreInMemory) {
    writeBytes(folder / "blocker", "a file, not a folder");
    // The parent of this path is a regular file, so no folder can be made there. Unlike permission
    // bits, this stops the super-user too, so the test needs no skip.
    const std::string blocked = (folder / "blocker" / "settings.db").string();
    std::vector<std::string> said;
    auto store = SqliteSettings::open(blocked, &said);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(store->messages().empty());
    // `said` started out empty, so here the two lists must be equal as a whole.
    EXPECT_EQ(said, store->messages());
    store->setInt("coins", 3);
    store->setString("name", "Ada");
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(store->getString("name"), "Ada");
    EXPECT_FALSE(store->backupNow());
    EXPECT_EQ(readBytes(folder / "blocker"), "a file, not a folder");
}

TEST_F(StoreFile, ReadOnlyFolderShowsTheSavedProgressInMemory) {
    if (runningAsRoot()) GTEST_SKIP() << "the super-user writes into read-only folders; needs an ordinary user";
    {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 8);
    }
    // The owner can still enter the folder and read its files but cannot create any, neither a new
    // store nor the sidecars of the write-ahead log.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    auto store = SqliteSettings::open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(store->messages().empty());
    EXPECT_EQ(store->getInt("coins"), 8);
    // The change works for this run only, on top of the value read from the file.
    store->setInt("coins", 9);
    EXPECT_EQ(store->getInt("coins"), 9);
}

TEST_F(StoreFile, RefusedWriteStaysVisibleAndIsSavedWithTheNextOne) {
    const std::string big(300000, 'b');
    {
        auto store = SqliteSettings::open(path);
        store->setInt("before", 1);
        ASSERT_TRUE(store->messages().empty());
        {
            // The limit is the log's present size. The 300000 bytes would have to make the log
            // grow, so the write is refused; the limit ends with the block.
            FileSizeLimit limit(fs::file_size(path + "-wal"));
            store->setString("big", big);
        }
        // The value is served from memory although the file refused it, so the game does not
        // notice the failure in what it reads.
        EXPECT_EQ(store->getString("big"), big);
        EXPECT_TRUE(store->hasUnsavedChanges());
        ASSERT_EQ(store->messages().size(), 1u);
        // A count gives a row even when nothing matches, so "0" shows that the key is absent and
        // not that the query failed.
        EXPECT_EQ(queryText(path, "SELECT count(*) FROM settings WHERE key = 'big'"), "0");

        // An unrelated write is enough to carry the waiting value along: after it nothing is
        // unsaved, and the reopened store below has both.
        store->setInt("after", 2);
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_EQ(store->messages().size(), 2u);  // and that saving works again
    }
    auto store = SqliteSettings::open(path);
    EXPECT_EQ(store->getInt("before"), 1);
    EXPECT_EQ(store->getString("big"), big);
    EXPECT_EQ(store->getInt("after"), 2);
}

TEST_F(StoreFile, RefusedWriteIsSavedByTheNextBackup) {
    {
        auto store = SqliteSettings::open(path);
        {
            FileSizeLimit limit(fs::file_size(path + "-wal"));
            store->setString("big", std::string(300000, 'c'));
        }
        ASSERT_TRUE(store->hasUnsavedChanges());
        // No other write comes between the refused one and this call, so backupNow itself has to
        // save the waiting value before it copies the file.
        EXPECT_TRUE(store->backupNow());
        EXPECT_FALSE(store->hasUnsavedChanges());
    }
    // Measured in the backup, which shows that the value was saved before the copy was made and
    // not after it.
    EXPECT_EQ(queryText(path + ".bak", "SELECT length(value) FROM settings WHERE key = 'big'"), "300000");
    EXPECT_EQ(SqliteSettings::open(path)->getString("big").size(), 300000u);
}

}  // namespace
