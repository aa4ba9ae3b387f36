#pragma once
// The real scene, headless, for tests: the game built as it ships, with a
// memory settings store, a fixed seed and frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "platform/headless/headless_host.h"

namespace testing_support {

// Puts every process-wide flag of the screens back to its start value.
void resetStatics();

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene; tests that must prepare the store first call it themselves.
    void build(unsigned seed = 7);
    void frames(int n) { host->runFrames(n); }
    void seconds(double s) { host->runSeconds(s); }
    // Clicks a button by object name (it must be active and clickable) and runs a frame.
    void click(const std::string& name);
    std::string textOf(const std::string& name);
    eng::SceneObject* find(const std::string& name) { return game->world.find(name); }
    // Before build() the store the scene will be built on; after, the game's.
    eng::SettingsStore& store() { return built ? game->world.settings() : *preStore; }
    // Starts level n through the fade a level button takes, and waits until it plays.
    void startLevel(int n);
    // Writes a layout under a temporary data folder that is searched first.
    void writeLayout(int level, const std::string& text);

    std::unique_ptr<Game> game;
    std::unique_ptr<eng::HeadlessHost> host;
    std::string extraLevels;  // folder of layouts written by the test
    std::unique_ptr<eng::SettingsStore> preStore;
    bool built = false;
};

}  // namespace testing_support
