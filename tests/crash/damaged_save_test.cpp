// Damaged save folders played through the real program: the game starts, plays,
// tells the player once what it did with the save, and keeps what it can.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Played {
    int status = -1;
    std::map<std::string, int> values;  // what "store get" printed
    std::vector<std::string> told;      // the lines the game said about the save
    std::string err;
};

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

std::string noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (auto& b : bytes) b = char(random() & 0xff);
    return bytes;
}

// A value of the key table read straight from a file (nullopt when it is not there).
std::optional<int> storedInt(const fs::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
        if (s) sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (s && sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return value;
}

std::string rootPageOfTheKeyIndex(const fs::path& db) {
    sqlite3* h = nullptr;
    std::string page;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'", -1, &s,
                           nullptr);
        if (s && sqlite3_step(s) == SQLITE_ROW) page = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return page;
}

class DamagedSave : public ::testing::Test {
protected:
    static fs::path base;  // a save folder with progress, its backup one step behind

    // What the player did: a pack of ten stars bought and level 1 won. Then a
    // later start raised the stars to 20 without a moment worth a backup, so
    // the file is newer than its backup (20 against 10).
    static void SetUpTestSuite() {
        base = fs::temp_directory_path() / ("clockhop-damaged-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "save");
        Played first =
            play(base / "save", {"click shopButton", "wait 30", "click grant10", "wait 2", "click grantConfirm",
                                 "wait 2", "click shopClose", "wait 15", "level 1", "autoplay on", "wait-seconds 12",
                                 "autoplay off", "wait 90", "store get levelUnlock", "store get kupljeneZvezdice"});
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(first.values["levelUnlock"], 2);
        Played later = play(base / "save", {"store set kupljeneZvezdice 20", "wait 2"});
        ASSERT_EQ(later.status, 0) << later.err;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::permissions(base / "case", fs::perms::owner_all, ec);
        fs::remove_all(base, ec);
    }

    // Plays `lines` headless on `save`; each "store get" line comes back in values.
    static Played play(const fs::path& save, const std::vector<std::string>& lines) {
        static int n = 0;
        const fs::path script = base / ("script" + std::to_string(++n) + ".txt");
        {
            std::ofstream out(script);
            for (const auto& l : lines) out << l << "\n";
        }
        const fs::path out = base / "out.txt", err = base / "err.txt";
        std::string command = std::string("'") + CLOCKHOP_BINARY + "' --headless --seed 3 --script '" +
                              script.string() + "' --save '" + save.string() + "' >'" + out.string() + "' 2>'" +
                              err.string() + "'";
        Played run;
        int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream printed(readAll(out));
        std::string key, eq;
        int value = 0;
        while (printed >> key >> eq >> value)
            if (eq == "=") run.values[key] = value;
        run.err = readAll(err);
        std::istringstream said(run.err);
        for (std::string line; std::getline(said, line);) {
            if (line.rfind("clockhop: ", 0) == 0 &&
                (line.find("progress") != std::string::npos || line.find("backup") != std::string::npos))
                run.told.push_back(line);
        }
        return run;
    }
};

fs::path DamagedSave::base;

struct Damage {
    const char* name;
    std::function<void(const fs::path& folder)> make;  // damages a copy of the base save folder
    const char* toldWords;                             // what the one message says; "" for none
    int stars;                                         // the stars the game plays on
    bool keptOnDisk = true;                            // a second start finds what the first kept
    bool needsOrdinaryUser = false;
    int refusedWith = 0;  // a --save folder the game cannot use is refused at the start, with this exit
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"empty", [](const fs::path& f) { writeAll(f / "settings.db", ""); }, "restored from the backup", 10},
        {"truncated",
         [](const fs::path& f) { writeAll(f / "settings.db", readAll(f / "settings.db").substr(0, 5000)); },
         "could not be read (it has been cut short)", 10},
        {"garbage header",
         [](const fs::path& f) {
             std::string bytes = readAll(f / "settings.db");
             bytes.replace(0, 100, noise(100, 1));
             writeAll(f / "settings.db", bytes);
         },
         "restored from the backup", 10},
        // Only the key table's index is hit: its rows still read, and are newer than the backup.
        {"garbage page",
         [](const fs::path& f) {
             std::string page = rootPageOfTheKeyIndex(f / "settings.db");
             ASSERT_FALSE(page.empty());
             std::string bytes = readAll(f / "settings.db");
             bytes.replace((std::stoul(page) - 1) * 4096, 4096, noise(4096, 2));
             writeAll(f / "settings.db", bytes);
         },
         "that could still be read from it were kept", 20},
        // A log that belongs to no commit of this file: the file is as it was.
        {"stray -wal", [](const fs::path& f) { writeAll(f / "settings.db-wal", noise(5000, 3)); }, "", 20},
        // A --save folder that cannot hold the progress is a bad command line: one line, before
        // anything is played or written.
        {"read-only folder",
         [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
         "cannot keep the saved progress in", 20, false, true, 2},
        {"save path that is a file",
         [](const fs::path& f) {
             fs::remove_all(f);
             writeAll(f, "not a folder");
         },
         "it is not a folder", 0, false, false, 2},
    };
    return list;
}

}  // namespace

