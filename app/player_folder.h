#pragma once
// The per-user folder SDL gives the game (~/.local/share/Clockhop/ on Linux),
// where the game keeps the progress and the level editor saves by default.
#include <string>

// Empty, with SDL's reason in *why, when there is none.
std::string playerFolder(std::string* why);
