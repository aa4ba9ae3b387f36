// The records buttons of the home screen, on a small world of their own.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "progress/keys.h"
#include "screens/records/records_buttons.h"
#include "services/game_service.h"

using namespace clockhop;

namespace {

// Presses the two records buttons against a game service that records its calls and can be told to
// refuse one of them. Showing the buttons signs in; each press signs in again, and the leaderboard
// press also reports the stored total. The tests read the result from the service's counters and
// the click sound's play count.
const std::string kTotal = "l.total";

// The records buttons stop quietly at the first call the service does not take.
class RefusingService : public services::RecordingGameService {
public:
    // Left empty it matches no call name, so every call goes through to the recording base class.
    std::string refuse;  // "activate", "signIn" or "reportScore"
    // The && stops before the base class, so a refused call is not recorded and, where it has a
    // callback, that is dropped without being run.
    bool activate() override { return refuse != "activate" && RecordingGameService::activate(); }
    bool signIn(Done done) override { return refuse != "signIn" && RecordingGameService::signIn(std::move(done)); }
    bool reportScore(const std::string& id, long long score, Done done) override {
        return refuse != "reportScore" && RecordingGameService::reportScore(id, score, std::move(done));
    }
};

class Buttons : public ::testing::Test {
protected:
    Buttons() {
        click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
        // Created inactive, so that the service and the board id are set before show() first
        // switches the buttons on.
        buttons = world.createObject("records", nullptr, false)->addComponent<RecordsButtons>();
        buttons->gameService = &service;
        buttons->totalScoreLeaderboardId = kTotal;
        world.settings().setInt(keys::totalScore, 8800);
    }
    void show() {
        buttons->object().setActive(true);
        world.step(1 / 60.f);
    }
    eng::World world;
    RefusingService service;
    eng::SoundSource* click = nullptr;
    RecordsButtons* buttons = nullptr;
};

TEST_F(Buttons, SignInWhenFirstShown) {
    show();
    EXPECT_EQ(service.activations, 1);
    EXPECT_EQ(service.signIns, 1);
    // Hiding and showing again must not sign in a second time: the count stays at 1.
    buttons->object().setActive(false);
    show();
    EXPECT_EQ(service.signIns, 1);
}

TEST_F(Buttons, TheLeaderboardButtonReportsTheTotalFirst) {
    show();
    buttons->leaderboard();
    // One sign-in from show() and one from the press.
    EXPECT_EQ(service.signIns, 2);
    EXPECT_EQ(click->playCount(), 1);
    ASSERT_EQ(service.reports.size(), 1u);
    EXPECT_TRUE(service.reports[0].score);
    EXPECT_EQ(service.reports[0].id, kTotal);
    EXPECT_EQ(service.reports[0].value, 8800);
    EXPECT_EQ(service.leaderboardScreens, 1);

    buttons->achievements();
    EXPECT_EQ(service.signIns, 3);
    EXPECT_EQ(click->playCount(), 2);
    EXPECT_EQ(service.achievementScreens, 1);
    // Achievements reports no score, so the one report is still the leaderboard's.
    EXPECT_EQ(service.reports.size(), 1u);
}

TEST_F(Buttons, EachButtonEndsAtTheFirstRefusedCall) {
    struct Case {
        const char* refuse;
        int clicks, reports, leaderboardScreens, achievementScreens;
    };
    // The counts cover both presses together. With reportScore refused both buttons click, the
    // leaderboard stops before its screen, and achievements, which reports nothing, still opens:
    // 2, 0, 0, 1.
    const std::vector<Case> cases = {
        {"activate", 0, 0, 0, 0},
        {"signIn", 0, 0, 0, 0},
        {"reportScore", 2, 0, 0, 1},
    };
    // Shown before anything is refused, so the first sign-in is not part of any case.
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        service.refuse = c.refuse;
        service.reports.clear();
        service.leaderboardScreens = service.achievementScreens = 0;
        // The play count runs on through the cases, so each one measures its own difference.
        const int clicksBefore = click->playCount();
        buttons->leaderboard();
        buttons->achievements();
        EXPECT_EQ(click->playCount() - clicksBefore, c.clicks);
        EXPECT_EQ(int(service.reports.size()), c.reports);
        EXPECT_EQ(service.leaderboardScreens, c.leaderboardScreens);
        EXPECT_EQ(service.achievementScreens, c.achievementScreens);
    }
    // Without its click object the buttons still work.
    service.refuse.clear();
    world.destroy(&click->object());
    world.step(1 / 60.f);
    buttons->achievements();
    // The reportScore case left this at 1, and the press without a click sound makes it 2.
    EXPECT_EQ(service.achievementScreens, 2);
}

}  // namespace
