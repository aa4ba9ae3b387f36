// Runs played live in the real game, as a person or a scenario script plays them: the game
// records each run asked for, and replay::Player plays the recording to the same end (score,
// outcome and state hash). The best run of each board is kept in the settings store, and the
// game service hears of every recorded run.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script.h"
#include "engine/core/world.h"
#include "engine/store/sqlite_settings.h"
#include "engine/ui/ui_rect.h"
#include "gameplay/hazard_behaviours.h"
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
    // A finger's tap on the middle of the UI element `name`, then `after` frames.
    void tapOn(const std::string& name, int after) {
        eng::SceneObject* o = game.world.find(name);
        ASSERT_NE(o, nullptr) << name;
        const eng::UiBox b = o->getComponent<eng::UiRect>()->pixelBounds();
        const eng::Vec2 at{b.x + 0.5f * b.w, b.y + 0.5f * b.h};
        game.world.input().pointerDown(at);
        host->step();
        game.world.input().pointerUp(at);
        for (int i = 0; i < after; ++i) host->step();
    }
    // Plays the board in play to its end: the perfect player for a level, the level bot in
    // survival until `hits` points and then a shot into nothing. The hash after the last frame.
    std::string playToEnd(int hits = 0) {
        const std::size_t runsBefore = service.runs.size();
        bool tapNext = false;
        bool seen = false;
        for (int f = 0; f < 20000 && service.runs.size() == runsBefore; ++f) {
            const bool tap = tapNext;
            frame(tap);
            tapNext = false;
            if (playing()) {
                seen = true;
            } else if (seen) {
                break;  // ended, whether it was recorded or not
            }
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
    // Shoots into nothing until the board is no longer in play (a level with one shot: lost).
    void missToEnd() {
        bool tapNext = false;
        for (int f = 0; f < 20000; ++f) {
            frame(tapNext);
            tapNext = false;
            if (!playing()) return;
            if (!game.scene.ui->flow.t()) tapNext = aimNow(game) == Aim::Away;
        }
    }
};

const char* kToLevelSelect = R"(click playButton
wait 20
click campaignButton
wait 60
)";

// How the run was paused and played on: by the key, by a finger on the pause button and on the
// pause screen's play button, and by the window losing its focus.
void pauseByKeyThenByButton(LiveGame& live) {
    live.script("wait 70\nkey p\nwait 50\nkey p\nwait 45\n");
    live.tapOn("pauseButtonFace", 61);
    live.tapOn("resumeButton", 3);
    live.script("wait 40\n");
    live.game.scene.ui->focusLostBetweenFrames();
    live.script("wait 40\nkey p\nwait 2\n");
}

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
        // The level button, after frames on the home screen and level select: clicked by the
        // script between frames, and by a finger inside a frame.
        {"level button", std::string(kToLevelSelect) + "click levelButton\n", 0, "level-1"},
        {"level button by finger", kToLevelSelect, 0, "level-1"},
        // Paused by its key and by a finger on the pause button, played on by the key and by the
        // pause screen's play button.
        {"pauses", "level 36\n", 0, "level-36"},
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
        if (std::string(c.name) == "pauses") pauseByKeyThenByButton(live);
        if (std::string(c.name) == "level button by finger") live.tapOn("levelButton", 0);
        const std::string hash = live.playToEnd(c.hits);
        ASSERT_EQ(live.service.runs.size(), 1u) << live.game.tape.notRecorded();
        const auto& told = live.service.runs[0];
        EXPECT_EQ(told.board, c.board);
        auto run = replay::parse(told.replayText, nullptr);
        ASSERT_TRUE(run);
        if (std::string(c.name) == "pauses") {
            EXPECT_EQ(run->pauses.size(), 3u);
        }
        ASSERT_TRUE(live.game.tape.lastRun());
        EXPECT_EQ(replay::toText(*live.game.tape.lastRun()), told.replayText);
        const bool won = std::string(c.board) != "survival" && told.score > 0;
        if (std::string(c.board) == "survival") {
            EXPECT_GE(told.score, c.hits);
        }
        expectPlaysTheSame(*run, c.board, int(told.score), won, hash);
    }
}

