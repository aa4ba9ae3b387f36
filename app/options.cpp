/*
 * Turns the words of the command line into an Options value, or into one line saying what was
 * wrong with them. The words are gone over twice: first for an option that hands the whole line to
 * a tool program, which ends the parsing at once, then one option after another, each checked as
 * it is stored. Checks that need two options together wait until the end. The two tables of
 * options with values keep both passes in step, so that a value is not read as an option. The help
 * and version texts are built here too.
 */
#include "app/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/build_info.h"
#include "app/script.h"
#include "engine/core/wall_clock.h"
#include "services/online_game_service.h"

using namespace clockhop;

namespace {

// The whole word must be the number: "12x" stops at the x and is refused, as are an empty word, a
// leading plus or space, and a number too big for an int. A minus sign is accepted, so callers
// check the range themselves.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// std::stof throws on a word that is no number or is out of range, and stops quietly at trailing
// text, so "0.1s" is caught by comparing the length used. It also reads "inf" and "nan", which the
// finite test refuses.
bool toFloat(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// The options that take the next word as their value.
constexpr std::array<std::string_view, 12> kWithValue = {
    "--level",      "--frames", "--dt",  "--size",   "--seed",   "--script",
    "--screenshot", "--save",   "--now", "--replay", "--server", "--name",
};
// The tools' options that take a value, so that a value is not taken for an option.
constexpr std::array<std::string_view, 6> kToolsWithValue = {
    "--levels", "--seeds", "--jobs", "--write-tables", "--plot", "--data",
};

// An exact match, so "--level=3" does not count. Each option whose branch in parseOptions calls
// value() has to be in kWithValue, since the check for a missing value relies on it.
bool takesValue(const std::string& option) {
    for (std::string_view o : kWithValue)
        if (o == option) return true;
    return false;
}

// Only the search for a tool's option uses this wider list; the second pass does not know the
// tools' own options.
bool toolTakesValue(const std::string& option) {
    for (std::string_view o : kToolsWithValue)
        if (o == option) return true;
    return takesValue(option);
}

// The options that hand the command line to a tool program, and the programs.
struct ToolOption {
    std::string_view option;
    const char* program;
};
constexpr std::array<ToolOption, 2> kTools = {{
    {"--check-levels", "clockhop-levelcheck"},
    {"--edit-level", "clockhop-editor"},
}};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// The script's commands, as the runner knows them.
static std::string scriptHelp() {
    std::string out;
    for (const ScriptCommand& c : scriptCommands()) {
        std::string head = std::string("  ") + c.name + (*c.args ? " " : "") + c.args;
        // The effects line up at column 30. A longer head is not cut: it gets two spaces and
        // pushes its effect to the right.
        if (head.size() < 30)
            head.resize(30, ' ');
        else
            head += "  ";
        out += head + c.effect + "\n";
    }
    return out;
}

std::string usage() {
    // The options are listed by hand, so a new one needs its line here as well as its branch in
    // parseOptions; the script commands come from the runner's own table.
    return "Usage: clockhop [OPTION]...\n"
           "A one-tap arcade game of clocks and bubbles.\n\n"
           "  --windowed | --fullscreen   window mode (F11 switches while playing)\n"
           "  --level N                   open level N (1-150) directly\n"
           "  --headless                  run without a window or sound device\n"
           "  --frames F                  frames to run, then end (headless: of --dt seconds)\n"
           "  --dt S                      headless: frame time in seconds (default 1/60)\n"
           "  --size WxH                  the window's size, or the headless screen's (default 1920x1080)\n"
           "  --seed N                    seed of the random source\n"
           "  --script FILE               play a scenario script: headless, or in the window to watch it\n"
           "  --replay FILE               play a replay file: in the window to watch it, or headless to\n"
           "                              print its outcome, score and state hash (exit 0: a finished run)\n"
           "  --screenshot FILE           headless: write the last frame as a PNG\n"
           "  --save DIR                  folder of the settings database\n"
           "  --now YYYY-MM-DDTHH:MM:SS   the local date and time the game sees (it then stands still)\n"
           "  --server URL                send runs to the shared boards of the clockhop-server at URL\n"
           "                              (kept for later starts; --server off: local scores only)\n"
           "  --name NAME                 your name on the shared boards (kept; 3-16 letters, digits,\n"
           "                              single spaces, - _ .)\n"
           "  --check-levels [OPTION]...  the level checker (clockhop-levelcheck): play every\n"
           "                              level with the level bots and report\n"
           "    --levels A-B              only these levels (or one: --levels N)\n"
           "    --seeds N                 seeds per level and player (default 20)\n"
           "    --jobs N                  runs at once (default: one per core)\n"
           "    --write-tables FILE       write time limits and star thresholds from the runs\n"
           "    --plot FILE               draw the campaign's curve from the runs as SVG\n"
           "  --edit-level N [--data DIR] the level editor (clockhop-editor) on level N\n"
           "    --data DIR                where the editor saves (DIR/Resources/N.json)\n"
           "  --help                      this text, then exit\n"
           "  --version                   the version, then exit\n"
           "\nScenario script commands (one a line, # starts a comment):\n" +
           scriptHelp();
}

std::string versionText() { return std::string("clockhop ") + build_info::version; }

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& msg) -> std::optional<Options> {
        if (error) *error = msg;
        return std::nullopt;
    };
    // A tool's option anywhere (but as another option's value) hands it everything.
    for (std::size_t i = 0; i < args.size(); ++i) {
        for (const ToolOption& t : kTools)
            if (args[i] == t.option) {
                // The editor is a window: a headless run cannot honour it.
                if (t.option == "--edit-level" && std::find(args.begin(), args.end(), "--headless") != args.end())
                    return fail("--edit-level opens the level editor's window; it cannot run with --headless");
                // Only these two fields are filled in. The rest of the line stays unchecked,
                // because words such as "--jobs" would be refused as unrecognized by the second
                // pass.
                o.tool = t.program;
                o.toolOption = t.option;
                return o;
            }
        // Steps over the value: in "--save --check-levels" the second word is a folder's name and
        // starts no tool.
        if (toolTakesValue(args[i])) ++i;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked before any branch runs, so that value() can read the next word without going
        // past the end.
        if (takesValue(a) && i + 1 >= args.size()) return fail("option " + quoted(a) + " needs a value");
        auto value = [&](const char* what) -> const std::string* {
            (void)what;
            // Moves the loop on to the value, so a branch may call this only once. The word is
            // taken even if it starts with a dash.
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line is still an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--level" || a == "--frames") {
            const std::string* v = value(a.c_str());
            int n = 0;
            if (!v || !toInt(*v, n)) return fail(a + " needs a whole number, not " + quoted(*v));
            if (a == "--frames") {
                if (n < 0) return fail("--frames needs a count of 0 or more, not " + quoted(*v));
                o.frames = n;
            } else {
                // Zero must be refused here, because a level of 0 in Options means that none was
                // given.
                if (n < 1 || n > 150) return fail(a + " takes a level from 1 to 150, not " + quoted(*v));
                o.level = n;
            }
        } else if (a == "--size") {
            const std::string* v = value("size");
            // Split at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2", which toInt refuses.
            auto x = v ? v->find('x') : std::string::npos;
            int width = 0, height = 0;
            if (x == std::string::npos || !toInt(v->substr(0, x), width) || !toInt(v->substr(x + 1), height) ||
                width < 16 || height < 16 || width > 8192 || height > 8192)
                return fail("--size needs WIDTHxHEIGHT in pixels, each from 16 to 8192");
            o.width = width;
            o.height = height;
            // Tells a size typed in from the defaults, even when the numbers are the same.
            o.sizeGiven = true;
        } else if (a == "--now") {
            const std::string* v = value("now");
            if (!v || !eng::parseIso(*v)) return fail("--now needs a local date and time as YYYY-MM-DDTHH:MM:SS");
            // The text itself is kept; parsing it above only proves that it can be read again when
            // the game is set up.
            o.now = *v;
        } else if (a == "--server") {
            const std::string* v = value("server");
            std::string why;
            // Tested first, so that the word "off" is not judged as an address.
            if (*v == "off") {
                o.server = "off";
            } else if (auto address = services::serverAddress(*v, &why)) {
                o.server = *address;
            } else {
                return fail("--server needs the address of a clockhop-server (or off): " + why + ", not " + quoted(*v));
            }
        } else if (a == "--name") {
            const std::string* v = value("name");
            if (std::string why = services::displayNameProblem(*v); !why.empty())
                return fail("--name cannot be " + quoted(*v) + ": " + why);
            o.name = *v;
        } else if (a == "--seed") {
            const std::string* v = value("seed");
            unsigned n = 0;
            // Read as unsigned rather than through toInt, which would refuse seeds above
            // 2147483647. A minus sign is refused here.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size())
                return fail("--seed needs a whole number from 0 to 4294967295, not " + quoted(*v));
            o.seed = n;
            o.seedGiven = true;
        } else if (a == "--dt") {
            const std::string* v = value("dt");
            float f = 0;
            if (!v || !toFloat(*v, f) || !(f > 0 && f <= 1))
                return fail("--dt needs a frame time above 0 and at most 1 second, not " + quoted(*v));
            o.dt = f;
        } else if (a == "--script" || a == "--save" || a == "--screenshot" || a == "--replay") {
            const std::string* v = value(a.c_str());
            // An empty path would look the same as an option that was not given.
            if (!v || v->empty()) return fail(a + " needs a path");
            if (a == "--script")
                o.script = *v;
            else if (a == "--replay")
                o.replay = *v;
            else if (a == "--save")
                o.save = *v;
            else
                o.screenshot = *v;
        } else {
            // The empty test comes first because front() needs at least one character. A stray "3"
            // is an unexpected argument, a misspelt "--levl" an unrecognized option.
            if (a.empty() || a.front() != '-') return fail("unexpected argument " + quoted(a));
            return fail("unrecognized option " + quoted(a));
        }
    }
    // Done after the loop, so the order of the two options does not matter.
    if (!o.replay.empty() && !o.script.empty()) return fail("--replay and --script cannot be played together");
    return o;
}