TEST_F(DamagedSave, TheGameStartsPlaysTellsOnceAndKeepsWhatItCan) {
    const std::vector<std::string> script = {
        "store get kupljeneZvezdice",
        "store get levelUnlock",
        "level 1",
        "autoplay on",
        "wait-seconds 12",
        "autoplay off",
        "wait 90",
        "store get l1s",
    };
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        if (d.needsOrdinaryUser && ::geteuid() == 0) {
            std::cout << "skipped \"" << d.name << "\": the super-user writes into read-only folders\n";
            continue;
        }
        const fs::path folder = base / "case";
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(folder);
        fs::copy(base / "save", folder);
        d.make(folder);

        Played first = play(folder, script);
        if (d.refusedWith != 0) {
            EXPECT_EQ(first.status, d.refusedWith) << first.err;
            EXPECT_NE(first.err.find(d.toldWords), std::string::npos) << first.err;
            EXPECT_EQ(std::count(first.err.begin(), first.err.end(), '\n'), 1) << first.err;
            EXPECT_TRUE(first.values.empty());  // nothing was played
            fs::permissions(folder, fs::perms::owner_all, ec);
            continue;
        }
        ASSERT_EQ(first.status, 0) << first.err;
        // The table as it played, for whoever reads the log.
        std::cout << d.name << ": " << first.values["kupljeneZvezdice"] << " stars; "
                  << (first.told.empty() ? std::string("(nothing said)") : first.told[0]) << "\n";
        EXPECT_EQ(first.values["kupljeneZvezdice"], d.stars);
        EXPECT_EQ(first.values["l1s"], 3);  // it plays: level 1 is won again
        if (*d.toldWords == '\0') {
            EXPECT_TRUE(first.told.empty()) << first.err;
        } else {
            ASSERT_EQ(first.told.size(), 1u) << first.err;
            EXPECT_NE(first.told[0].find(d.toldWords), std::string::npos) << first.told[0];
        }

        Played second = play(folder, script);
        ASSERT_EQ(second.status, 0) << second.err;
        if (d.keptOnDisk) {
            EXPECT_TRUE(second.told.empty()) << second.err;
            EXPECT_EQ(second.values["kupljeneZvezdice"], d.stars);
            EXPECT_EQ(second.values["levelUnlock"], 2);
        } else {
            EXPECT_EQ(second.told.size(), 1u) << second.err;  // nothing could be saved: it says so again
        }
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
}

// A headless run has no window to close: the backup still follows the won
// level and the purchase, so a file lost after it comes back with them.
TEST_F(DamagedSave, AHeadlessRunKeepsItsWinsAndPurchasesInTheBackup) {
    const fs::path folder = base / "headless";
    fs::remove_all(folder);
    Played run = play(
        folder, {"click shopButton", "wait 30", "click grant10", "wait 2", "click grantConfirm", "wait 2",
                 "click shopClose", "wait 15", "level 1", "autoplay on", "wait-seconds 12", "autoplay off", "wait 90"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(storedInt(folder / "settings.db.bak", "levelUnlock"), 2);
    EXPECT_EQ(storedInt(folder / "settings.db.bak", "kupljeneZvezdice"), 10);
    EXPECT_TRUE(fs::exists(folder / "settings.db.bak.1"));  // the generation before it

    fs::remove(folder / "settings.db");
    Played after = play(folder, {"store get levelUnlock", "store get kupljeneZvezdice"});
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.values["levelUnlock"], 2);
    EXPECT_EQ(after.values["kupljeneZvezdice"], 10);
    ASSERT_EQ(after.told.size(), 1u) << after.err;
    EXPECT_NE(after.told[0].find("restored from the backup"), std::string::npos) << after.told[0];
}
