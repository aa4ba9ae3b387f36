// Replays played through the real game: a recorded run comes out the same,
// frame for frame; an altered one does not.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "progress/keys.h"
#include "replay/player.h"
#include "scene/game.h"
#include "tests/replay/recorded_runs.h"

using namespace clockhop;

namespace {

using replay::Outcome;
using replaytest::Recorded;

// Recorded once for the tests of this file: each run takes a moment.
const Recorded& wonLevel1() {
    static const Recorded r = replaytest::recordLevel(1, 3);
    return r;
}

TEST(ReplayPlayer, WonLevelPlaysBackToTheSameStateAndScore) {
    const Recorded& rec = wonLevel1();
    ASSERT_TRUE(rec.error.empty()) << rec.error;
    ASSERT_EQ(rec.outcome, Outcome::Won);
    EXPECT_GT(rec.score, 0);
    EXPECT_FALSE(rec.replay.taps.empty());
    const replay::Result back = replay::play(rec.replay, CLOCKHOP_RUNTIME_DIR);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.outcome, Outcome::Won);
    EXPECT_EQ(back.score, rec.score);
    EXPECT_EQ(back.frames, rec.replay.frames);
    EXPECT_EQ(back.hash, rec.hash);
    // Through the file's text too: what is written is all a replay needs.
    std::string error;
    auto text = replay::parse(replay::toText(rec.replay), &error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(replay::play(*text, CLOCKHOP_RUNTIME_DIR).hash, rec.hash);
}

TEST(ReplayPlayer, ScoreIsWhatTheLevelCompleteWindowKeeps) {
    const Recorded& rec = wonLevel1();
    ASSERT_EQ(rec.outcome, Outcome::Won);
    replay::Run run(rec.replay, CLOCKHOP_RUNTIME_DIR);
    ASSERT_TRUE(run.start(nullptr));
    std::size_t tap = 0;
    for (int f = 0; f < rec.replay.frames; ++f) {
        const bool now = tap < rec.replay.taps.size() && rec.replay.taps[tap] == f;
        tap += now;
        run.step(now);
    }
    ASSERT_EQ(run.score(), rec.score);
    for (int f = 0; f < 120; ++f) run.step(false);  // the window counts up and keeps the best
    EXPECT_EQ(run.game().world.settings().getInt(keys::levelHighScore(1), 0), rec.score);
}

TEST(ReplayPlayer, AlteredTapsDoNotReproduceTheRun) {
    const Recorded& rec = wonLevel1();
    ASSERT_EQ(rec.outcome, Outcome::Won);
    const auto& taps = rec.replay.taps;
    ASSERT_GE(taps.size(), 2u);
    struct Case {
        const char* what;
        std::function<void(std::vector<int>&)> change;
    } cases[] = {
        {"the first tap left out", [](std::vector<int>& t) { t.erase(t.begin()); }},
        {"the last tap left out", [](std::vector<int>& t) { t.pop_back(); }},
        {"no taps", [](std::vector<int>& t) { t.clear(); }},
        // (A tap a few frames late may still reach the same clock and win with the same
        // seconds left: that run is as good as the recorded one, not a forgery.)
        {"every tap a second and a half later",
         [](std::vector<int>& t) {
             for (int& f : t) f += 90;
         }},
    };
    for (const Case& c : cases) {
        replay::Replay altered = rec.replay;
        c.change(altered.taps);
        altered.frames += 90;
        const replay::Result r = replay::play(altered, CLOCKHOP_RUNTIME_DIR);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_NE(r.hash, rec.hash) << c.what;
        EXPECT_FALSE(r.outcome == Outcome::Won && r.score == rec.score && r.frames == rec.replay.frames) << c.what;
    }
}

TEST(ReplayPlayer, PausedRunPlaysBackAndThePauseStopsTheClock) {
    const Recorded plain = replaytest::recordLevel(2, 7);
    const Recorded paused = replaytest::recordLevel(2, 7, 150, 120);
    ASSERT_TRUE(paused.error.empty()) << paused.error;
    ASSERT_EQ(paused.replay.pauses.size(), 1u);
    ASSERT_EQ(paused.outcome, Outcome::Won);
    const replay::Result back = replay::play(paused.replay, CLOCKHOP_RUNTIME_DIR);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.hash, paused.hash);
    EXPECT_EQ(back.score, paused.score);
    // Two seconds paused cost the run no time: it ends about that much later.
    EXPECT_GE(paused.replay.frames, plain.replay.frames + 100);
    // Without its pause the same taps make another run.
    replay::Replay unpaused = paused.replay;
    unpaused.pauses.clear();
    EXPECT_NE(replay::play(unpaused, CLOCKHOP_RUNTIME_DIR).hash, paused.hash);
}

TEST(ReplayPlayer, SurvivalRunPlaysBack) {
    const Recorded rec = replaytest::recordSurvival(5, 6);
    ASSERT_TRUE(rec.error.empty()) << rec.error;
    ASSERT_EQ(rec.outcome, Outcome::Lost);
    EXPECT_GE(rec.score, 6);
    const replay::Result back = replay::play(rec.replay, CLOCKHOP_RUNTIME_DIR);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.outcome, Outcome::Lost);
    EXPECT_EQ(back.score, rec.score);
    EXPECT_EQ(back.hash, rec.hash);
    // Another seed is another survival game: the taps no longer fit it.
    replay::Replay reseeded = rec.replay;
    reseeded.seed = 6;
    EXPECT_NE(replay::play(reseeded, CLOCKHOP_RUNTIME_DIR).hash, rec.hash);
}

TEST(ReplayPlayer, UpgradesAreInForce) {
    // More time: the same level won the same way leaves more seconds, and a replay that names
    // the upgrade is needed to reproduce that score.
    replay::Replay setup = wonLevel1().replay;
    replay::Replay upgraded = setup;
    upgraded.upgrades.time = 4;
    const replay::Result plain = replay::play(setup, CLOCKHOP_RUNTIME_DIR);
    const replay::Result more = replay::play(upgraded, CLOCKHOP_RUNTIME_DIR);
    ASSERT_TRUE(plain.ok && more.ok);
    ASSERT_EQ(more.outcome, Outcome::Won);
    EXPECT_EQ(more.score, plain.score + 4 * 200);
}

TEST(ReplayPlayer, RefusesAnotherVersionAndMissingData) {
    replay::Replay other = wonLevel1().replay;
    other.game = "0.0.1";
    replay::Result r = replay::play(other, CLOCKHOP_RUNTIME_DIR);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("version 0.0.1"), std::string::npos) << r.error;
    r = replay::play(wonLevel1().replay, "/nonexistent-clockhop-data");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // A run that was never started plays no frames and has not ended.
    replay::Run broken(wonLevel1().replay, "/nonexistent-clockhop-data");
    broken.step(true);
    EXPECT_EQ(broken.frame(), 0);
    EXPECT_FALSE(broken.over());
    EXPECT_EQ(broken.score(), 0);
}

}  // namespace
