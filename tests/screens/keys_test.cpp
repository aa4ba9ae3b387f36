// The keys of play on the real scene: the fire keys and the pause key reach play only where a tap
// on the field or on the pause button would.
#include <gtest/gtest.h>

#include "engine/ui/ui_focus.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "screens/level_select/level_select.h"
#include "screens/pause/pause.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

class KeysTest : public SceneFixture {
protected:
    void press(eng::Key k) {
        game->world.input().keyDown(k);
        host->step();
        game->world.input().keyUp(k);
        host->step();
    }
    void pressPad(eng::PadButton b) {
        game->world.input().padDown(b);
        host->step();
        game->world.input().padUp(b);
        host->step();
    }
    bool shotInFlight() { return game->scene.play.point->object().activeSelf(); }
};

}  // namespace

TEST_F(KeysTest, EachFireKeyLaunchesTheShotAsATapDoes) {
    build();
    for (eng::Key k : {eng::Key::Space, eng::Key::Enter}) {
        startLevel(1);
        ASSERT_FALSE(shotInFlight());
        press(k);
        EXPECT_TRUE(shotInFlight());
        ui().MenuButton();
        seconds(1.5);
    }
    startLevel(1);
    pressPad(eng::PadButton::A);
    EXPECT_TRUE(shotInFlight());
}

TEST_F(KeysTest, ThePauseKeyPausesAndPlaysOnButNotOverTheLossScreenOrAFade) {
    build();
    startLevel(1);
    press(eng::Key::P);
    EXPECT_TRUE(pauseToggle().p);
    seconds(1);
    // The pause screen covers the field: Space presses its highlighted play button, not the field.
    press(eng::Key::Space);
    EXPECT_FALSE(shotInFlight());
    EXPECT_FALSE(pauseToggle().p);
    seconds(1);
    pressPad(eng::PadButton::Start);
    EXPECT_TRUE(pauseToggle().p);
    pressPad(eng::PadButton::Start);
    EXPECT_FALSE(pauseToggle().p);
    seconds(1);

    // A fade on its way to the level select lies over the pause button.
    ui().flow.request(Screen::LevelSelect);
    frames(2);
    press(eng::Key::P);
    EXPECT_FALSE(pauseToggle().p);
    seconds(1.5);

    // The "FAILED" screen is the pause screen without its play button: the key leaves it.
    startLevel(1);
    ui().GameOver();
    seconds(1);
    ASSERT_TRUE(pauseToggle().p);
    press(eng::Key::P);
    EXPECT_TRUE(pauseToggle().p);
    EXPECT_EQ(textOf("pauseTitle"), "FAILED");
}

TEST_F(KeysTest, TheLevelSelectStartsTheFocusOnTheHighestOpenLevel) {
    store().setInt("levelUnlock", 3);
    build();
    seconds(1);
    ui().LoadLevelMenu();
    seconds(1.5);
    press(eng::Key::Down);  // shows the mark where it starts
    eng::UiButton* focused = game->focus->shown() ? game->focus->focused() : nullptr;
    ASSERT_NE(focused, nullptr);
    auto* level = focused->object().getComponent<LevelUi>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->level, 3);
    press(eng::Key::Left);
    EXPECT_EQ(game->focus->focused()->object().getComponent<LevelUi>()->level, 2);
}
