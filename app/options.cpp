#include "app/options.h"

#include <charconv>
#include <cstdio>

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
        return used == s.size();
    } catch (...) {
        return false;
    }
}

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
    return "Usage: clockhop [options]\n"
           "  --windowed | --fullscreen   window mode (F11 switches while playing)\n"
           "  --level N                   open level N (1-150) directly\n"
           "  --headless                  run without a window or sound device\n"
           "  --frames F                  headless: frames to run (of --dt seconds)\n"
           "  --dt S                      headless: frame time in seconds (default 1/60)\n"
           "  --size WxH                  headless: the screen's size in pixels (default 1920x1080)\n"
           "  --seed N                    seed of the random source\n"
           "  --script FILE               headless: run a scenario script\n"
           "  --screenshot FILE           headless: write the last frame as a PNG\n"
           "  --save DIR                  folder of the settings database\n"
           "  --now YYYY-MM-DDTHH:MM:SS   the local date and time the game sees (it then stands still)\n"
           "  --check-levels              play every level with the level bot and report\n"
           "    --levels A-B              only these levels (or one: --levels N)\n"
           "    --seeds N                 seeds per level and player (default 20)\n"
           "    --jobs N                  runs at once (default: one per core)\n"
           "    --write-tables FILE       write time limits and star thresholds from the runs\n"
           "    --plot FILE               draw the campaign's curve from the runs into a PNG\n"
           "  --edit-level N              open level N in the level editor\n"
           "    --data DIR                where the editor saves (DIR/Resources/N.json)\n"
           "  --help                      this text\n"
           "\nScenario script commands (one a line, # starts a comment):\n" +
           scriptHelp();
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& msg) -> std::optional<Options> {
        if (error) *error = msg;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            (void)what;
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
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
            if (!v || !toInt(*v, n)) return fail(a + " needs a whole number");
            if (a == "--edit-level") {
                if (n < 1 || n > 150) return fail("--edit-level takes a level from 1 to 150");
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
            if (!v || !toInt(*v, n)) return fail(a + " needs a whole number");
            if (a == "--frames") {
                if (n < 0) return fail("--frames cannot be negative");
                o.frames = n;
            } else {
                if (n < 1 || n > 150) return fail(a + " takes a level from 1 to 150");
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
        } else if (a == "--now") {
            const std::string* v = value("now");
            if (!v || !eng::parseIso(*v)) return fail("--now needs a local date and time as YYYY-MM-DDTHH:MM:SS");
            o.now = *v;
        } else if (a == "--seed") {
            const std::string* v = value("seed");
            int n = 0;
            if (!v || !toInt(*v, n) || n < 0) return fail("--seed needs a whole number of 0 or more");
            o.seed = unsigned(n);
            o.seedGiven = true;
        } else if (a == "--dt") {
            const std::string* v = value("dt");
            float f = 0;
            if (!v || !toFloat(*v, f) || !(f > 0 && f <= 1))
                return fail("--dt needs a frame time above 0 and at most 1 second");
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
            return fail("unknown option " + a + " (try --help)");
        }
    }
    return o;
}
