#pragma once
// The scenario script: drives the real scene headless, one command a line.
#include <iosfwd>
#include <string>

class Game;
namespace eng {
class HeadlessHost;
}

// Runs the script file; 0 when every command and expectation held, otherwise
// non-zero with a message naming the line on stderr.
int runScript(Game& game, eng::HeadlessHost& host, const std::string& path);
// The same for a script given as text (name is used in messages).
int runScriptText(Game& game, eng::HeadlessHost& host, const std::string& text, const std::string& name,
                  std::ostream& out);

// The level bot's question: where would a shot fired now go?
enum class Aim { NotReady, Clock, Away, Unsure };
Aim aimNow(Game& game);
