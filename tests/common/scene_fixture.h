#pragma once
// The real scene, headless, for tests: the game built as it ships, with a
// memory settings store, a fixed seed and frames of 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "scene/game.h"
#include "screens/pause/pause.h"
#include "screens/ui_control.h"
#include "services/game_service.h"

namespace testing_support {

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
    // The screen controller, the level controller, the pause toggle of the scene.
    clockhop::UiControl& ui() { return *game->scene.ui; }
    clockhop::LevelControl& control() { return *game->scene.play.control; }
    clockhop::PauseToggle& pauseToggle() { return *game->scene.pauseToggle; }
    // Shots left in the level being played.
    int shots() { return control().state.numOfBullets; }
    // Writes a layout under a temporary data folder that is searched first.
    void writeLayout(int level, const std::string& text);

    std::unique_ptr<clockhop::Game> game;
    std::unique_ptr<eng::HeadlessHost> host;
    std::string extraLevels;  // folder of layouts written by the test
    std::unique_ptr<eng::SettingsStore> preStore;
    bool built = false;
    // Set before build(): the game service's reports go to `recorder`, answered only by its deliver().
    bool recordReports = false;
    clockhop::services::RecordingGameService recorder;
};

}  // namespace testing_support
