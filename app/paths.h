#pragma once
// Where the game's programs (clockhop and its tools) find what they need: the
// folder they run from, the game's data, and the programs installed beside them.
#include <string>

namespace paths {

// The folder of the running executable (read from /proc), without a trailing
// slash; empty when it cannot be read.
std::string executableFolder();

// The folder that holds data/, art/, sound/ and fonts/. Looked for from where
// the executable is: beside it (as the build lays them out), then where the
// install puts them relative to it, then under the prefix the build was set up
// to install to. Empty, with the places looked in, when none holds the data.
std::string resourceFolder(std::string* lookedIn);

// The path of a program of the given name in the folder of this one (the build
// and the install put the game and its tools side by side); empty when this
// program's folder is not known.
std::string besideThisProgram(const std::string& name);

}  // namespace paths
