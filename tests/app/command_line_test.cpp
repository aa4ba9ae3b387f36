// The command line answers every bad value with one line on standard error and
// a non-zero exit, and says what it is: its version, its options in the manual.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/options.h"
#include "engine/resources/text_assets.h"

namespace {

namespace fs = std::filesystem;

// The exit of -1 stands for a program that could not be started or was ended by a signal, so it
// matches none of the codes the tests expect.
struct Outcome {
    int exit = -1;
    std::string out, err;
};

// Runs a command line of a real program; its standard error goes to a file of the caller's.
Outcome run(const std::string& commandLine, const fs::path& errFile) {
    // The pipe from popen carries standard output alone, so the shell sends standard error to a
    // file. The shell also splits the line at spaces, which lets the tests write arguments as a
    // player would type them.
    std::string cmd = commandLine + " 2>" + errFile.string();
    Outcome r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        // Reads until the program closes its output, so it cannot stall on a full pipe before
        // pclose waits for it.
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        // pclose returns a wait status, not the exit code: the code has to be taken out of it, and
        // only when the program ended by itself.
        int status = pclose(p);
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.err = eng::readTextFile(errFile.string()).value_or("");
    return r;
}

// Gives each test a scratch folder with two prepared files and a way to run the game with its
// standard error caught there.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("clockhop_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The unknown command stands on the third line, after a comment and a good command, which
        // is why its case below expects ":3:". The temporary stream closes at the end of the
        // statement, so the text is on disk before a program reads it.
        std::ofstream(dir_ / "unknown.txt") << "# a script with a typo\nwait 1\nfly 3\n";
        // A plain file to offer where a folder is wanted, both as the save folder itself and as a
        // parent of one.
        std::ofstream(dir_ / "a_file") << "not a folder\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    // Each run overwrites stderr.txt, so an Outcome holds the errors of its own run only.
    Outcome clockhop(const std::string& args) const {
        return run(std::string(CLOCKHOP_EXE) + " " + args, dir_ / "stderr.txt");
    }

    fs::path dir_;
};

// The second line of standard error after a mistake in the options themselves. Errors about a file
// or folder come without it.
constexpr const char* kTry = "Try 'clockhop --help' for more information.\n";

