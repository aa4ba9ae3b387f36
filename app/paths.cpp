/*
 * Finds folders and sibling programs from the running executable's place, with an empty string as
 * the answer when nothing is found.
 */
#include "app/paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/build_info.h"

namespace paths {

namespace {

namespace fs = std::filesystem;

// The size test keeps the root "/" from being emptied.
std::string withoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string executableFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute()) return {};
    return withoutTrailingSlash(self.parent_path().string());
}

std::string resourceFolder(std::string* lookedIn) {
    std::string exe = executableFolder();
    std::vector<std::string> places;
    if (!exe.empty()) {
        places.push_back(exe);
        // With an exe folder of /opt/g/bin and a dataFromBinary of ../share this gives
        // /opt/g/share, worked out on the text alone.
        places.push_back((fs::path(exe) / build_info::dataFromBinary).lexically_normal().string());
    }
    places.emplace_back(build_info::installedData);
    std::string looked;
    for (const std::string& p : places) {
        std::error_code ec;
        if (fs::is_directory(fs::path(p) / "data" / "config", ec)) return withoutTrailingSlash(p);
        // Misses are joined in the order tried; the list reaches the caller only when no place
        // fits.
        looked += (looked.empty() ? "" : ", ") + p;
    }
    if (lookedIn) *lookedIn = looked;
    return {};
}

std::string besideThisProgram(const std::string& name) {
    std::string exe = executableFolder();
    return exe.empty() ? std::string() : (fs::path(exe) / name).string();
}

}  // namespace paths
