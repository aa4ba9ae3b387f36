// The faults a real machine brings to the saved progress, played through the
// real program: a full disk, two copies of the game on one folder, a save
// folder with links planted in it, values no play can write, a file of a newer
// version and rows this version cannot read. Each case says what the player
// must be told and what must be left on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The program under test: the one built beside this test, or another named in
// CLOCKHOP_UNDER_TEST (to see that an older build fails these cases).
std::string binary() {
    const char* other = std::getenv("CLOCKHOP_UNDER_TEST");
    return other && *other ? other : CLOCKHOP_BINARY;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Statements run on a connection of their own; the first column of the last row, as text.
std::optional<std::string> query(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    std::optional<std::string> result;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 2000);
        const char* tail = sql.c_str();
        while (tail && *tail) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(h, tail, -1, &s, &tail) != SQLITE_OK) {
                result.reset();
                break;
            }
            if (!s) break;
            while (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                result = t ? reinterpret_cast<const char*>(t) : "";
            }
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(h);
    return result;
}

std::optional<int> storedInt(const fs::path& db, const std::string& key) {
    auto text = query(db, "SELECT value FROM settings WHERE key = '" + key + "' AND typeof(value) = 'integer'");
    if (!text) return std::nullopt;
    return std::stoi(*text);
}

// One run of the game, started and not yet waited for.
struct Started {
    pid_t pid = -1;
    fs::path out, err;
};

struct Ran {
    int status = -1;
    std::string out, err;
    std::map<std::string, int> printed;  // the last value "store get" printed for each key
};

class StoreFaults : public ::testing::Test {
public:
    void SetUp() override {
        base = fs::temp_directory_path() / ("clockhop-faults-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base);
        save = base / "save";
        db = save / "settings.db";
    }
    void TearDown() override {
        for (const auto& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    // Plays `lines` on the save folder `on` (the window on SDL's dummy drivers
    // plays at the pace of real time; headless as fast as it can).
    Started start(const std::vector<std::string>& lines, bool window = false, const fs::path& on = {}) {
        const int n = ++runs;
        const fs::path script = base / ("script" + std::to_string(n) + ".txt");
        {
            std::ofstream s(script);
            for (const auto& l : lines) s << l << "\n";
        }
        Started run{-1, base / ("out" + std::to_string(n)), base / ("err" + std::to_string(n))};
        const std::string program = binary();
        // Line by line, so that a test can follow what the script prints while it plays.
        std::vector<std::string> args = {"stdbuf",        "-oL",    program,
                                         "--seed",        "3",      "--script",
                                         script.string(), "--save", (on.empty() ? save : on).string()};
        if (!window) args.insert(args.begin() + 3, "--headless");
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // stdbuf preloads a library: a sanitizer build must be told that this is fine.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> env = {
            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(posix_spawnp(&run.pid, "stdbuf", &files, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&files);
        return run;
    }

    static Ran finish(const Started& run) {
        Ran ran;
        int raw = 0;
        ::waitpid(run.pid, &raw, 0);
        ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        ran.out = readAll(run.out);
        ran.err = readAll(run.err);
        std::istringstream printed(ran.out);
        for (std::string line; std::getline(printed, line);) {
            std::istringstream words(line);
            std::string key, eq;
            int value = 0;
            if (words >> key >> eq >> value && eq == "=") ran.printed[key] = value;
        }
        return ran;
    }

    Ran play(const std::vector<std::string>& lines) { return finish(start(lines)); }

    // A disk of `bytes` mounted over `folder`; false when this machine cannot mount one.
    bool smallDisk(const fs::path& folder, const std::string& size) {
        fs::create_directories(folder);
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
        mounts.push_back(folder);
        return true;
    }

    // Fills the disk that holds `folder` to its last byte; the filler's name.
    static fs::path fillDisk(const fs::path& folder) {
        fs::path filler = folder / "filler";
        std::ofstream out(filler, std::ios::binary);
        std::string block(4096, 'x');
        while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
        }
        out.close();
        std::ofstream more(filler, std::ios::binary | std::ios::app);
        while (more.put('x') && more.flush()) {
        }
        return filler;
    }

    static std::vector<fs::path> damagedBeside(const fs::path& folder) {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(e.path());
        return found;
    }

    fs::path base, save, db;
    std::vector<fs::path> mounts;
    int runs = 0;
};

// Many writes on a disk that fills up: each value the game printed as kept is
// in the file, the player is told once, and nothing committed is lost.
void fullDiskOf(StoreFaults& t, const std::string& size, bool& skipped) {
    if (!t.smallDisk(t.save, size)) {
        skipped = true;
        return;
    }
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        lines.push_back("store set key" + std::to_string(i) + " " + std::to_string(i + 1));
        if (i % 100 == 99) {
            lines.push_back("wait 1");
            lines.push_back("store get key" + std::to_string(i));
        }
    }
    Ran ran = t.play(lines);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(countOf(ran.err, "saved"), 1) << ran.err;
    if (ran.err.find("cannot be saved") != std::string::npos) {
        // Too full even to open: the game said so at once and plays on without saving.
        EXPECT_TRUE(StoreFaults::damagedBeside(t.save).empty());
        return;
    }
    for (const auto& [key, value] : ran.printed) {
        // What the game reported as kept is what the file holds.
        EXPECT_EQ(storedInt(t.db, key).value_or(0), value) << key;
    }
    EXPECT_LT(ran.printed["key2999"], 3000) << "the disk never filled up";
    // The store opens cleanly afterwards, with everything it acknowledged.
    Ran again = t.play({"store get key99"});
    EXPECT_EQ(again.printed["key99"], ran.printed["key99"]);
    EXPECT_EQ(countOf(again.err, "could not be read"), 0) << again.err;
    EXPECT_TRUE(StoreFaults::damagedBeside(t.save).empty());
}

TEST_F(StoreFaults, FullDiskOfFortyEightKilobytes) {
    bool skipped = false;
    fullDiskOf(*this, "48k", skipped);
    if (skipped) GTEST_SKIP() << "no small disk can be mounted here";
}

TEST_F(StoreFaults, FullDiskOfOneHundredSixtyKilobytes) {
    bool skipped = false;
    fullDiskOf(*this, "160k", skipped);
    if (skipped) GTEST_SKIP() << "no small disk can be mounted here";
}

// The disk fills while the game plays and frees again: the player is told
// both, once each, and the change made meanwhile is saved in the end.
TEST_F(StoreFaults, DiskFullMidRunAndFreedAgain) {
    if (!smallDisk(save, "1m")) GTEST_SKIP() << "no small disk can be mounted here";
    Started run = start({"store set first 1", "store get first", "wait-seconds 2", "store set second 2",
                         "store get second", "wait-seconds 3", "store get second"},
                        true);
    using namespace std::chrono_literals;
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(10ms);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return storedInt(db, "first") == 1; }));
    const fs::path filler = fillDisk(save);
    // "second" is written on the full disk and reported as not kept; then the disk frees again.
    EXPECT_TRUE(waitFor([&] { return readAll(run.out).find("second = ") != std::string::npos; }));
    fs::remove(filler);
    Ran ran = finish(run);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(countOf(ran.err, "could not be saved"), 1) << ran.err;
    EXPECT_EQ(countOf(ran.err, "Saving works again"), 1) << ran.err;
    EXPECT_NE(ran.out.find("second = 0"), std::string::npos) << ran.out;  // refused: not reported as kept
    EXPECT_EQ(ran.printed["second"], 2) << ran.out;
    EXPECT_EQ(storedInt(db, "second"), 2);
}