TEST_F(CommandLine, AnswersABadValueWithOneLineAndANonZeroExit) {
    struct Case {
        std::string args;
        int exit;
        std::string line;  // the first line of standard error, without its newline
        bool tryHelp;      // followed by the line that points to --help
    };
    const std::string unknown = at("unknown.txt"), file = at("a_file");
    // Exit 2 means the command line was refused; exit 1 is for a script that was opened but holds
    // a bad line. Several values sit just outside their range, such as level 0 and 151 around 1 to
    // 150, or seed 4294967296, one above the largest allowed. The name missing.txt is never
    // created, so the system's own reason ends that message.
    const Case cases[] = {
        {"--level 0", 2, "clockhop: --level takes a level from 1 to 150, not '0'", true},
        {"--headless --level 151", 2, "clockhop: --level takes a level from 1 to 150, not '151'", true},
        {"--level seven", 2, "clockhop: --level needs a whole number, not 'seven'", true},
        {"--headless --frames -5", 2, "clockhop: --frames needs a count of 0 or more, not '-5'", true},
        {"--headless --dt 0", 2, "clockhop: --dt needs a frame time above 0 and at most 1 second, not '0'", true},
        {"--headless --dt nan", 2, "clockhop: --dt needs a frame time above 0 and at most 1 second, not 'nan'", true},
        {"--headless --dt inf", 2, "clockhop: --dt needs a frame time above 0 and at most 1 second, not 'inf'", true},
        {"--headless --dt 0.01s", 2, "clockhop: --dt needs a frame time above 0 and at most 1 second, not '0.01s'",
         true},
        {"--headless --seed abc", 2, "clockhop: --seed needs a whole number from 0 to 4294967295, not 'abc'", true},
        {"--headless --seed -1", 2, "clockhop: --seed needs a whole number from 0 to 4294967295, not '-1'", true},
        {"--headless --seed 4294967296", 2,
         "clockhop: --seed needs a whole number from 0 to 4294967295, not '4294967296'", true},
        {"--headless --level", 2, "clockhop: option '--level' needs a value", true},
        {"--headless --script", 2, "clockhop: option '--script' needs a value", true},
        {"--speed 3", 2, "clockhop: unrecognized option '--speed'", true},
        {"--edit-level 1 --headless --frames 10", 2,
         "clockhop: --edit-level opens the level editor's window; it cannot run with --headless", true},
        {"level3", 2, "clockhop: unexpected argument 'level3'", true},
        {"--headless --script " + at("missing.txt"), 2,
         "clockhop: cannot read the script " + at("missing.txt") + ": No such file or directory", false},
        {"--headless --script " + dir_.string(), 2,
         "clockhop: cannot read the script " + dir_.string() + ": it is a folder", false},
        {"--script " + at("missing.txt"), 2,
         "clockhop: cannot read the script " + at("missing.txt") + ": No such file or directory", false},
        {"--headless --script " + unknown, 1, unknown + ":3: unknown command \"fly\"", false},
        {"--headless --save " + file, 2, "clockhop: cannot keep the saved progress in " + file + ": it is not a folder",
         false},
        {"--headless --save " + file + "/inside", 2,
         "clockhop: cannot keep the saved progress in " + file + "/inside: Not a directory", false},
        // A tool's option as another option's value is only a value.
        {"--headless --script --check-levels", 2,
         "clockhop: cannot read the script --check-levels: No such file or directory", false},
        {"--levels 1-3", 2, "clockhop: unrecognized option '--levels'", true},
        {"--headless --server ftp://boards", 2,
         "clockhop: --server needs the address of a clockhop-server (or off): a server address begins with http:// "
         "or https://, not 'ftp://boards'",
         true},
        {"--headless --server", 2, "clockhop: option '--server' needs a value", true},
        {"--headless --name Al", 2, "clockhop: --name cannot be 'Al': a name has 3 to 16 characters", true},
        {"--headless --name -Al-", 2,
         "clockhop: --name cannot be '-Al-': a name begins and ends with a letter or a digit", true},
    };
    for (const Case& c : cases) {
        Outcome r = clockhop(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args << "\n" << r.err;
        // The whole of standard error is compared, so an extra line fails the case as surely as a
        // wrong one. For "--level 0" that is the message, a newline and then the text of kTry.
        EXPECT_EQ(r.err, c.line + "\n" + (c.tryHelp ? kTry : "")) << c.args;
        // Nothing may reach standard output, even for a script that fails only once it is read.
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// A script's bad value stops the run at its line, whatever the command.
TEST_F(CommandLine, StopsAScriptAtTheLineOfABadValue) {
    struct Case {
        std::string line;
        std::string problem;
    };
    // Each line starts with a command the runner knows and gives it a value it must refuse: a
    // negative count, a number with a unit behind it, not a number, a wrong word, or one
    // coordinate where two are needed.
    const Case cases[] = {
        {"wait -3", "wait needs a number of frames"},
        {"wait-seconds nan", "wait-seconds needs a number of seconds"},
        {"wait-seconds 2s", "wait-seconds needs a number of seconds"},
        {"expect-volume Music nan", "expect-volume needs a volume from 0 to 1"},
        {"autoplay always", "autoplay needs on, perfect, miss or off"},
        {"level 151", "level needs a number from 1 to 150"},
        {"tap 0.5", "tap takes X Y between 0 and 1"},
    };
    for (const Case& c : cases) {
        const std::string script = at("bad.txt");
        // The file is written anew for each case. The bad line is always the third, since the
        // comment counts as a line too, and the good command after it must not hide the failure.
        std::ofstream(script) << "# one good line first\nwait 1\n" << c.line << "\nwait 1\n";
        Outcome r = clockhop("--headless --script " + script);
        EXPECT_EQ(r.exit, 1) << c.line;
        EXPECT_EQ(r.err, script + ":3: " + c.problem + "\n") << c.line;
    }
}

// The level checker and the level editor are programs of their own beside the game:
// its options for them run them on the same command line.
TEST_F(CommandLine, HandsTheToolsOptionsToTheirPrograms) {
    struct Case {
        std::string args;
        std::string err;
    };
    // The messages begin with the tool's name, not the game's, which shows that the tool itself
    // judged the value. The tool's option stands first in one case and last in another, so its
    // place on the line must not matter.
    const Case cases[] = {
        {"--check-levels --levels 0",
         "clockhop-levelcheck: --levels takes A-B with 1 <= A <= B <= 150, not '0'\n"
         "Try 'clockhop-levelcheck --help' for more information.\n"},
        {"--seeds 0 --check-levels",
         "clockhop-levelcheck: --seeds takes 1 to 1000, not '0'\nTry 'clockhop-levelcheck --help' for more "
         "information.\n"},
        {"--edit-level 151",
         "clockhop-editor: --edit-level takes a level from 1 to 150, not '151'\n"
         "Try 'clockhop-editor --help' for more information.\n"},
        {"--data " + dir_.string() + " --edit-level",
         "clockhop-editor: option '--edit-level' needs a value\nTry 'clockhop-editor --help' for more information.\n"},
    };
    for (const Case& c : cases) {
        Outcome r = clockhop(c.args);
        // The code is the tool's own refusal, which has to come back through the game unchanged.
        EXPECT_EQ(r.exit, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }

    // A real check prints what the checker run on its own prints (but the time it took, on the last line).
    auto allButTheLastLine = [](const std::string& s) { return s.substr(0, s.rfind('\n', s.size() - 2) + 1); };
    // Here --check-levels stands between the checker's own options; the direct run below leaves it
    // out and must otherwise do the same work.
    Outcome through = clockhop("--levels 2 --check-levels --seeds 2 --jobs 2");
    Outcome direct = run(std::string(CLOCKHOP_LEVELCHECK_EXE) + " --levels 2 --seeds 2 --jobs 2", dir_ / "direct.txt");
    EXPECT_EQ(through.exit, 0) << through.err;
    EXPECT_EQ(through.exit, direct.exit);
    // Stops before the comparison when there is too little output. Three lines or more leave at
    // least two to compare once the last is dropped, so two empty results cannot pass as equal.
    ASSERT_GT(std::count(direct.out.begin(), direct.out.end(), '\n'), 2) << direct.out;
    // The search for the cut starts before the final newline: "a\nb\n" has 4 characters, the
    // search goes back from index 2, finds the newline at 1 and keeps "a\n".
    EXPECT_EQ(allButTheLastLine(through.out), allButTheLastLine(direct.out));
    // A single number after --levels means that one level, hence "1 levels" for level 2.
    EXPECT_NE(through.out.find("1 levels x 2 seeds x 2 players"), std::string::npos) << through.out;
}

// Copies the game alone into an empty folder, so neither tool is its neighbour there, and expects
// a message that names the option, the tool and the full path that was tried.
TEST_F(CommandLine, SaysWhenAToolProgramIsNotBesideIt) {
    fs::create_directories(dir_ / "bin");
    fs::copy_file(CLOCKHOP_EXE, dir_ / "bin" / "clockhop");
    struct Case {
        std::string args, option, tool;
    };
    const Case cases[] = {{"--check-levels", "--check-levels", "clockhop-levelcheck"},
                          {"--edit-level 3 --data " + dir_.string(), "--edit-level", "clockhop-editor"}};
    for (const auto& [args, option, tool] : cases) {
        Outcome r = run((dir_ / "bin" / "clockhop").string() + " " + args, dir_ / "stderr.txt");
        EXPECT_EQ(r.exit, 2) << args;
        // For the first case this builds "clockhop: --check-levels is clockhop-levelcheck's, which
        // is not installed beside clockhop", followed by the path in brackets.
        std::string want = "clockhop: " + option;
        want += " is " + tool + "'s, which is not installed beside clockhop (no " + (dir_ / "bin" / tool).string();
        want += ")\n";
        EXPECT_EQ(r.err, want);
    }
}

// Neither "new" nor "save" exists beforehand, so the game has to make the parent folder as well.
// Two frames are enough to start and end a run.
TEST_F(CommandLine, MakesAMissingSaveFolderAndPlaysOnIt) {
    Outcome r = clockhop("--headless --frames 2 --save " + at("new/save"));
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(dir_ / "new" / "save"));
}

TEST_F(CommandLine, PrintsItsVersionAndItsHelp) {
    Outcome version = clockhop("--version");
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, std::string("clockhop ") + CLOCKHOP_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    Outcome help = clockhop("--help");
    EXPECT_EQ(help.exit, 0);
    // usage() is called inside the test itself, so this ties the text the program prints to the
    // function the manual test below also reads.
    EXPECT_EQ(help.out, usage());
    // rfind with position 0 can only match at the very start, so this is a test for a prefix.
    EXPECT_EQ(help.out.rfind("Usage: clockhop [OPTION]...\n", 0), 0u);
    EXPECT_EQ(help.err, "");
}

// The manual page describes every option that --help lists, the game's and its tools'.
TEST(Manual, NamesEveryOptionOfTheHelp) {
    auto page = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/packaging/clockhop.6.in");
    ASSERT_TRUE(page);
    const fs::path err = fs::temp_directory_path() / ("clockhop_manual_" + std::to_string(::getpid()));
    struct Program {
        std::string name, help;
    };
    // The game's help is cut before its script commands, so that only the options part is
    // searched. The tools are not linked in here, so their help is taken from running them.
    const Program programs[] = {
        {"clockhop", usage().substr(0, usage().find("Scenario script commands"))},
        {"clockhop-levelcheck", run(std::string(CLOCKHOP_LEVELCHECK_EXE) + " --help", err).out},
        {"clockhop-editor", run(std::string(CLOCKHOP_EDITOR_EXE) + " --help", err).out},
    };
    fs::remove(err);
    // For example, "--dt" is looked up in the page as "\-\-dt".
    auto roff = [](const std::string& s) {  // roff writes each hyphen as \-
        std::string out;
        for (char ch : s) out += ch == '-' ? std::string("\\-") : std::string(1, ch);
        return out;
    };
    for (const Program& p : programs) {
        // Also catches a tool that could not be run, whose help would be empty.
        EXPECT_EQ(p.help.rfind("Usage: " + p.name + " ", 0), 0u) << p.help;
        EXPECT_NE(page->find(".B " + roff(p.name)), std::string::npos) << p.name << " is not in the manual";
        std::set<std::string> options;
        // Matches two hyphens and a small letter, then letters and hyphens, so "--edit-level" is
        // taken whole and a value after a space or an equals sign is left out. The set keeps one
        // copy of an option the help mentions twice.
        std::regex option("--[a-z][a-z-]*");
        for (auto it = std::sregex_iterator(p.help.begin(), p.help.end(), option); it != std::sregex_iterator(); ++it)
            options.insert(it->str());
        // Without a least number of options, a help text in which the pattern found nothing would
        // pass the loop below unchecked.
        ASSERT_GT(options.size(), 3u) << p.name;
        for (const std::string& o : options)
            EXPECT_NE(page->find(roff(o)), std::string::npos) << p.name << "'s " << o << " is not in the manual";
    }
}

}  // namespace
