#pragma once
// Temp folders, raw file bytes and a direct look into the database, for the
// settings store tests.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace store_test {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed again with the test.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    fs::path folder;
    std::string path;  // folder/settings.db
};

bool runningAsRoot();

// While it lives, a file size limit makes the disk refuse a write, the way a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

std::string readBytes(const fs::path& file);
void writeBytes(const fs::path& file, const std::string& bytes);
// `count` bytes from a fixed seed: the same noise in every run.
std::string noise(size_t count, unsigned seed);

// Entries in `folder` whose names start with `prefix`, sorted.
std::vector<std::string> namesStartingWith(const fs::path& folder, const std::string& prefix);
// The main files put aside for `path` ("<name>.damaged-..." without the sidecar endings).
std::vector<fs::path> asideFiles(const std::string& path);

// Runs one statement on its own connection and returns the first column of
// the first row as text (nullopt when the statement fails or gives no row).
std::optional<std::string> queryText(const std::string& dbPath, const std::string& sql);
// Runs statements on their own connection; false when SQLite refused.
bool execute(const std::string& dbPath, const std::string& sql);

}  // namespace store_test
