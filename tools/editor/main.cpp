// clockhop-editor: the level editor as a program of its own. It opens one level
// of the campaign in a window of the real game and saves the layout where the
// game finds it again; `clockhop --edit-level N ...` runs it on the same command line.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "app/paths.h"
#include "app/player_folder.h"
#include "tools/editor/editor_window.h"

namespace {

// Turns the command line into a level number, a folder to save in and the game's resource folder,
// then hands all three to runLevelEditor, whose result becomes the exit status. Help and version
// are answered before any folder is looked up, so they work without the game's data. A bad command
// line or a folder that cannot be found ends with status 2 and a message on stderr.
constexpr const char* kName = "clockhop-editor";

std::string usage() {
    return std::string("Usage: ") + kName +
           " --level N [--data DIR]\n"
           "Opens level N (1-150) of the campaign in the level editor: drag a clock to move it,\n"
           "Up/Down or +/- resize the selected one, A adds a clock under the pointer, Delete or\n"
           "Backspace removes the selected one, S saves and shows the level as the game loads it.\n\n"
           "  --level N        the level to edit (--edit-level N, as clockhop passes it on, is the same)\n"
           "  --data DIR       where the layout is saved, as DIR/Resources/N.json (default: the\n"
           "                   game's per-user folder, whose layouts the game plays)\n"
           "  --help           this text, then exit\n"
           "  --version        the version, then exit\n";
}

// Level 0 means none was given, as parse() accepts 1 to 150. An empty data means the per-user
// folder.
struct Command {
    int level = 0;
    std::string data;
    bool help = false;
    bool version = false;
};

// Stops at the first bad argument, with *error set and no Command returned, even if --help came
// earlier. When an option is repeated, the last value wins.
std::optional<Command> parse(const std::vector<std::string>& args, std::string* error) {
    Command c;
    auto fail = [&](const std::string& msg) -> std::optional<Command> {
        *error = msg;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool withValue = a == "--level" || a == "--edit-level" || a == "--data";
        if (withValue && i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
        // Steps over the value so that the loop does not read it as an option. It is taken
        // whatever it looks like: "--data --help" names a folder called "--help".
        const std::string v = withValue ? args[++i] : std::string();
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--level" || a == "--edit-level") {
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // from_chars stops at the first character that is not part of the number, so "12x"
            // yields 12 with end at the x; comparing end with the end of the text refuses it. A
            // number too big for int is reported through ec.
            if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 150) {
                std::string why = a;
                why += " takes a level from 1 to 150, not '" + v + "'";
                return fail(why);
            }
            c.level = n;
        } else if (a == "--data") {
            if (v.empty()) return fail("--data needs a path");
            c.data = v;
        } else if (a.empty() || a.front() != '-') {
            return fail("unexpected argument '" + a + "'");
        } else {
            return fail("unrecognized option '" + a + "'");
        }
    }
    // Checked after the loop because the level may stand anywhere among the arguments.
    if (!c.help && !c.version && c.level == 0) return fail("which level? Give it with --level N");
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto command = parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!command) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kName, error.c_str(), kName);
        return 2;
    }
    if (command->help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    if (command->version) {
        std::printf("%s %s\n", kName, build_info::version);
        return 0;
    }
    std::string looked;
    const std::string resources = paths::resourceFolder(&looked);
    if (resources.empty()) {
        std::fprintf(stderr, "%s: cannot find the game's data (looked in %s)\n", kName, looked.c_str());
        return 2;
    }
    std::string folder = command->data;
    // playerFolder() is called just when no --data was given; an empty result means failure, with
    // the reason printed from error.
    if (folder.empty() && (folder = playerFolder(&error)).empty()) {
        std::fprintf(stderr, "%s: there is no per-user folder to save in (%s); give one with --data DIR\n", kName,
                     error.c_str());
        return 2;
    }
    return runLevelEditor(command->level, folder, resources);
}
