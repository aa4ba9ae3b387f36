/*
 * Runs the real game without a window for a test. SetUp makes an empty game, a memory store and a
 * host over the game's world; build() then hands the store to the game and runs one frame. The
 * helpers act on that built scene, so they need build() first, except writeLayout(), which needs
 * only SetUp.
 */
#include "tests/common/scene_fixture.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/store/sqlite_settings.h"
#include "gameplay/level_control.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace testing_support {

void SceneFixture::SetUp() {
    // A test may start afresh inside itself: the host goes before its world.
    host.reset();
    game.reset();
    game = std::make_unique<Game>();
    preStore = eng::SqliteSettings::openInMemory();
    host = std::make_unique<eng::HeadlessHost>(game->world);
    std::random_device rd;
    extraLevels = (std::filesystem::temp_directory_path() / ("clockhop-levels-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(extraLevels);
    // Layouts a test writes are found before the shipped ones.
    game->texts.addFolder(extraLevels);
}

void SceneFixture::TearDown() {
    host.reset();
    game.reset();
    if (!extraLevels.empty()) {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(extraLevels, ec);
    }
}

void SceneFixture::build(unsigned seed) {
    std::string error;
    // The move leaves preStore null, so another build() needs a fresh SetUp first.
    GameSetup setup{CLOCKHOP_RUNTIME_DIR, "", seed, true, std::move(preStore)};
    if (recordReports) setup.gameService = &recorder;
    ASSERT_TRUE(game->build(std::move(setup), &error)) << error;
    built = true;
    frames(1);
}

void SceneFixture::click(const std::string& name) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    eng::SceneObject* o = game->world.find(name);
    ASSERT_NE(o, nullptr) << "no active " << name;
    auto* b = o->getComponent<eng::UiButton>();
    ASSERT_NE(b, nullptr) << name << " is not a button";
    ASSERT_TRUE(b->clickable()) << name << " cannot be clicked";
    b->click();
    frames(1);
}

std::string SceneFixture::textOf(const std::string& name) {
    eng::SceneObject* o = game->world.find(name);
    // A missing object gives a marker text, so a failed comparison names it.
    if (!o) return "<no active " + name + ">";
    auto* t = o->getComponent<eng::UiText>();
    return t ? t->text : "<no text on " + name + ">";
}

void SceneFixture::startLevel(int n) {
    ui().flow.startLevel(n);
    // Waits at most 60 frames, one second at 1/60 s each.
    for (int i = 0; i < 60 && ui().flow.t(); ++i) frames(1);
    ASSERT_TRUE(game->scene.play.control->object().activeSelf());
    ASSERT_EQ(game->scene.play.control->Level, n);
}

void SceneFixture::writeLayout(int level, const std::string& text) {
    // The temporary stream closes with this statement, so level 3 is complete in 3.json before the
    // next line runs.
    std::ofstream(extraLevels + "/" + std::to_string(level) + ".json") << text;
}

}  // namespace testing_support