// Copies started at once: one owns the store, the others say at once that
// they play without saving; nothing is put aside and nothing is lost.
void twoCopiesTogether(StoreFaults& t, bool oldFolder) {
    if (oldFolder) {
        Ran first = t.play({"store set kept 7", "wait 2"});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (!oldFolder) fs::remove_all(t.save);  // each round on a folder that does not exist yet
        const std::string mine = "round" + std::to_string(round);
        Started a = t.start({"store set " + mine + " 1", "wait 200", "store get " + mine});
        Started b = t.start({"store set " + mine + " 2", "wait 200", "store get " + mine});
        Ran ra = StoreFaults::finish(a), rb = StoreFaults::finish(b);
        EXPECT_EQ(ra.status, 0) << ra.err;
        EXPECT_EQ(rb.status, 0) << rb.err;
        for (const Ran* r : {&ra, &rb}) EXPECT_EQ(countOf(r->err, "could not be read"), 0) << r->err;
        const int aside = countOf(ra.err, "Another copy") + countOf(rb.err, "Another copy");
        EXPECT_LE(aside, 1) << ra.err << rb.err;
        // The value left is the one of a copy that saved, and that copy said nothing of another.
        auto left = storedInt(t.db, mine);
        ASSERT_TRUE(left.has_value());
        const Ran& owner = *left == 1 ? ra : rb;
        EXPECT_EQ(countOf(owner.err, "Another copy"), 0) << owner.err;
        EXPECT_TRUE(StoreFaults::damagedBeside(t.save).empty());
    }
    EXPECT_TRUE(StoreFaults::damagedBeside(t.save).empty());
    if (oldFolder) {
        EXPECT_EQ(storedInt(t.db, "kept"), 7);
    }
}

