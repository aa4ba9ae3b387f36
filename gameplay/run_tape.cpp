#include "gameplay/run_tape.h"

#include "gameplay/level_control.h"
#include "progress/keys.h"

namespace clockhop {

namespace {

// A tap or a pause reaches play in a frame's pointer routing, where a replay gives it; one given
// between frames (a script's click on a button) has no place in a replay.
constexpr const char* kBetweenFrames = "a tap or a pause came between frames, where a replay cannot give it";

}  // namespace

void RunTape::seeded(std::uint32_t seed) {
    seed_ = seed;
    asSeeded_.emplace(seed);
}

std::uint32_t RunTape::seedForRun() {
    std::uint32_t seed = 0;
    if (nextSeed) {
        seed = *nextSeed;
        nextSeed.reset();
    } else if (asSeeded_ && world_.random() == *asSeeded_) {
        // Nothing has been drawn since the game was seeded: a fresh game on its seed draws the same.
        seed = seed_;
    } else {
        seed = world_.random().next();
    }
    world_.random().seed(seed);
    return seed;
}

void RunTape::asked(replay::Board board) {
    std::optional<replay::Replay> watch = std::move(pendingWatch_);
    pendingWatch_.reset();
    if (watching()) stopWatching();
    recorder_.reset();
    notRecorded_.clear();
    inPlay_ = false;
    unasked_ = false;
    measuring_ = false;
    frameTimeKnown_ = false;
    frame0_ = world_.time().frameCount + (world_.inFrame() ? 0 : 1);
    // The physics steps of the run fall on the frames they fall on in a fresh game.
    world_.time().fixedAccumulator = 0;

    if (watch) {
        watched_ = std::move(watch);
        nextSeed = watched_->seed;
        seedForRun();
        nextTap_ = nextPause_ = 0;
        pausedByReplay_ = pauseKeyNow_ = watchOver_ = false;
        mode_ = Mode::Watching;
        return;
    }

    replay::Replay setup;
    setup.board = board;
    setup.seed = seedForRun();
    auto& store = world_.settings();
    const std::pair<const char*, int*> levels[] = {{keys::nb, &setup.upgrades.shots},
                                                   {keys::time, &setup.upgrades.time},
                                                   {keys::shotSpeed, &setup.upgrades.shotSpeed},
                                                   {keys::bubbleScale, &setup.upgrades.bubbleSize},
                                                   {keys::arrowSpeed, &setup.upgrades.handSpeed}};
    for (const auto& [key, level] : levels) {
        *level = store.getInt(key, 0);
        if (*level < 0 || *level > replay::kMaxUpgrade) {
            mode_ = Mode::Idle;
            notRecorded_ = std::string("the upgrade \"") + key + "\" stands at " + std::to_string(*level) +
                           ", outside what a replay holds";
            return;
        }
    }
    mode_ = Mode::Recording;
    // Asked inside a frame, that frame is the run's first: its frame time is known now.
    if (world_.inFrame()) {
        setup.frameTime = world_.time().unscaledDeltaTime;
        frameTimeKnown_ = true;
        recorder_.emplace(setup);
    } else {
        pendingSetup_ = setup;
    }
}

void RunTape::stop(const std::string& why) {
    if (mode_ != Mode::Recording) return;
    mode_ = Mode::Idle;
    recorder_.reset();
    notRecorded_ = why;
}

void RunTape::left() {
    if (watching()) {
        stopWatching();
        return;
    }
    stop("the run was left before its end");
}

void RunTape::startsUnasked(replay::Board board) {
    if (watching() || pendingWatch_) return;
    const float dt = world_.time().unscaledDeltaTime;
    if (!fresh_ || fresh_->frameTime != dt || fresh_->coveredUntil < 0) {
        startsUnrecorded(
            "it was not asked for, and no board asked for at this frame time showed how a fresh one "
            "comes into play");
        return;
    }
    const FreshStart fresh = *fresh_;
    asked(board);
    if (mode_ != Mode::Recording) return;
    unasked_ = true;
    // A fresh board comes into play in the frame hooks of its frame `fresh.frames`, after that
    // frame's physics steps: this one plays from the physics steps of the frame it starts in (or of
    // the next, started between frames), which are those of a fresh game's next frame.
    // A frame whose time stands still (play resumed from the pause screen inside it) moves nothing
    // of play: the next one is that first frame.
    const bool stillFrame = world_.inFrame() && world_.time().deltaTime == 0;
    frame0_ -= std::uint64_t(fresh.frames + (stillFrame ? 0 : 1));
    world_.time().fixedAccumulator = fresh.accumulator;
}

void RunTape::startsUnrecorded(const std::string& why) {
    if (watching()) return;
    mode_ = Mode::Idle;
    recorder_.reset();
    inPlay_ = unasked_ = measuring_ = false;
    notRecorded_ = why;
}

bool RunTape::underFreshFade() const {
    return unasked_ && fresh_ && (fresh_->coveredUntil < 0 || frameNow() < fresh_->coveredUntil);
}

void RunTape::boardStarts() {
    if (mode_ == Mode::Idle) return;
    if (!inPlay_) {
        inPlay_ = true;
        // A board asked for comes into play at the fade's darkest tick: how, and when the fade
        // uncovers it, is what a board started unasked at this frame time plays as.
        if (!unasked_ && world_.inFrame()) {
            fresh_ = FreshStart{world_.time().unscaledDeltaTime, frameNow(), world_.time().fixedAccumulator, -1};
            measuring_ = true;
        }
        return;
    }
    // The board started again within the run (a restart): not a run a fresh game can play.
    if (watching())
        stopWatching();
    else
        stop("the board was started again without being asked for");
}

int RunTape::frameNow() const { return int(world_.time().frameCount - frame0_); }

void RunTape::tap() {
    if (mode_ != Mode::Recording || !recorder_) return;
    if (!world_.inFrame()) {
        stop(kBetweenFrames);
        return;
    }
    if (underFreshFade()) {
        stop("a tap came while a fresh game's fade would still cover the field");
        return;
    }
    // A second tap in one frame changes nothing: the shot is in flight already.
    recorder_->tap(frameNow());
}

void RunTape::pauseChanged(bool paused) {
    if (mode_ != Mode::Recording || !recorder_) return;
    if (!world_.inFrame()) {
        stop(kBetweenFrames);
        return;
    }
    if (underFreshFade()) {
        stop("a pause came while a fresh game's fade would still cover the field");
        return;
    }
    std::string why;
    const bool kept = paused ? recorder_->pause(frameNow(), &why) : recorder_->resume(frameNow(), &why);
    if (!kept) stop(why);
}

void RunTape::ended(bool won, int score) {
    if (watching()) {
        // Told on the next frame, once play has said all it says of its end.
        watchOver_ = true;
        return;
    }
    if (mode_ != Mode::Recording || !recorder_) return;
    std::string why;
    if (!recorder_->finish(frameNow() + 1, &why)) {
        stop(why);
        return;
    }
    mode_ = Mode::Idle;
    inPlay_ = false;
    last_ = recorder_->replay();
    recorder_.reset();
    if (ends) ends->runEnded(*last_, won, score);
}

bool RunTape::watch(const replay::Replay& run, std::string* error) {
    if (run.game != replay::gameVersion()) {
        if (error)
            *error = "the replay was recorded by version " + run.game + " of the game; this is version " +
                     replay::gameVersion();
        return false;
    }
    pendingWatch_ = run;
    return true;
}

void RunTape::stopWatching() {
    pendingWatch_.reset();
    if (!watching()) return;
    mode_ = Mode::Idle;
    watchOver_ = false;
    watched_.reset();
    inPlay_ = false;
    pauseKeyNow_ = false;
    if (ends) ends->watchEnded();
}

void RunTape::pointerRouting(eng::World& w) {
    pauseKeyNow_ = false;
    if (measuring_ && fresh_) {
        if (!screenCovered) {
            measuring_ = false;
        } else if (!screenCovered()) {
            fresh_->coveredUntil = frameNow();
            measuring_ = false;
        }
    }
    if (mode_ == Mode::Recording) {
        const float dt = w.time().unscaledDeltaTime;
        if (!frameTimeKnown_) {
            pendingSetup_.frameTime = dt;
            frameTimeKnown_ = true;
            recorder_.emplace(pendingSetup_);
        } else if (recorder_ && dt != recorder_->replay().frameTime) {
            stop("the frame time changed during the run");
        }
        return;
    }
    if (!watching() || !watched_) return;
    if (watchOver_) {
        stopWatching();
        return;
    }
    if (w.time().unscaledDeltaTime != watched_->frameTime) {
        // Frames of another length play another run: it is not shown as if it were this one.
        w.log().warn("the replay was recorded at frames of " + std::to_string(watched_->frameTime) +
                     " s and cannot be played back at " + std::to_string(w.time().unscaledDeltaTime) + " s");
        if (w.platform().toast) w.platform().toast("This replay was recorded at another frame rate.");
        stopWatching();
        return;
    }
    const int f = frameNow();
    if (f >= watched_->frames) {
        // The run did not end where it ended when it was recorded.
        stopWatching();
        return;
    }
    const auto& pauses = watched_->pauses;
    if (nextPause_ < pauses.size()) {
        if (!pausedByReplay_ && pauses[nextPause_].at == f) {
            pauseKeyNow_ = pausedByReplay_ = true;
        } else if (pausedByReplay_ && pauses[nextPause_].until == f) {
            pauseKeyNow_ = true;
            pausedByReplay_ = false;
            ++nextPause_;
        }
    }
    if (nextTap_ < watched_->taps.size() && watched_->taps[nextTap_] == f) {
        ++nextTap_;
        if (control) {
            replayTapping_ = true;
            control->InputControl();
            replayTapping_ = false;
        }
    }
}

}  // namespace clockhop
