// The router on a small world of its own, with parts that write down what they are asked: it
// knows the screens only through them, so what it asks of each is the whole of its say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "progress/game_data.h"
#include "progress/keys.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace {

using Log = std::vector<std::string>;

// All the doubles append to the same log, held by reference, so a test can compare the order of
// calls across parts as well as within one. The log must outlive the part.
class Part : public screens::ScreenPart {
public:
    Part(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void enter() override { log_.push_back(name_ + " enter"); }
    void leave() override { log_.push_back(name_ + " leave"); }
    void refresh() override { log_.push_back(name_ + " refresh"); }

private:
    Log& log_;
    std::string name_;
};

class Hud : public screens::HudPart {
public:
    explicit Hud(Log& log) : log_(log) {}
    void showCampaign(bool on) override { say("campaign", on); }
    void showSurvival(bool on) override { say("survival", on); }
    void showTime(bool on) override { say("time", on); }
    void showLossPanel(bool on) override { say("loss panel", on); }
    void showTapArea(bool on) override { say("tap area", on); }
    void showPauseButton(bool on) override { say("pause button", on); }
    void showSurvivalStrip(bool on) override { say("survival strip", on); }
    void setTime(const std::string& text) override { log_.push_back("hud time " + text); }
    void setShots(int shots) override { log_.push_back("hud shots " + std::to_string(shots)); }
    void setScore(int score) override { log_.push_back("hud score " + std::to_string(score)); }
    // These two answers are fixed and do not follow showPauseButton, so nothing a test switches on
    // or off changes what the router reads back here.
    bool pauseButtonShown() const override { return false; }
    bool shotsShown() const override { return true; }
    void pressPauseButton() override { log_.push_back("hud press pause"); }

private:
    // Builds the one form the switch lines share, so showCampaign(false) is logged as "hud
    // campaign off".
    void say(const std::string& what, bool on) { log_.push_back("hud " + what + (on ? " on" : " off")); }
    Log& log_;
};

class Results : public screens::ResultsPart {
public:
    explicit Results(Log& log) : log_(log) {}
    // The flag becomes a suffix: true gives "results open next", false gives "results open".
    void open(bool offerNext) override { log_.push_back(std::string("results open") + (offerNext ? " next" : "")); }
    void stop() override { log_.push_back("results stop"); }

private:
    Log& log_;
};

class RouterTest : public ::testing::Test {
protected:
    // Wires a real router to the doubles before the first frame, so that whatever it asks while
    // starting up already has somewhere to go. That first frame's calls are then wiped, and each
    // test sees only what it causes itself.
    RouterTest() {
        router = world.createObject("Canvas")->addComponent<UiControl>();
        router->gameData = &data;
        router->parts.home = &home;
        router->parts.modeMenu = &modeMenu;
        router->parts.options = &options;
        router->parts.optionsWindow = &optionsWindow;
        router->parts.info = &info;
        router->parts.levelSelect = &levelSelect;
        router->parts.hud = &hud;
        router->parts.results = &results;
        world.step(1 / 60.f);
        log.clear();
    }
    // What the router asked of the parts whose names start with `prefix`.
    Log asked(const std::string& prefix) const {
        Log out;
        // rfind with position 0 can only match at the very start of the line, which makes it a
        // starts-with test.
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    // Declared ahead of the parts because their initializers bind a reference to it; members are
    // built in this order and destroyed in reverse.
    Log log;
    Part home{log, "home"}, modeMenu{log, "modeMenu"}, options{log, "options"}, optionsWindow{log, "optionsWindow"},
        info{log, "info"}, levelSelect{log, "levelSelect"};
    Hud hud{log};
    Results results{log};
    // Coming after the parts, the world and the router inside it are destroyed while the parts
    // still exist.
    eng::World world;
    GameManagerData data;
    UiControl* router = nullptr;
};

TEST_F(RouterTest, RecordsRefreshLevelSelectThenTheHomeTotals) {
    world.settings().setInt(keys::levelStars(1), 3);
    world.settings().setInt(keys::levelHighScore(1), 120);
    router->refreshLevelData();
    // Compares the whole log, so a call to any other part, or the two refreshes swapped, fails the
    // test.
    EXPECT_EQ(log, (Log{"levelSelect refresh", "home refresh"}));
    // The home screen's part reads the totals the router has just stored.
    EXPECT_EQ(world.settings().getInt(keys::allStarsSum, 0), 3);
    EXPECT_EQ(world.settings().getInt(keys::totalScore, 0), 120);
}

TEST_F(RouterTest, HomeEntersTheHomeScreensAndLeavesLevelSelect) {
    router->switchScreen(Screen::Home);
    // The refresh has to come before the enter. Each check filters by one part, so the order
    // between different parts is left open.
    EXPECT_EQ(asked("home "), (Log{"home refresh", "home enter"}));
    EXPECT_EQ(asked("modeMenu"), (Log{"modeMenu enter"}));
    EXPECT_EQ(asked("info"), (Log{"info enter"}));
    // The trailing space matters: without it the prefix would also collect the lines of
    // "optionsWindow".
    EXPECT_EQ(asked("options "), (Log{"options enter"}));
    EXPECT_EQ(asked("optionsWindow"), (Log{"optionsWindow enter"}));
    // The level buttons are refreshed even though this screen is being left, since switching home
    // also refreshes the level data.
    EXPECT_EQ(asked("levelSelect"), (Log{"levelSelect refresh", "levelSelect leave"}));
    EXPECT_EQ(asked("hud survival strip"), (Log{"hud survival strip off"}));
    EXPECT_EQ(asked("hud pause button"), (Log{"hud pause button off"}));
}

// The mirror of the switch to home: the same five home parts leave and level select enters, again
// after both refreshes.
TEST_F(RouterTest, LevelSelectLeavesHomeAndPlayAndEntersItself) {
    router->switchScreen(Screen::LevelSelect);
    EXPECT_EQ(asked("home "), (Log{"home refresh", "home leave"}));
    EXPECT_EQ(asked("modeMenu"), (Log{"modeMenu leave"}));
    EXPECT_EQ(asked("info"), (Log{"info leave"}));
    EXPECT_EQ(asked("options "), (Log{"options leave"}));
    EXPECT_EQ(asked("optionsWindow"), (Log{"optionsWindow leave"}));
    EXPECT_EQ(asked("levelSelect"), (Log{"levelSelect refresh", "levelSelect enter"}));
    EXPECT_EQ(asked("hud campaign"), (Log{"hud campaign off"}));
}

TEST_F(RouterTest, PlayReportsReachTheHud) {
    router->showTime("42");
    EXPECT_EQ(log, (Log{"hud time 42"}));
}

TEST_F(RouterTest, AWinOpensTheResultsWithNextOnlyBeforeTheLastLevel) {
    data.currentLevel = 7;
    router->ShowWin();
    // One past the last level, so there is nothing to go on to. Both wins are read back together
    // below, the first with next and the second without.
    data.currentLevel = keys::kLevelCount + 1;
    router->ShowWin();
    EXPECT_EQ(asked("results"), (Log{"results open next", "results open"}));
}

// Emptying the table makes every part pointer null. Reaching the last line is half of the check,
// since a call through a null part would most likely crash; the doubles still exist, so a call
// that did reach one would show in the log.
TEST_F(RouterTest, MissingPartsAreSkipped) {
    router->parts = {};
    router->switchScreen(Screen::Home);
    router->switchScreen(Screen::LevelSelect);
    router->showTime("1");
    router->ShowWin();
    EXPECT_TRUE(log.empty());
}

}  // namespace
