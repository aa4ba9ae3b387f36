/*
 * Tests a name's length, then its characters, then its two ends, and returns the first problem
 * found.
 */
#include "services/player_names.h"

namespace clockhop {

namespace services {

namespace {

// Explicit ranges, unlike std::isalnum, give the same answer in every locale.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string displayNameProblem(const std::string& name) {
    if (name.size() < kMinPlayerName || name.size() > kMaxPlayerName)
        return "a name has " + std::to_string(kMinPlayerName) + " to " + std::to_string(kMaxPlayerName) + " characters";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (isAlnum(c) || c == '-' || c == '_' || c == '.') continue;
        // "a  b" stops at i = 2, where the character before is a space too.
        if (c == ' ' && i > 0 && name[i - 1] != ' ') continue;
        return "a name is made of letters A-Z, digits, single spaces, '-', '_' and '.'";
    }
    // The length check has ruled out an empty name, which front() and back() need; "Bob " fails
    // only here.
    if (!isAlnum(name.front()) || !isAlnum(name.back())) return "a name begins and ends with a letter or a digit";
    return {};
}

}  // namespace services

}  // namespace clockhop
