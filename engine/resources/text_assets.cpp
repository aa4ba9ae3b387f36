/*
 * Resolves an asset name to a file and reads it whole; load reports an invalid name and a missing
 * file alike, as nullopt.
 */
#include "engine/resources/text_assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {

bool TextAssets::validName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string TextAssets::pathOf(std::string_view name) const {
    if (!validName(name)) return {};
    // Folder order outranks extension: a .txt in an earlier folder wins over a .json in a later
    // one.
    for (const auto& folder : folders_) {
        for (const char* ext : {".json", ".txt"}) {
            std::filesystem::path p = std::filesystem::path(folder) / (std::string(name) + ext);
            // With an error_code, a folder that is missing or cannot be examined counts as no
            // match instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

std::optional<std::string> TextAssets::load(std::string_view name) const {
    std::string p = pathOf(name);
    if (p.empty()) return std::nullopt;
    return readTextFile(p);
}

std::optional<std::string> readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

}  // namespace eng