TEST_F(StoreFaults, TwoCopiesStartedTogetherOnANewFolder) { twoCopiesTogether(*this, false); }

TEST_F(StoreFaults, TwoCopiesStartedTogetherOnAnOldFolder) { twoCopiesTogether(*this, true); }

// A second copy writing the key the first is playing with never overwrites it
// with its own stale value: it says at once that it does not save.
TEST_F(StoreFaults, TwoCopiesWritingTheSameKey) {
    Ran before = play({"store set kupljeneZvezdice 40", "wait 2"});
    ASSERT_EQ(before.status, 0) << before.err;
    Started first = start({"store set kupljeneZvezdice 80", "store get kupljeneZvezdice", "wait-seconds 3",
                           "store set kupljeneZvezdice 120", "store get kupljeneZvezdice"},
                          true);
    using namespace std::chrono_literals;
    for (int i = 0; i < 3000 && storedInt(db, "kupljeneZvezdice") != 80; ++i) std::this_thread::sleep_for(10ms);
    Ran second = play({"store get kupljeneZvezdice", "store set kupljeneZvezdice 50", "wait 2"});
    Ran owner = finish(first);
    EXPECT_EQ(owner.status, 0) << owner.err;
    EXPECT_EQ(second.printed["kupljeneZvezdice"], 80);  // it saw what the first had committed
    EXPECT_EQ(countOf(second.err, "Another copy of the game is using your saved progress"), 1) << second.err;
    EXPECT_EQ(storedInt(db, "kupljeneZvezdice"), 120);
}

