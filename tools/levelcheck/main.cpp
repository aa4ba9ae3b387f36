// clockhop-levelcheck: the level checker as a program of its own. It plays every
// level with the level bots, headless, and reports whether each can be won within
// its time limit; `clockhop --check-levels ...` runs it on the same command line.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "app/paths.h"
#include "tools/levelcheck/check.h"

using namespace clockhop;

namespace {

constexpr const char* kName = "clockhop-levelcheck";

std::string usage() {
    return std::string("Usage: ") + kName +
           " [OPTION]...\n"
           "Plays every level of the campaign with the level bots, headless, and reports\n"
           "whether each can be won within its time limit.\n\n"
           "  --levels A-B          only these levels (or one: --levels N)\n"
           "  --seeds N             seeds per level and player (default 20)\n"
           "  --jobs N              runs at once (default: one per core)\n"
           "  --write-tables FILE   write time limits and star thresholds from the runs\n"
           "  --plot FILE           draw the campaign's curve from the runs into a PNG\n"
           "  --check-levels        taken and ignored (clockhop --check-levels passes it on)\n"
           "  --help                this text, then exit\n"
           "  --version             the version, then exit\n";
}

// Succeeds only when the number fills the whole string: "12x" stops at the x and fails, though out
// may already hold 12. An empty string, a leading space or plus sign, and a value too large for an
// int fail too, so callers use out only after true.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// What parse hands to main. The two flags only record a request; main acts on them once the whole
// line has parsed.
struct Command {
    levelcheck::CheckOptions check;
    bool help = false;
    bool version = false;
};

// The command line; nullopt with one line in *error when a word or value is wrong.
std::optional<Command> parse(const std::vector<std::string>& args, std::string* error) {
    Command c;
    // Sets the message and gives back the empty result in one expression, so each bad word can
    // leave parse with a single return.
    auto fail = [&](const std::string& msg) -> std::optional<Command> {
        *error = msg;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool withValue =
            a == "--levels" || a == "--seeds" || a == "--jobs" || a == "--write-tables" || a == "--plot";
        // Tested before the ++i below, which would otherwise read past the end of args. The next
        // word is taken as the value even if it starts with a dash: "--seeds --jobs" fails as a
        // bad seed count.
        if (withValue && i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
        const std::string v = withValue ? args[++i] : std::string();
        int n = 0;
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--check-levels") {
            // The game's own word for this program.
        } else if (a == "--levels") {
            // Splits at the first dash: "5-10" gives 5 and 10. "-5" and "5-" leave one half empty,
            // which toInt refuses.
            auto dash = v.find('-');
            int from = 0, to = 0;
            bool ok = dash == std::string::npos ? toInt(v, from)
                                                : toInt(v.substr(0, dash), from) && toInt(v.substr(dash + 1), to);
            // A lone number is a range of one level: "7" becomes 7 to 7.
            if (dash == std::string::npos) to = from;
            // With from <= to also required, these two bounds keep both ends within 1 to 150.
            if (!ok || from < 1 || to > 150 || from > to)
                return fail("--levels takes A-B with 1 <= A <= B <= 150, not '" + v + "'");
            c.check.from = from;
            c.check.to = to;
        } else if (a == "--seeds") {
            if (!toInt(v, n) || n < 1 || n > 1000) return fail("--seeds takes 1 to 1000, not '" + v + "'");
            c.check.seeds = n;
        } else if (a == "--jobs") {
            if (!toInt(v, n) || n < 1 || n > 256) return fail("--jobs takes 1 to 256, not '" + v + "'");
            c.check.jobs = n;
        } else if (a == "--write-tables" || a == "--plot") {
            if (v.empty()) return fail(a + " needs a path");
            (a == "--plot" ? c.check.plot : c.check.writeTables) = v;
        } else if (a.empty() || a.front() != '-') {
            return fail("unexpected argument '" + a + "'");
        } else {
            return fail("unrecognized option '" + a + "'");
        }
    }
    // A repeated option keeps its last value.
    return c;
}

}  // namespace

// Exits with 0 for help and version, 2 for a bad command line or missing game data, and otherwise
// with whatever checkLevels returns.
int main(int argc, char** argv) {
    std::string error;
    auto command = parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!command) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kName, error.c_str(), kName);
        return 2;
    }
    // Help and version are answered before the data folder is looked for, so they work without it.
    // Help wins when both are given.
    if (command->help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    if (command->version) {
        std::printf("%s %s\n", kName, build_info::version);
        return 0;
    }
    // Filled by the search below, so that the error can say where it looked.
    std::string looked;
    command->check.play.resourceDir = paths::resourceFolder(&looked);
    if (command->check.play.resourceDir.empty()) {
        std::fprintf(stderr, "%s: cannot find the game's data (looked in %s)\n", kName, looked.c_str());
        return 2;
    }
    return levelcheck::checkLevels(command->check, std::cout);
}
