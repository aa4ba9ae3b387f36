#include "app/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/build_info.h"
#include "app/script.h"
#include "engine/core/wall_clock.h"

namespace {

bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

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
constexpr std::array<std::string_view, 15> kWithValue = {
    "--level", "--frames", "--dt",    "--size", "--seed",         "--script", "--screenshot", "--save",
    "--now",   "--levels", "--seeds", "--jobs", "--write-tables", "--data",   "--edit-level",
};

bool takesValue(const std::string& option) {
    for (std::string_view o : kWithValue)
        if (o == option) return true;
    return false;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// The script's commands, as the runner knows them.
static std::string scriptHelp() {
    std::string out;
    for (const ScriptCommand& c : scriptCommands()) {
        std::string head = std::string("  ") + c.name + (*c.args ? " " : "") + c.args;
        if (head.size() < 30)
            head.resize(30, ' ');
        else
            head += "  ";
        out += head + c.effect + "\n";
    }
    return out;
}

std::string usage() {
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
           "  --screenshot FILE           headless: write the last frame as a PNG\n"
           "  --save DIR                  folder of the settings database\n"
           "  --now YYYY-MM-DDTHH:MM:SS   the local date and time the game sees (it then stands still)\n"
           "  --check-levels              play every level with the level bot and report\n"
           "    --levels A-B              only these levels (or one: --levels N)\n"
           "    --seeds N                 seeds per level and player (default 20)\n"
           "    --jobs N                  runs at once (default: one per core)\n"
           "    --write-tables FILE       write time limits and star thresholds from the runs\n"
           "    --plot FILE               draw the campaign's curve from the runs as SVG\n"
           "  --edit-level N              open level N in the level editor\n"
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
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (takesValue(a) && i + 1 >= args.size()) return fail("option " + quoted(a) + " needs a value");
        auto value = [&](const char* what) -> const std::string* {
            (void)what;
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--levels") {
            const std::string* v = value("levels");
            if (!v) return fail("--levels needs A-B or N");
            auto dash = v->find('-');
            int from = 0, to = 0;
            bool ok = dash == std::string::npos ? toInt(*v, from)
                                                : toInt(v->substr(0, dash), from) && toInt(v->substr(dash + 1), to);
            if (dash == std::string::npos) to = from;
            if (!ok || from < 1 || to > 150 || from > to) return fail("--levels takes A-B with 1 <= A <= B <= 150");
            o.checkFrom = from;
            o.checkTo = to;
        } else if (a == "--seeds" || a == "--jobs" || a == "--edit-level") {
            const std::string* v = value(a.c_str());
            int n = 0;
            if (!v || !toInt(*v, n)) return fail(a + " needs a whole number, not " + quoted(*v));
            if (a == "--edit-level") {
                if (n < 1 || n > 150) return fail("--edit-level takes a level from 1 to 150, not " + quoted(*v));
                o.editLevel = n;
            } else if (a == "--seeds") {
                if (n < 1 || n > 1000) return fail("--seeds takes 1 to 1000");
                o.checkSeeds = n;
            } else {
                if (n < 1 || n > 256) return fail("--jobs takes 1 to 256");
                o.jobs = n;
            }
        } else if (a == "--level" || a == "--frames") {
            const std::string* v = value(a.c_str());
            int n = 0;
            if (!v || !toInt(*v, n)) return fail(a + " needs a whole number, not " + quoted(*v));
            if (a == "--frames") {
                if (n < 0) return fail("--frames needs a count of 0 or more, not " + quoted(*v));
                o.frames = n;
            } else {
                if (n < 1 || n > 150) return fail(a + " takes a level from 1 to 150, not " + quoted(*v));
                o.level = n;
            }
        } else if (a == "--size") {
            const std::string* v = value("size");
            auto x = v ? v->find('x') : std::string::npos;
            int width = 0, height = 0;
            if (x == std::string::npos || !toInt(v->substr(0, x), width) || !toInt(v->substr(x + 1), height) ||
                width < 16 || height < 16 || width > 8192 || height > 8192)
                return fail("--size needs WIDTHxHEIGHT in pixels, each from 16 to 8192");
            o.width = width;
            o.height = height;
            o.sizeGiven = true;
        } else if (a == "--now") {
            const std::string* v = value("now");
            if (!v || !eng::parseIso(*v)) return fail("--now needs a local date and time as YYYY-MM-DDTHH:MM:SS");
            o.now = *v;
        } else if (a == "--seed") {
            const std::string* v = value("seed");
            unsigned n = 0;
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
        } else if (a == "--script" || a == "--save" || a == "--screenshot" || a == "--write-tables" || a == "--data" ||
                   a == "--plot") {
            const std::string* v = value(a.c_str());
            if (!v || v->empty()) return fail(a + " needs a path");
            if (a == "--script")
                o.script = *v;
            else if (a == "--save")
                o.save = *v;
            else if (a == "--write-tables")
                o.writeTables = *v;
            else if (a == "--data")
                o.dataDir = *v;
            else if (a == "--plot")
                o.plot = *v;
            else
                o.screenshot = *v;
        } else {
            if (a.empty() || a.front() != '-') return fail("unexpected argument " + quoted(a));
            return fail("unrecognized option " + quoted(a));
        }
    }
    return o;
}
