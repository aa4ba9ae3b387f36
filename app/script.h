#pragma once
// The scenario script: drives the real scene headless, one command a line.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace clockhop {
class Game;
}  // namespace clockhop
namespace eng {
class HeadlessHost;
}

// One command of the script: its name, its arguments and what it does. The
// runner dispatches on this table; --help and DESIGN.md list the same rows.
struct ScriptCommand {
    const char* name;
    const char* args;
    const char* effect;
};
std::vector<ScriptCommand> scriptCommands();

// What a script plays its frames on: the headless host, or a window that a
// person watches. Either way a frame is one step of the same frame time.
class ScriptFrames {
public:
    virtual ~ScriptFrames() = default;
    // One frame; false when no more frames can be played (the window was closed).
    virtual bool step() = 0;
    // Writes the current frame as a PNG; false with *error when it cannot.
    virtual bool screenshot(const std::string& path, std::string* error) = 0;
};

// Reads the script file; nullopt with *error ("cannot read the script FILE:
// why") when it is missing or unreadable.
std::optional<std::string> readScript(const std::string& path, std::string* error);

// Runs the script file; 0 when every command and expectation held, otherwise
// non-zero with a message naming the line on stderr.
int runScript(clockhop::Game& game, eng::HeadlessHost& host, const std::string& path);
// The same for a script given as text (name is used in messages), on any frames.
int runScriptText(clockhop::Game& game, ScriptFrames& frames, const std::string& text, const std::string& name,
                  std::ostream& out);
int runScriptText(clockhop::Game& game, eng::HeadlessHost& host, const std::string& text, const std::string& name,
                  std::ostream& out);
