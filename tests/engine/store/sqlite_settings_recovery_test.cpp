// Opening a store whose file cannot be used: the file is moved aside with its
// sidecars, the game goes on from the backup or from defaults, and says so.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "engine/store/sqlite_settings.h"
#include "store_test_support.h"

using eng::SqliteSettings;
using namespace store_test;

namespace {

// Tells the test how to look at the thing once it has been moved aside: a File by its bytes, a
// Folder by the file inside it, a Link by still being a link.
enum class Planted { File, Folder, Link };

// One way to spoil the store, with what the test may expect afterwards. The flags below have
// defaults, so most entries give just a name and a function.
struct Damage {
    const char* name;
    // Puts the damaged thing at `path`. `healthy` holds the bytes of a good store file.
    std::function<void(const std::string& path, const std::string& healthy)> make;
    Planted planted = Planted::File;
    // Set where the damage works through permission bits, which do not stop root. The test then
    // skips as root, and it never compares the planted bytes, because this process cannot read
    // them back.
    bool needsOrdinaryUser = false;
    // The damage leaves the key table readable: its rows (coins 99, name
    // "Someone else") are kept over the backup and the defaults.
    bool rowsReadable = false;
};

// A good store file made elsewhere, changed by `sql` (raw statements), returned as bytes.
std::string storeBytes(const fs::path& folder, const std::string& sql) {
    // The store is made in a folder of its own, so that nothing SQLite or the store writes beside
    // it ends up next to the path under test.
    const std::string scratch = (folder / "scratch" / "made.db").string();
    fs::remove_all(folder / "scratch");
    {
        // The inner scope closes the store before its file is changed and read. Rows still waiting
        // in a write-ahead log would be missing from the bytes of the main file.
        auto store = SqliteSettings::open(scratch);
        store->setInt("coins", 99);
        store->setString("name", "Someone else");
    }
    if (!sql.empty()) {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(execute(scratch, sql)) << sql;
    }
    std::string bytes = readBytes(scratch);
    fs::remove_all(folder / "scratch");
    return bytes;
}

void plant(const std::string& path, const std::string& bytes) { writeBytes(path, bytes); }

// Built on the first call and then shared. RecoveryCase refers to an entry by its index, so the
// list must not change while the tests run.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"random bytes", [](const std::string& p, const std::string&) { plant(p, noise(5000, 1)); }},
        {"zeros from a lost write",
         [](const std::string& p, const std::string&) { plant(p, std::string(8192, '\0')); }},
        {"text file", [](const std::string& p, const std::string&) { plant(p, "coins=42\nname=Ada\n"); }},
        {"a few bytes", [](const std::string& p, const std::string&) { plant(p, "SQLi"); }},
        {"header only", [](const std::string& p, const std::string& good) { plant(p, good.substr(0, 100)); }},
        {"cut inside a page", [](const std::string& p, const std::string& good) { plant(p, good.substr(0, 6000)); }},
        {"cut after the first page",
         [](const std::string& p, const std::string& good) { plant(p, good.substr(0, 4096)); }},
        {"page overwritten with noise",
         [](const std::string& p, const std::string& good) {
             // With pages of 4096 bytes this hits page 2 only, bytes 4096 to 8191. Page 1, which
             // holds the file header and the schema, stays good, and the case expects the settings
             // rows to be readable still.
             std::string bytes = good;
             bytes.replace(4096, 4096, noise(4096, 2));
             plant(p, bytes);
         },
         Planted::File, false, true},
        {"index page overwritten with noise",
         [](const std::string& p, const std::string& good) {
             // Reading the values walks the table, not its index: only the page check sees this.
             plant(p, good);
             // SQLite gives this name to the index it makes by itself for a key or unique
             // constraint. The page number is asked from the file, so the case does not depend on
             // the order in which the tables were made.
             auto root = queryText(p, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'");
             ASSERT_TRUE(root.has_value());
             std::string bytes = good;
             // SQLite counts pages from 1, so page N starts at (N - 1) * 4096: a root page of 5
             // would start at byte 16384.
             bytes.replace((std::stoul(*root) - 1) * 4096, 4096, noise(4096, 7));
             plant(p, bytes);
         },
         Planted::File, false, true},
        {"database of another program",
         [](const std::string& p, const std::string&) {
             // A sound database, but with a stranger's table and none of the store's. It has to be
             // put aside like damage, unlike the database without any table in
             // LostFileComesBackFromTheBackup, which leaves no aside.
             ASSERT_TRUE(execute(p,
                                 "CREATE TABLE scores(player TEXT, points INTEGER);"
                                 "INSERT INTO scores VALUES('x', 1);"));
         }},
        {"folder in its place",
         [](const std::string& p, const std::string&) {
             // The file inside shows later that the folder was moved with its contents and not
             // emptied or replaced.
             fs::create_directory(p);
             plant(p + "/inside.txt", "kept");
         },
         Planted::Folder},
        {"link to nothing",
         [](const std::string& p, const std::string&) {
             // Following it would make the store outside the folder.
             fs::create_symlink(fs::path(p).parent_path() / "elsewhere" / "made-there.db", p);
         },
         Planted::Link},
        {"link that leads to itself",
         [](const std::string& p, const std::string&) { fs::create_symlink(fs::path(p).filename(), p); },
         Planted::Link},
        {"no read permission",
         [](const std::string& p, const std::string& good) {
             plant(p, good);
             // Without permissions the file cannot be opened, but it can still be renamed, since
             // that depends on the rights of the folder around it.
             fs::permissions(p, fs::perms::none);
         },
         Planted::File, true},
    };
    return list;
}

