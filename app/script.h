#pragma once
// The scenario script: drives the real scene headless, one command a line.
#include <iosfwd>
#include <string>
#include <vector>

class Game;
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

// Runs the script file; 0 when every command and expectation held, otherwise
// non-zero with a message naming the line on stderr.
int runScript(Game& game, eng::HeadlessHost& host, const std::string& path);
// The same for a script given as text (name is used in messages).
int runScriptText(Game& game, eng::HeadlessHost& host, const std::string& text, const std::string& name,
                  std::ostream& out);
