// Play tells the screens what happened through PlayEvents alone: with a
// recording stand-in for the screens, every lost shot, score and end of play is
// heard there, and no text of the play screen changes behind its back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/level_control.h"
#include "gameplay/play_events.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

class RecordingEvents : public PlayEvents {
public:
    std::vector<std::string> heard;
    void WinGame() override { heard.emplace_back("win"); }
    void GameOver() override { heard.emplace_back("game over"); }
    void RestartSave() override { heard.emplace_back("play on"); }
    void showTime(const std::string& text) override { heard.push_back("time " + text); }
    void showShotsLeft(int shots) override { heard.push_back("shots " + std::to_string(shots)); }
    void showScore(int score) override { heard.push_back("score " + std::to_string(score)); }
    bool pauseInProgress() const override { return false; }
};

class PlayEventsTest : public SceneFixture {
protected:
    // From here on play reports to `events` instead of the screen controller.
    void listen() { control().uiControl = &events; }
    void TearDown() override {
        if (game) control().uiControl = game->scene.ui;
        SceneFixture::TearDown();
    }
    RecordingEvents events;
};

const char* kPair = R"([{"p":[-6,0,0,0],"s":[0,25,0,25]},{"p":[6,0,0,0],"s":[0,25,0,25]}])";

TEST_F(PlayEventsTest, LostShotsAreReportedAndTheShotCountTextIsLeftToTheScreens) {
    writeLayout(1, kPair);
    build();
    startLevel(1);
    ASSERT_NE(find("bullets"), nullptr);
    const std::string shownBefore = textOf("bullets");
    listen();
    control().state.numOfBullets = 2;
    control().LoadGameOver();
    EXPECT_EQ(events.heard, (std::vector<std::string>{"shots 1", "play on"}));
    events.heard.clear();
    control().LoadGameOver();
    EXPECT_EQ(events.heard, (std::vector<std::string>{"shots 0", "game over"}));
    EXPECT_FALSE(control().object().activeSelf());
    EXPECT_EQ(textOf("bullets"), shownBefore);
}

TEST_F(PlayEventsTest, SurvivalScoresAreReportedAndTheScoreTextIsLeftToTheScreens) {
    build();
    ui().flow.request(Screen::Survival);
    for (int i = 0; i < 60 && ui().flow.t(); ++i) frames(1);
    ASSERT_TRUE(control().survival);
    ASSERT_NE(find("survivalCurrentScore"), nullptr);
    const std::string shownBefore = textOf("survivalCurrentScore");
    listen();
    control().AddScore(3);
    control().AddScore(1);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"score 3", "score 4"}));
    EXPECT_EQ(textOf("survivalCurrentScore"), shownBefore);
    // In survival the first lost shot ends the game, whatever shots were left.
    events.heard.clear();
    control().state.numOfBullets = 5;
    control().LoadGameOver();
    EXPECT_EQ(events.heard, (std::vector<std::string>{"shots -1", "game over"}));
}

}  // namespace
