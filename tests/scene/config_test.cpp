// The configuration files refuse tables that would leave levels without a
// time limit or star thresholds, naming the file and the table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "scene/config.h"

using namespace clockhop;

namespace fs = std::filesystem;

namespace {

TEST(ConfigFiles, EmptyLevelTablesAreRefusedWithTheFileAndTheReason) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path data = fs::temp_directory_path() / ("clockhop-config-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    fs::copy(fs::path(CLOCKHOP_SOURCE_DIR) / "data" / "config", data / "config", fs::copy_options::recursive);
    scene::Config shipped;
    std::string error;
    // The untouched copy must load first, so that a later refusal can only come from the rewritten
    // levels.json.
    ASSERT_TRUE(scene::loadConfig(data.string(), shipped, &error)) << error;
    struct Case {
        const char* text;
        const char* named;
    };
    // One table empty, then the same table absent: both must be refused under the name
    // timeInLevels.
    const Case cases[] = {
        {R"({"timeInLevels": [], "levelsThreshold": []})", "timeInLevels"},
        {R"({"levelsThreshold": []})", "timeInLevels"},
    };
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of this statement, so the text is on file before
        // loadConfig reads it.
        std::ofstream(data / "config" / "levels.json") << c.text;
        scene::Config config;
        error.clear();
        EXPECT_FALSE(scene::loadConfig(data.string(), config, &error)) << c.text;
        EXPECT_NE(error.find("levels.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    fs::remove_all(data);
}

}  // namespace