// Boards that come into play without being asked for: a restart after a loss, from the pause
// screen and after a win, and the next level. Each is recorded and plays back on a fresh game,
// started the level button's way, to the same end.
TEST(LiveRuns, RunsStartedAgainPlayBackToTheSameEnd) {
    struct Case {
        const char* name;
        std::string before;  // the board asked for, and how the first run goes
        bool lose;           // the first run is lost by a shot into nothing (else won, or paused)
        bool win;
        std::string again;  // what starts the board again
        bool byFinger;      // the button is tapped by a finger inside a frame (else a script's click)
        const char* board;
        bool idle = false;  // the run started again is played without a tap, out of time
    };
    const Case cases[] = {
        {"RETRY after a loss", "level 1\n", true, false, "lostRestart", false, "level-1"},
        {"RETRY by finger", "level 1\n", true, false, "lostRestart", true, "level-1"},
        // A propeller that has turned a while, and a beam level's obstacles.
        {"RETRY on a propeller level", "level 36\n", true, false, "lostRestart", false, "level-36"},
        {"RETRY by finger on a propeller level", "level 36\n", true, false, "lostRestart", true, "level-36"},
        {"RETRY by finger, then out of time", "level 1\n", true, false, "lostRestart", true, "level-1", true},
        {"RESTART by finger on a laser level", "level 39\nwait 200\nkey p\nwait 60\n", false, false, "pauseRestart",
         true, "level-39"},
        {"RESTART by finger on a propeller level, out of time", "level 36\nwait 90\nkey p\nwait 60\n", false, false,
         "pauseRestart", true, "level-36", true},
        {"RESTART from the pause screen", "level 36\nwait 200\nkey p\nwait 60\n", false, false, "pauseRestart", false,
         "level-36"},
        {"RESTART by finger on fading and pulsing clocks", "level 56\nwait 150\nkey p\nwait 60\n", false, false,
         "pauseRestart", true, "level-56"},
        {"AGAIN after a win", "level 1\n", false, true, "winRestart", false, "level-1"},
        {"NEXT after a win", "level 1\n", false, true, "nextButton", false, "level-2"},
        {"NEXT by finger", "level 1\n", false, true, "nextButton", true, "level-2"},
        {"NEXT into a propeller level", "level 35\n", false, true, "nextButton", true, "level-36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveGame live(3);
        live.script(c.before);
        if (c.lose) live.missToEnd();
        if (c.win) live.playToEnd();
        const std::size_t runsBefore = live.service.runs.size();
        if (c.lose || c.win) live.script("wait 90\n");
        if (c.byFinger)
            live.tapOn(c.again, 0);
        else
            live.script("click " + c.again + "\n");
        // No tap while a fresh game's fade would still cover the field (see the test below).
        live.script("wait 40\n");
        std::string hash;
        if (c.idle) {
            for (int f = 0; f < 20000 && live.service.runs.size() == runsBefore; ++f) live.frame(false);
            hash = stateHash(live.game);
        } else {
            hash = live.playToEnd();
        }
        ASSERT_EQ(live.service.runs.size(), runsBefore + 1) << live.game.tape.notRecorded();
        const auto& told = live.service.runs.back();
        EXPECT_EQ(told.board, c.board);
        auto run = replay::parse(told.replayText, nullptr);
        ASSERT_TRUE(run);
        EXPECT_NE(run->seed, 3u);  // the generator had moved on: a seed of its own
        expectPlaysTheSame(*run, c.board, int(told.score), told.score > 0, hash);
    }
}

// The beam's fade counts frames, not time: restarted from the pause screen inside a frame whose
// time stands still, it must still fade in step with a fresh game's from the first frame on.
TEST(LiveRuns, ABeamRestartedInAStillFrameFadesInStepWithAFreshOne) {
    auto beamAlpha = [](Game& g) {
        std::vector<Laser*> beams;
        g.world.root().getComponentsInChildren<Laser>(beams);
        return beams.size() == 1 ? beams[0]->alpha : -1.0f;
    };
    LiveGame live(3);
    live.script("level 39\nwait 200\nkey p\nwait 60\n");
    live.tapOn("pauseRestart", 0);
    std::vector<float> seen;  // from the frame after the restart's
    for (int f = 0; f < 40; ++f) {
        live.frame(false);
        seen.push_back(beamAlpha(live.game));
    }
    int after = 40;
    for (; after < 20000 && live.service.runs.empty(); ++after) live.frame(false);
    ASSERT_EQ(live.service.runs.size(), 1u) << live.game.tape.notRecorded();
    const replay::Replay run = *live.game.tape.lastRun();
    // The restart's frame is the run's frame `run.frames - 1 - after`.
    const int first = run.frames - after;
    replay::Run back(run, CLOCKHOP_RUNTIME_DIR);
    std::string error;
    ASSERT_TRUE(back.start(&error)) << error;
    for (int f = 0; f < first + 40; ++f) {
        back.step(false);
        if (f >= first) {
            EXPECT_EQ(beamAlpha(back.game()), seen[std::size_t(f - first)]) << "run frame " << f;
        }
    }
}

TEST(LiveRuns, RunsStartedAgainWhereAFreshGameCannotFollowAreNotRecorded) {
    {
        SCOPED_TRACE("a tap while a fresh game's fade would still cover the field");
        LiveGame live(3);
        live.script("level 1\n");
        live.missToEnd();
        live.script("wait 90\nclick lostRestart\n");
        live.frame(true);
        live.playToEnd();
        EXPECT_EQ(live.service.runs.size(), 1u);  // the loss only
        EXPECT_NE(live.game.tape.notRecorded().find("fade"), std::string::npos) << live.game.tape.notRecorded();
    }
    {
        SCOPED_TRACE("survival played again keeps the places of the game before");
        LiveGame live(3);
        live.script("click playButton\nwait 23\nclick survivalButton\n");
        live.playToEnd(3);
        ASSERT_EQ(live.service.runs.size(), 1u);
        live.script("wait 90\nclick survivalRestart\n");
        live.playToEnd(3);
        EXPECT_EQ(live.service.runs.size(), 1u);
        EXPECT_NE(live.game.tape.notRecorded().find("places"), std::string::npos) << live.game.tape.notRecorded();
    }
}

TEST(LiveRuns, ARunPausedBetweenFramesIsNotRecorded) {
    // A script's click presses a button between frames, where no replay can press it.
    LiveGame live(3);
    live.script("level 3\nwait 70\nclick ButtonMenu\nwait 61\nclick resumeButton\n");
    live.playToEnd();
    EXPECT_TRUE(live.service.runs.empty());
    EXPECT_FALSE(live.game.tape.lastRun());
    EXPECT_NE(live.game.tape.notRecorded().find("between frames"), std::string::npos);
}

TEST(LiveRuns, ARunPausedByTheWindowWhereTheKeyCouldNotIsNotRecordedButStillPauses) {
    // The focus goes while the pause screen is still sliding away: the key could not pause now.
    LiveGame live(3);
    live.script("level 3\nwait 70\nkey p\nwait 50\nkey p\n");
    live.game.scene.ui->focusLostBetweenFrames();
    live.script("wait 1\n");
    EXPECT_EQ(live.game.world.time().timeScale, 0.0f);
    live.script("wait 60\nkey p\n");
    live.playToEnd();
    EXPECT_TRUE(live.service.runs.empty());
    EXPECT_NE(live.game.tape.notRecorded().find("lost focus"), std::string::npos) << live.game.tape.notRecorded();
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

// What a watched run must leave as it found it: the player's progress and records.
std::vector<std::pair<std::string, int>> progressOf(eng::SettingsStore& store) {
    std::vector<std::pair<std::string, int>> out;
    for (const char* key : {keys::kLevelUnlockDefault, keys::kHighScoreDefault, keys::totalScore, keys::allStarsSum,
                            keys::totalBullets, keys::hits, keys::ach5, keys::nb})
        out.emplace_back(key, store.getInt(key, -1));
    for (int level = 1; level <= 3; ++level) {
        out.emplace_back(keys::levelHighScore(level), store.getInt(keys::levelHighScore(level), -1));
        out.emplace_back(keys::levelStars(level), store.getInt(keys::levelStars(level), -1));
    }
    return out;
}

TEST(LiveRuns, AKeptRunWatchedPlaysAgainWithTheTapsIgnoredAndChangesNoProgress) {
    struct Case {
        const char* name;
        std::string script;
        int hits;
        bool survival;
        const char* leave;  // the way out of the run's own end window
    };
    const Case cases[] = {
        {"level", std::string(kToLevelSelect) + "click levelButton\n", 0, false, "winMenu"},
        {"survival", "click playButton\nwait 20\nclick survivalButton\n", 8, true, "survivalHome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveGame live(3);
        live.script(c.script);
        live.playToEnd(c.hits);
        ASSERT_EQ(live.service.runs.size(), 1u);
        const long long score = live.service.runs[0].score;
        const float timeLeft = live.game.scene.play.control->state.timeLeft;
        live.script("wait 120\nclick " + std::string(c.leave) + "\nwait 60\n");
        // Upgrades bought since are not the run's: it plays with its own.
        live.game.world.settings().setInt(keys::nb, 3);
        const auto before = progressOf(live.game.world.settings());
        const std::size_t reports = live.service.reports.size();
        const replay::Board board = c.survival ? replay::Board::endless() : replay::Board::campaign(1);
        auto kept = progress::keptRun(live.game.world.settings(), board);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->score, score);

        ASSERT_TRUE(live.game.scene.ui->watchKept(c.survival, 1));
        EXPECT_TRUE(live.game.tape.watching());
        EXPECT_TRUE(live.game.scene.replayMark->activeSelf());
        // The player taps all through it: none of it reaches play.
        int frames = 0;
        int endScore = -1;
        for (; frames < 3 * kept->replay.frames && live.game.tape.watching(); ++frames) {
            live.frame(frames % 7 == 0);
            if (live.playing()) endScore = live.game.scene.play.control->score;
        }
        EXPECT_FALSE(live.game.tape.watching());
        EXPECT_GE(frames, kept->replay.frames);
        EXPECT_LE(frames, kept->replay.frames + 2);
        if (c.survival)
            EXPECT_EQ(endScore, score);
        else
            EXPECT_EQ(live.game.scene.play.control->state.timeLeft, timeLeft);
        EXPECT_FALSE(live.game.scene.replayMark->activeSelf());
        live.script("wait 90\n");
        EXPECT_FALSE(live.playing());
        // Back where it was asked from, with nothing of it kept or reported.
        EXPECT_EQ(int(live.game.scene.ui->flow.menu()), c.survival ? int(Screen::Home) : int(Screen::LevelSelect));
        EXPECT_EQ(progressOf(live.game.world.settings()), before);
        EXPECT_EQ(live.service.runs.size(), 1u);
        // The screen it comes back to reports the campaign's total as it stands, and nothing else is told.
        for (std::size_t i = reports; i < live.service.reports.size(); ++i) {
            EXPECT_TRUE(live.service.reports[i].score);
            EXPECT_EQ(live.service.reports[i].id, live.game.config.leaderboardTotalScore);
            EXPECT_EQ(live.service.reports[i].value, live.game.world.settings().getInt(keys::totalScore));
        }
        EXPECT_EQ(live.game.config.gameData.highScore, c.survival ? score : 0);
    }
}

TEST(LiveRuns, ThePausesKeyOrBackLeavesAWatchedRun) {
    for (const char* leave : {"key p", "key back"}) {
        SCOPED_TRACE(leave);
        LiveGame live(3);
        live.script(std::string(kToLevelSelect) + "click levelButton\n");
        live.playToEnd();
        live.script(
            "wait 90\nclick winMenu\nwait 60\nclick WatchReplay\nexpect-text levelSelectTitle CHOOSE A "
            "REPLAY\nclick levelButton\nwait 90\nexpect-active ReplayMark true\n");
        ASSERT_TRUE(live.game.tape.watching());
        live.script(std::string(leave) + "\nwait 2\nexpect-active ReplayMark false\nwait 60\n");
        EXPECT_FALSE(live.game.tape.watching());
        EXPECT_FALSE(live.playing());
        live.script("expect-active Scroll View true\nexpect-text levelSelectTitle CHOOSE A LEVEL\n");
    }
}

TEST(LiveRuns, AKeptRunOfFramesOfAnotherLengthIsNotPlayedBack) {
    LiveGame live(3);
    live.script("level 1\n");
    live.playToEnd();
    auto kept = progress::keptRun(live.game.world.settings(), replay::Board::campaign(1));
    ASSERT_TRUE(kept);
    kept->replay.frameTime = 1.0f / 30.0f;
    live.game.world.settings().setString(progress::keptRunKey(kept->replay.board), progress::keptRunText(*kept));
    live.script("wait 120\nclick winMenu\nwait 60\n");
    ASSERT_TRUE(live.game.scene.ui->watchKept(false, 1));
    live.script("wait 2\n");
    EXPECT_FALSE(live.game.tape.watching());
    live.script("wait 60\nexpect-active ReplayMark false\nexpect-active Scroll View true\n");
}

TEST(KeptRuns, TheBestRunOfABoardIsKeptAndAWorseOneNeverReplacesIt) {
    auto run = [](bool survival, bool won, int score, std::string game = replay::gameVersion()) {
        progress::KeptRun r;
        r.replay.board = survival ? replay::Board::endless() : replay::Board::campaign(4);
        r.replay.game = std::move(game);
        r.replay.frames = 100 + score;
        r.won = won;
        r.score = score;
        return r;
    };
    struct Case {
        const char* name;
        progress::KeptRun first, second;
        bool secondKept;
    };
    const Case cases[] = {
        {"a win over a loss", run(false, false, 0), run(false, true, 200), true},
        {"a loss never over a win", run(false, true, 200), run(false, false, 0), false},
        {"a higher win", run(false, true, 200), run(false, true, 1400), true},
        {"a lower win", run(false, true, 1400), run(false, true, 200), false},
        {"an equal win keeps the first", run(false, true, 600), run(false, true, 600), false},
        {"survival: higher", run(true, false, 12), run(true, false, 40), true},
        {"survival: lower", run(true, false, 40), run(true, false, 12), false},
        {"another version's run cannot be watched", run(false, true, 1400, "0.0.9"), run(false, true, 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::MemorySettings store;
        if (c.first.replay.game == replay::gameVersion()) {
            EXPECT_TRUE(progress::keepIfBest(store, c.first));
        } else {
            store.setString(progress::keptRunKey(c.first.replay.board), progress::keptRunText(c.first));
        }
        EXPECT_EQ(progress::keepIfBest(store, c.second), c.secondKept);
        auto kept = progress::keptRun(store, c.second.replay.board);
        ASSERT_TRUE(kept);
        const progress::KeptRun& want = c.secondKept ? c.second : c.first;
        EXPECT_EQ(kept->score, want.score);
        EXPECT_EQ(kept->replay.frames, want.replay.frames);
        // Each board keeps its own.
        EXPECT_FALSE(progress::keptRun(store, replay::Board::campaign(5)));
    }
}

TEST(KeptRuns, AValueThatDoesNotReadBackIsNoKeptRunAndIsCleared) {
    progress::KeptRun good;
    good.replay.board = replay::Board::campaign(2);
    good.replay.frames = 50;
    good.won = true;
    good.score = 800;
    const std::string text = progress::keptRunText(good);
    const std::pair<const char*, std::string> damaged[] = {
        {"noise", "not json"},
        {"cut short", text.substr(0, text.size() / 2)},
        {"a score out of range", std::string(text).replace(text.find("800"), 3, "-5")},
        {"a lost level that scored", std::string(text).replace(text.find("true"), 4, "false")},
        {"another board's run", std::string(text).replace(text.find("level-2"), 7, "level-3")},
        {"a bad replay inside", std::string(text).replace(text.find("\"frames\":50"), 11, "\"frames\":0 ")},
    };
    for (const auto& [name, value] : damaged) {
        SCOPED_TRACE(name);
        eng::MemorySettings store;
        store.setString(progress::keptRunKey(replay::Board::campaign(2)), value);
        EXPECT_FALSE(progress::keptRun(store, replay::Board::campaign(2)));
        EXPECT_NE(progress::checkKeptRuns(store).find("level-2"), std::string::npos);
        EXPECT_EQ(store.getString(progress::keptRunKey(replay::Board::campaign(2))), "");
        EXPECT_TRUE(progress::keepIfBest(store, good));
    }
    eng::MemorySettings fine;
    ASSERT_TRUE(progress::keepIfBest(fine, good));
    EXPECT_EQ(progress::checkKeptRuns(fine), "");
    EXPECT_TRUE(progress::keptRun(fine, replay::Board::campaign(2)));
}

}  // namespace