// Holds an index and not the Damage itself, which keeps the parameter cheap to copy; PrintTo and
// caseName look the name up again.
struct RecoveryCase {
    size_t damage;
    bool withBackup;
};

// GoogleTest finds this by the namespace of its argument, so it must stay beside RecoveryCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const RecoveryCase& c, std::ostream* out) {
    *out << damages()[c.damage].name << (c.withBackup ? ", with a backup" : ", without a backup");
}

// GoogleTest allows only letters, digits and underscores in a case name, and no two alike. "cut
// inside a page" with a backup becomes "cut_inside_a_page_withBackup".
std::string caseName(const ::testing::TestParamInfo<RecoveryCase>& info) {
    std::string name = damages()[info.param.damage].name;
    // The cast matters because isalnum is undefined for a negative char.
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + (info.param.withBackup ? "_withBackup" : "_noBackup");
}

std::vector<RecoveryCase> allCases() {
    std::vector<RecoveryCase> cases;
    for (size_t i = 0; i < damages().size(); ++i) {
        cases.push_back({i, true});
        cases.push_back({i, false});
    }
    return cases;
}

// TempFolderTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedStore : public TempFolderTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(DamagedStore, OpensMovesTheFileAsideAndGoesOn) {
    const Damage& damage = damages()[GetParam().damage];
    if (damage.needsOrdinaryUser && runningAsRoot()) {
        GTEST_SKIP() << "the super-user reads any file; the symlink loop case covers an unopenable file as root";
    }
    const std::string healthy = storeBytes(folder, "");
    if (GetParam().withBackup) {
        // The backup says 42 and "Ada" while the healthy bytes say 99 and "Someone else", so the
        // values read later tell which source they came from.
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 42);
        store->setString("name", "Ada");
        ASSERT_TRUE(store->backupNow());
    }
    std::error_code ec;
    // Clears the store just made together with its sidecars. The damage needs a free path, as a
    // link cannot be created over an existing file, and only the backup may be left to recover
    // from.
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(path + end, ec);

    damage.make(path, healthy);
    // Read back from disk before the store is opened, because some cases build their file in
    // place. Folders and links have no bytes of their own to compare, and the unreadable file
    // cannot be read.
    const std::string planted = damage.planted == Planted::File && !damage.needsOrdinaryUser ? readBytes(path) : "";
    // Different seeds keep the two sidecars distinguishable. They are written after the damage is
    // made, since some cases open the path through SQLite and would otherwise run into them.
    const std::string wal = noise(2000, 3), shm = noise(32768, 4);
    writeBytes(path + "-wal", wal);
    writeBytes(path + "-shm", shm);

    // The line already there proves that open appends to the caller's list and does not clear it;
    // hence the + 1 in the checks below.
    std::vector<std::string> said{"earlier line"};
    auto store = SqliteSettings::open(path, &said);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->recovered());
    ASSERT_FALSE(store->messages().empty());
    ASSERT_EQ(said.size(), store->messages().size() + 1);
    EXPECT_TRUE(std::equal(store->messages().begin(), store->messages().end(), said.begin() + 1));

    // The order of the branches is the order of preference: rows still readable in the damaged
    // file win over the backup, and the backup wins over defaults. With readable rows and a backup
    // the answer is 99, not 42.
    if (damage.rowsReadable) {
        EXPECT_EQ(store->getInt("coins"), 99);
        EXPECT_EQ(store->getString("name"), "Someone else");
    } else if (GetParam().withBackup) {
        EXPECT_EQ(store->getInt("coins"), 42);
        EXPECT_EQ(store->getString("name"), "Ada");
    } else {
        // Asks for the key and not the value, because a missing number reads as a default and
        // could pass for a stored one.
        EXPECT_FALSE(store->hasKey("coins"));
        EXPECT_FALSE(store->hasKey("name"));
    }

    // Exactly one aside, with its sidecars beside it, named in the messages.
    auto asides = asideFiles(path);
    ASSERT_EQ(asides.size(), 1u);
    const fs::path aside = asides[0];
    switch (damage.planted) {
        case Planted::File:
            if (!damage.needsOrdinaryUser) {
                EXPECT_EQ(readBytes(aside), planted);
            }
            // symlink_status looks at the entry itself, so a link to a regular file would not
            // pass.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(aside)));
            break;
        case Planted::Folder:
            EXPECT_EQ(readBytes(aside / "inside.txt"), "kept");
            break;
        case Planted::Link:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(aside)));
            break;
    }
    // The log must arrive byte for byte, which shows it was neither replayed nor reset on the way.
    // The -shm file only has to be there, as SQLite rebuilds that one by itself.
    EXPECT_EQ(readBytes(aside.string() + "-wal"), wal);
    EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
    bool named = false;
    for (const auto& line : store->messages()) named = named || line.find(aside.string()) != std::string::npos;
    EXPECT_TRUE(named) << store->messages().front();

    // The new file works like any other.
    store->setInt("after", 7);
    // Closes the store first, so the second open reads what really reached the disk.
    store.reset();
    auto again = SqliteSettings::open(path);
    // front() is evaluated only if the check fails, and then the list has at least one line.
    EXPECT_TRUE(again->messages().empty()) << again->messages().front();
    EXPECT_EQ(again->getInt("after"), 7);
    // The recovered values must have been written into the new file and not merely held in memory.
    // The default of -1 marks a key that is absent.
    EXPECT_EQ(again->getInt("coins", -1), damage.rowsReadable ? 99 : (GetParam().withBackup ? 42 : -1));
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedStore, ::testing::ValuesIn(allCases()), caseName);

