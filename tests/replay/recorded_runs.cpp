/*
 * Plays a campaign level or an endless board frame by frame with a bot and keeps its taps as a
 * replay. Run and recorder are built from one setup, so board and seed agree. A tap is chosen
 * after one step and applied in the next, recorded under that frame's number first. Both players
 * end in finish, which packs the recording with the run's result.
 */
#include "tests/replay/recorded_runs.h"

#include "scene/game.h"
#include "scene/level_bot.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace replaytest {

namespace {

bool fading(replay::Run& run) { return run.game().scene.ui->flow.t(); }

Recorded finish(replay::Run& run, replay::Recorder& rec) {
    Recorded out;
    // On failure only the error is set; the outcome stays Unfinished and the score 0.
    if (!rec.finish(run.frame(), &out.error)) return out;
    out.replay = rec.replay();
    out.outcome = run.outcome();
    out.score = run.score();
    out.hash = run.hash();
    return out;
}

}  // namespace

Recorded recordLevel(int level, unsigned seed, int pauseAt, int pauseFor, int limit) {
    replay::Replay setup;
    setup.board = replay::Board::campaign(level);
    setup.seed = seed;
    replay::Run run(setup, CLOCKHOP_RUNTIME_DIR);
    replay::Recorder rec(setup);
    Recorded failed;
    if (!run.start(&failed.error)) return failed;
    bool pressNext = false;
    while (!run.over() && run.frame() < limit) {
        const int f = run.frame();
        bool key = false;
        if (pauseAt > 0 && f == pauseAt) key = rec.pause(f);
        if (pauseAt > 0 && f == pauseAt + pauseFor) key = rec.resume(f);
        // With pauseAt 100 and pauseFor 50, a tap planned for frame 100 or 150 is dropped, not
        // delayed.
        const bool tap = pressNext && !rec.paused() && !key;
        if (tap) rec.tap(f);
        pressNext = false;
        run.step(tap, key);
        // As the script's `level N` does, the bot plays once the fade into the level has cleared.
        if (!tap && !rec.paused() && !fading(run)) pressNext = perfectWouldFire(run.game());
    }
    return finish(run, rec);
}

Recorded recordSurvival(unsigned seed, int hits) {
    replay::Replay setup;
    setup.board = replay::Board::endless();
    setup.seed = seed;
    replay::Run run(setup, CLOCKHOP_RUNTIME_DIR);
    replay::Recorder rec(setup);
    Recorded failed;
    if (!run.start(&failed.error)) return failed;
    bool pressNext = false;
    while (!run.over() && run.frame() < 20000) {
        const int f = run.frame();
        const bool tap = pressNext;
        if (tap) rec.tap(f);
        pressNext = false;
        run.step(tap);
        // No aim is taken on a tap's own frame, so two taps never fall on consecutive frames.
        if (tap || fading(run)) continue;
        const Aim aim = aimNow(run.game());
        const bool scored = run.score() >= hits;
        pressNext = scored ? aim == Aim::Away : aim == Aim::Clock;
    }
    return finish(run, rec);
}

}  // namespace replaytest
