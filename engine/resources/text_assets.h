#pragma once
// Text assets by name: "7" finds data/levels/7.json when that folder is
// registered. Names are plain words (letters, digits, '_' and '-'), so a name
// can never reach outside the registered folders.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TextAssets {
public:
    void addFolder(std::string folder) { folders_.push_back(std::move(folder)); }
    const std::vector<std::string>& folders() const { return folders_; }
    static bool validName(std::string_view name);
    // The text of the first "<folder>/<name>.json" or "<folder>/<name>.txt" found.
    std::optional<std::string> load(std::string_view name) const;
    // Where load would read the asset from, or empty when there is none.
    std::string pathOf(std::string_view name) const;

private:
    std::vector<std::string> folders_;
};

// Whole file as text; nullopt when it cannot be read.
std::optional<std::string> readTextFile(const std::string& path);

}  // namespace eng