TEST_F(TempFolderTest, DanglingLinkNeverMakesTheStoreWhereItPoints) {
    // The link is made while its target folder is missing, and the folder is added before the
    // open. From then on a store that followed the link could create its file there, so the check
    // below can really fail.
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_symlink(elsewhere / "made-there.db", path);
    fs::create_directories(elsewhere);
    auto store = SqliteSettings::open(path);
    store->setInt("coins", 3);
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(fs::exists(elsewhere / "made-there.db"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

// Damage that costs a row or a table, not the store: the file stays where it
// is, what reads well is kept, and one message says what was lost.
struct Kept {
    const char* name;
    const char* sql;    // run on a store holding coins 99 and name "Someone else"
    bool nameSurvives;  // the row of "name" is still there afterwards
    bool writable;      // false: a newer version's file, read and left as it is
    bool told = true;   // false: a version record brought up to date says nothing
};

class KeptStore : public TempFolderTest, public ::testing::WithParamInterface<Kept> {};

TEST_P(KeptStore, CostsOnlyWhatCannotBeRead) {
    // The SQL runs on a scratch copy and only the resulting bytes are planted, so the open under
    // test is the first one to meet the change at this path.
    plant(path, storeBytes(folder, GetParam().sql));
    const std::string before = readBytes(path);
    std::vector<std::string> said;
    auto store = SqliteSettings::open(path, &said);
    EXPECT_EQ(store->persistent(), GetParam().writable);
    EXPECT_FALSE(store->recovered());
    EXPECT_TRUE(asideFiles(path).empty());
    ASSERT_EQ(said.size(), GetParam().told ? 1u : 0u);
    if (GetParam().nameSurvives) {
        EXPECT_EQ(store->getString("name"), "Someone else");
    }
    // With the settings table gone the coins are gone too, and a missing number reads as 0.
    EXPECT_EQ(store->getInt("coins"), GetParam().nameSurvives ? 99 : 0);
    // Also called on the newer version's file, where the value must not reach the disk; the byte
    // comparison below proves it.
    store->setInt("after", 7);
    store.reset();
    if (!GetParam().writable) {
        EXPECT_EQ(readBytes(path), before);  // never put aside, never changed
        return;
    }
    // The second open has nothing to report, so the first one must have settled the damage in the
    // file and not just stepped over it.
    auto again = SqliteSettings::open(path);
    EXPECT_TRUE(again->messages().empty()) << again->messages().front();
    EXPECT_EQ(again->getInt("after"), 7);
}

// Only the dropped settings table costs the name, since both good rows go with it. A bad row costs
// just itself: 8589934592 is 2 to the power of 33, beyond the signed 32-bit maximum of 2147483647,
// and coins still reads 99.
INSTANTIATE_TEST_SUITE_P(
    EachDamage, KeptStore,
    ::testing::Values(Kept{"versionRecordMissing", "DELETE FROM meta WHERE key = 'schema_version'", true, true, false},
                      Kept{"newerVersion", "UPDATE meta SET value = 99 WHERE key = 'schema_version'", true, false},
                      Kept{"blobValue", "INSERT INTO settings VALUES('blob', x'00ff')", true, true},
                      Kept{"realValue", "INSERT INTO settings VALUES('real', 2.5)", true, true},
                      Kept{"numberBeyond32Bits", "INSERT INTO settings VALUES('huge', 8589934592)", true, true},
                      Kept{"keyThatIsNoText", "INSERT INTO settings VALUES(x'01', 1)", true, true},
                      Kept{"settingsTableMissing", "DROP TABLE settings", false, true},
                      // The schema row's type damaged: SQLite still reads the table, and so must the store.
                      Kept{"settingsTypeMisspelt",
                           "PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = 'tabLe' WHERE name = "
                           "'settings'; PRAGMA writable_schema = OFF",
                           true, true, false},
                      Kept{"metaTableMissing", "DROP TABLE meta", true, true, false}),
    [](const ::testing::TestParamInfo<Kept>& kept) { return std::string(kept.param.name); });

class StoreRecovery : public TempFolderTest {
protected:
    // A store holding coins = 42 with a backup of that state; its file is closed again.
    void saveWithBackup() {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 42);
        ASSERT_TRUE(store->backupNow());
    }
};

TEST_F(StoreRecovery, DamagedBackupIsPutAsideAndDefaultsFollow) {
    saveWithBackup();
    // Both the store and its backup become noise, with different seeds, so the aside of one cannot
    // pass for the aside of the other.
    writeBytes(path, noise(8192, 5));
    const std::string badBackup = noise(8192, 6);
    writeBytes(path + ".bak", badBackup);

    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->recovered());
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_FALSE(store->messages().empty());
    // The backup gets asides under its own name, found by passing its path as if it were a store.
    auto backupAsides = asideFiles(path + ".bak");
    ASSERT_EQ(backupAsides.size(), 1u);
    EXPECT_EQ(readBytes(backupAsides[0]), badBackup);
    // A fresh backup of the new state replaces the damaged one.
    EXPECT_EQ(queryText(path + ".bak", "SELECT value FROM meta WHERE key = 'schema_version'"),
              std::to_string(SqliteSettings::kSchemaVersion));
}

// Covers a store that is lost and not damaged. Nothing is left that is worth keeping, so the
// backup is used, the messages say so, and no aside appears.
TEST_F(StoreRecovery, LostFileComesBackFromTheBackup) {
    struct Case {
        const char* label;
        std::function<void(const std::string&)> lose;
    };
    const std::vector<Case> cases = {
        {"file deleted", [](const std::string& p) { fs::remove(p); }},
        {"file emptied", [](const std::string& p) { writeBytes(p, ""); }},
        {"store without tables",
         [](const std::string& p) {
             // The old file has to go first, so that SQLite makes a new database: a valid file
             // with no table in it.
             fs::remove(p);
             ASSERT_TRUE(execute(p, "PRAGMA user_version = 0; VACUUM;"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs once for the whole test, so each case clears the folder itself. Otherwise
        // files from the case before could take part in the recovery.
        fs::remove_all(folder);
        fs::create_directories(folder);
        saveWithBackup();
        c.lose(path);
        auto store = SqliteSettings::open(path);
        EXPECT_EQ(store->getInt("coins"), 42);
        EXPECT_TRUE(store->recovered());
        EXPECT_FALSE(store->messages().empty());
        EXPECT_TRUE(asideFiles(path).empty());
    }
}

TEST_F(StoreRecovery, EarlierAsidesAreNeverOverwritten) {
    std::vector<std::string> planted;
    // Each round spoils the store recovered in the round before. The rounds follow at once, so an
    // aside name taken from the clock alone could come up twice.
    for (unsigned round = 0; round < 3; ++round) {
        planted.push_back(noise(3000, 10 + round));
        writeBytes(path, planted.back());
        // The log gets the same bytes as its main file, so one list of planted noise serves to
        // check both.
        writeBytes(path + "-wal", planted.back());
        auto store = SqliteSettings::open(path);
        EXPECT_TRUE(store->recovered());
    }
    auto asides = asideFiles(path);
    ASSERT_EQ(asides.size(), planted.size());
    std::vector<std::string> found, foundWal;
    for (const auto& aside : asides) {
        found.push_back(readBytes(aside));
        foundWal.push_back(readBytes(aside.string() + "-wal"));
    }
    // The asides need not come back in the order they were planted, so both sides are sorted. An
    // overwritten aside would show as a missing entry.
    std::sort(found.begin(), found.end());
    std::sort(planted.begin(), planted.end());
    EXPECT_EQ(found, planted);
    std::sort(foundWal.begin(), foundWal.end());
    EXPECT_EQ(foundWal, planted);
}

// Another copy of the game holding the file is no damage: the file stays, this
// copy plays in memory from the backup, and the next open finds it all intact.
TEST_F(StoreRecovery, FileLockedByAnotherCopyIsLeftAlone) {
    saveWithBackup();
    {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 43);  // newer than the backup
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In write-ahead log mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking
    // mode, set before it, shuts out readers as well.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        auto store = SqliteSettings::open(path);
        EXPECT_FALSE(store->persistent());
        EXPECT_FALSE(store->recovered());
        EXPECT_FALSE(store->messages().empty());
        // 42 is the backup's value; 43 would mean that the locked file had been read after all.
        EXPECT_EQ(store->getInt("coins"), 42);
        // Goes to memory only. The last check finds 43, so this 1 reached neither the file nor a
        // later open.
        store->setInt("coins", 1);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the lock outlives the COMMIT, so it is closing the connection that
    // frees the file for the open below.
    sqlite3_close(other);
    EXPECT_TRUE(asideFiles(path).empty());
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->messages().empty());
    EXPECT_EQ(store->getInt("coins"), 43);
}

TEST_F(StoreRecovery, WriteProtectedFileIsCopiedIntoANewOne) {
    if (runningAsRoot()) GTEST_SKIP() << "the super-user writes into write-protected files; needs an ordinary user";
    {
        auto store = SqliteSettings::open(path);
        store->setInt("coins", 5);
    }
    // Readable but not writable: the values can still be taken from the file itself, yet new ones
    // need another file.
    fs::permissions(path, fs::perms::owner_read);
    auto store = SqliteSettings::open(path);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_FALSE(store->messages().empty());
    // The protected original is moved aside, which makes room for a writable store under the old
    // name.
    EXPECT_EQ(asideFiles(path).size(), 1u);
    store->setInt("coins", 6);
    store.reset();
    EXPECT_EQ(SqliteSettings::open(path)->getInt("coins"), 6);
}

}  // namespace
