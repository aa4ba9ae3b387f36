// Runs played live in the real game, as a person or a scenario script plays them: the game
// records each run asked for, and replay::Player plays the recording to the same end (score,
// outcome and state hash). The best run of each board is kept in the settings store, and the
// game service hears of every recorded run.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script.h"
#include "engine/core/world.h"
#include "engine/store/sqlite_settings.h"
#include "gameplay/level_control.h"
#include "gameplay/run_tape.h"
#include "platform/headless/headless_host.h"
#include "progress/kept_runs.h"
#include "progress/keys.h"
#include "replay/player.h"
#include "scene/game.h"
#include "scene/level_bot.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace {

// Keeps the runs the game reports, as a shared board's service would take them.
class RunsService : public services::RecordingGameService {
public:
    struct Run {
        std::string board;
        long long score;
        std::string replayText;
    };
    bool reportRun(const std::string& board, long long score, const std::string& replayText, Done done) override {
        runs.push_back({board, score, replayText});
        if (done) done(true);
        return true;
    }
    std::vector<Run> runs;
};

struct LiveGame {
    Game game;
    RunsService service;
    std::unique_ptr<eng::HeadlessHost> host;

    explicit LiveGame(unsigned seed, const std::function<void(eng::SettingsStore&)>& before = nullptr) {
        host = std::make_unique<eng::HeadlessHost>(game.world, eng::HeadlessOptions{});
        auto store = eng::SqliteSettings::openInMemory();
        if (before) before(*store);
        GameSetup setup{CLOCKHOP_RUNTIME_DIR, "", seed, true, std::move(store), &service, std::nullopt};
        std::string error;
        EXPECT_TRUE(game.build(std::move(setup), &error)) << error;
    }
    ~LiveGame() { host.reset(); }

    void script(const std::string& text) {
        std::ostringstream out;
        ASSERT_EQ(runScriptText(game, *host, text, "live", out), 0) << out.str();
    }
    bool playing() { return game.scene.play.control->object().activeSelf(); }
    // One frame with a tap at the centre of the screen when `tap`, as a finger gives it.
    void frame(bool tap) {
        auto& in = game.world.input();
        const auto& cam = game.world.camera();
        const eng::Vec2 centre{0.5f * float(cam.pixelWidth), 0.5f * float(cam.pixelHeight)};
        if (tap) in.pointerDown(centre);
        host->step();
        if (tap) in.pointerUp(centre);
    }
    // Plays the board in play to its end: the perfect player for a level, the level bot in
    // survival until `hits` points and then a shot into nothing. The hash after the last frame.
    std::string playToEnd(int hits = 0) {
        const std::size_t runsBefore = service.runs.size();
        bool tapNext = false;
        for (int f = 0; f < 20000 && service.runs.size() == runsBefore; ++f) {
            const bool tap = tapNext;
            frame(tap);
            tapNext = false;
            if (tap || !playing() || game.scene.ui->flow.t()) continue;
            if (game.scene.play.control->survival) {
                const Aim aim = aimNow(game);
                tapNext = game.scene.play.control->score >= hits ? aim == Aim::Away : aim == Aim::Clock;
            } else {
                tapNext = perfectWouldFire(game);
            }
        }
        return stateHash(game);
    }
};

const char* kToLevelSelect = R"(click playButton
wait 20
click campaignButton
wait 60
)";

void expectPlaysTheSame(const replay::Replay& run, const std::string& board, int score, bool won,
                        const std::string& hash) {
    EXPECT_EQ(run.board.name(), board);
    const replay::Result back = replay::play(run, CLOCKHOP_RUNTIME_DIR);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.outcome, won ? replay::Outcome::Won : replay::Outcome::Lost);
    EXPECT_EQ(back.score, score);
    EXPECT_EQ(back.frames, run.frames);
    EXPECT_EQ(back.hash, hash);
}

TEST(LiveRuns, RunsAskedForPlayBackToTheSameEnd) {
    struct Case {
        const char* name;
        std::string script;  // brings the board into play
        int hits;            // survival: points before the shot into nothing
        const char* board;
    };
    const Case cases[] = {
        // The level button, after frames on the home screen and level select.
        {"level button", std::string(kToLevelSelect) + "click levelButton\n", 0, "level-1"},
        // The script's `level N` before any frame, with every upgrade bought.
        {"level command", "store set nb 2\nstore set time 3\nstore set arrowSpeed 1\nlevel 9\n", 0, "level-9"},
        // Levels whose clocks fade and pulse, and whose propeller turns a step at a time, asked
        // for in the middle of a physics step's time.
        {"fading and pulsing clocks", "level 56\n", 0, "level-56"},
        {"propeller", "click playButton\nwait 37\nlevel 36\n", 0, "level-36"},
        {"survival", "click playButton\nwait 23\nclick survivalButton\n", 12, "survival"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveGame live(3);
        live.script(c.script);
        const std::string hash = live.playToEnd(c.hits);
        ASSERT_EQ(live.service.runs.size(), 1u);
        const auto& told = live.service.runs[0];
        EXPECT_EQ(told.board, c.board);
        auto run = replay::parse(told.replayText, nullptr);
        ASSERT_TRUE(run);
        ASSERT_TRUE(live.game.tape.lastRun());
        EXPECT_EQ(replay::toText(*live.game.tape.lastRun()), told.replayText);
        const bool won = std::string(c.board) != "survival" && told.score > 0;
        if (std::string(c.board) == "survival") {
            EXPECT_GE(told.score, c.hits);
        }
        expectPlaysTheSame(*run, c.board, int(told.score), won, hash);
    }
}

TEST(LiveRuns, ALaterRunDrawsFromASeedOfItsOwn) {
    // A level lost, then level 1 and survival asked for again: the generator has moved on, so
    // each is seeded afresh, and still plays back the same.
    LiveGame live(5);
    live.script("level 2\nwait-seconds 25\n");
    ASSERT_EQ(live.service.runs.size(), 1u);
    EXPECT_EQ(live.service.runs[0].score, 0);  // out of time
    EXPECT_EQ(live.game.tape.lastRun()->seed, 5u);
    live.script("wait 60\nclick lostMenu\nwait 60\nclick levelButton\n");
    const std::string hash = live.playToEnd();
    ASSERT_EQ(live.service.runs.size(), 2u);
    const replay::Replay second = *live.game.tape.lastRun();
    EXPECT_NE(second.seed, 5u);
    expectPlaysTheSame(second, "level-1", int(live.service.runs[1].score), true, hash);
}

}  // namespace