// Links planted in the save folder lead nowhere the game writes.
TEST_F(StoreFaults, ProbeLinksLeaveTheirTargetsAlone) {
    fs::create_directories(save);
    const fs::path victim = base / "victim.txt";
    writeAll(victim, "precious");
    for (const char* name : {".clockhop-probe", "settings.db.probe", "settings.db.bak.tmp", "settings.db.lock"})
        fs::create_symlink(victim, save / name);
    Ran ran = play({"store set coins 5", "wait 2", "store get coins"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(readAll(victim), "precious");
}

TEST_F(StoreFaults, DanglingDatabaseLinkIsNotFollowed) {
    fs::create_directories(save);
    const fs::path elsewhere = base / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere / "settings.db", db);
    Ran ran = play({"store set coins 5", "wait 2", "store get coins"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_FALSE(fs::exists(elsewhere / "settings.db"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(db)));
    EXPECT_EQ(ran.printed["coins"], 5);
}

TEST_F(StoreFaults, FoldersAreMadeForTheirOwnerOnly) {
    const fs::path nested = base / "made" / "for" / "me";
    Ran ran = finish(start({"wait 1"}, false, nested));
    EXPECT_EQ(ran.status, 0) << ran.err;
    for (const fs::path& f : {base / "made", base / "made" / "for", nested})
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::owner_all) << f;
}

// Values no play can write are brought into their range at the next start,
// with one message; the values around them stay as they were.
TEST_F(StoreFaults, EachOutOfRangeKeyIsCorrectedAndTheRestKept) {
    struct Case {
        std::string key;
        int stored;
        int low, high;  // what the game may read (some keys it recomputes at every start)
    };
    const std::vector<Case> cases = {
        {"l1s", 99, 3, 3},
        {"l150s", -1, 0, 0},
        {"l7hs", -5, 0, 0},
        {"levelUnlock", 9999, 151, 151},
        {"levelUnlock", 0, 1, 1},
        {"nb", 9999, 4, 4},
        {"time", -3, 0, 0},
        {"bullSpeed", 5, 4, 4},
        {"bubbleScale", 100, 4, 4},
        {"arrowSpeed", -1, 0, 0},
        {"allStarsSum", 9999, 0, 450},
        {"highScore", -1, 0, 0},
        {"totalScore", -7, 0, 0},
        {"kupljeneZvezdice", -10, 0, 0},
        {"totalBullets", -1, 0, 0},
        {"hits", -1, 0, 0},
        {"ach1", 2, 1, 1},
        {"ach7", -1, 0, 0},
        {"sound", 5, 1, 1},
        {"music", -2, 0, 0},
        {"quoteShown", 3, 0, 1},
        {"numberOfDaysPlaying", -4, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + std::to_string(c.stored));
        fs::remove_all(save);
        // The impossible value is the last thing written before the game closes.
        ASSERT_EQ(play({"store set l2s 2", "store set coins 17", "wait 2",
                        "store set " + c.key + " " + std::to_string(c.stored)})
                      .status,
                  0);
        ASSERT_EQ(storedInt(db, c.key), c.stored);
        Ran ran = play({"store get " + c.key, "store get l2s", "store get coins"});
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_GE(ran.printed[c.key], c.low);
        EXPECT_LE(ran.printed[c.key], c.high);
        EXPECT_EQ(ran.printed["l2s"], 2);
        EXPECT_EQ(ran.printed["coins"], 17);
        EXPECT_EQ(countOf(ran.err, "corrected"), 1) << ran.err;
    }
}

// Points spent beyond what was ever earned (10 a star, won or granted) and a
// counter at its top: the one is brought down, the other stays and saturates.
TEST_F(StoreFaults, SpentPointsAndCountersStayInTheirBounds) {
    ASSERT_EQ(play({"store set l1s 3", "store set kupljeneZvezdice 2", "wait 2", "store set spent 100000"}).status, 0);
    Ran ran = play({"store get spent"});
    EXPECT_EQ(ran.printed["spent"], 50);
    ASSERT_EQ(play({"store set spent -100000"}).status, 0);
    EXPECT_EQ(play({"store get spent"}).printed["spent"], 0);
    ASSERT_EQ(play({"store set hits 2147483647", "store set levelUnlock 2", "wait 2"}).status, 0);
    Ran hit = play({"level 1", "autoplay on", "wait-seconds 5", "store get hits"});
    EXPECT_EQ(hit.status, 0) << hit.err;
    EXPECT_EQ(hit.printed["hits"], INT_MAX);
}

// A file of a newer version: read, played with, and left byte for byte.
TEST_F(StoreFaults, FutureSchemaIsReadAndLeftUntouched) {
    ASSERT_EQ(play({"store set levelUnlock 9", "store set coins 4", "wait 2"}).status, 0);
    ASSERT_TRUE(query(db, "UPDATE meta SET value = 3 WHERE key = 'schema_version'; SELECT 1").has_value());
    const std::string before = readAll(db);
    Ran ran = play({"store get coins", "store set coins 5", "wait 2"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.printed["coins"], 4);
    EXPECT_EQ(countOf(ran.err, "newer version"), 1) << ran.err;
    EXPECT_EQ(readAll(db), before);
    EXPECT_TRUE(damagedBeside(save).empty());
}

// A bad row in any table costs that row: every other value and record stays.
TEST_F(StoreFaults, BadRowInEachTableCostsOnlyThatRow) {
    struct Case {
        const char* table;
        const char* sql;
    };
    const Case cases[] = {
        {"settings, a REAL", "INSERT INTO settings VALUES('bad', 2.5)"},
        {"settings, a BLOB", "INSERT INTO settings VALUES('bad', x'00ff')"},
        {"settings, beyond 32 bits", "INSERT INTO settings VALUES('bad', 8589934592)"},
        {"settings, missing", "DROP TABLE settings"},
        {"achievements", "INSERT INTO achievement_progress VALUES('x', 'lots', NULL)"},
        {"achievements, missing", "DROP TABLE achievement_progress"},
        {"leaderboards", "INSERT INTO leaderboard_entries VALUES(999, 'board', 2.5, 'soon')"},
        {"leaderboards, missing", "DROP TABLE leaderboard_entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        fs::remove_all(save);
        ASSERT_EQ(play({"store set coins 11", "wait 2"}).status, 0);
        ASSERT_EQ(play({"wait 1"}).status, 0);  // its open backs up coins 11
        // A record in each table, as the game service keeps them, beside the row that goes bad.
        ASSERT_TRUE(query(db,
                          "INSERT INTO achievement_progress VALUES('good', 50.0, NULL);"
                          "INSERT INTO leaderboard_entries VALUES(1, 'board', 10, '2027-01-01T10:00:00');"
                          "SELECT 1")
                        .has_value());
        ASSERT_TRUE(query(db, std::string(c.sql) + "; SELECT 1").has_value()) << c.sql;
        Ran ran = play({"store get coins", "store set after 1", "wait 2"});
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.printed["coins"], 11);  // a missing key table is refilled from the backup
        EXPECT_TRUE(damagedBeside(save).empty()) << ran.err;
        EXPECT_EQ(storedInt(db, "after"), 1);
        const std::string table = c.table;
        if (table != "achievements, missing") {
            EXPECT_EQ(query(db, "SELECT count(*) FROM achievement_progress WHERE id = 'good'"), "1");
        }
        if (table != "leaderboards, missing") {
            EXPECT_EQ(query(db, "SELECT count(*) FROM leaderboard_entries WHERE entry = 1"), "1");
        }
        Ran again = play({"store get coins"});
        EXPECT_EQ(again.printed["coins"], 11);
        EXPECT_EQ(again.err, "") << again.err;
    }
}

}  // namespace
