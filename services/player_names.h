#pragma once
// The shared boards' rule for a player's display name, one for both ends: the game checks a
// chosen name before it asks the server, and the server refuses any other.
#include <cstddef>
#include <string>

namespace clockhop {

namespace services {

inline constexpr std::size_t kMinPlayerName = 3, kMaxPlayerName = 16;

// Empty when `name` may stand on the boards: 3 to 16 characters of A-Z, a-z, 0-9, '-', '_',
// '.' and single spaces, beginning and ending with a letter or a digit. Otherwise why not.
std::string displayNameProblem(const std::string& name);

}  // namespace services

}  // namespace clockhop
