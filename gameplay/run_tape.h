#pragma once
// The tape of the run being played: it records each campaign level and survival game as a replay
// (replay_format/replay.h), or plays a kept replay back in the real field.
//
// A run is recorded as replay::Player plays it again on a fresh game: its frames count from the
// moment the board is asked for (the level button, the survival button, the script's `level N`),
// the fade into it included, and its random draws come from a seed of its own. A board asked for
// before any draw keeps the game's own seed; otherwise the generator is seeded again with a seed
// drawn for the run.
//
// A board that comes into play without being asked for (RETRY, RESTART, NEXT, a level's AGAIN) is
// built as a fresh one is, and recorded as a fresh game would have played it: as if it had been
// asked for as many frames before as a board asked for takes to come into play (the fade), with a
// seed of its own and the physics steps' time left over as it stands when a fresh board comes into
// play. The tape learns those from the last board asked for at the same frame time. A tap or pause
// in the frames where a fresh game's fade still covers the field is one a replay cannot give: the
// run is then not recorded. Survival played again starts from the places the last game left its
// clocks on, which a replay does not hold: it is played but not recorded.
//
// Play and the screens tell the tape what happens; the tape tells its RunEnds when a recorded
// run has ended. While a replay plays back, the taps are the replay's own and the player's are
// ignored; its end is told too, and nothing of it is kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "replay_format/replay.h"

namespace clockhop {

class LevelControl;

// Told when a run on the tape has ended.
class RunEnds {
public:
    virtual ~RunEnds() = default;
    // A recorded run was played to its end: a level won or lost, a survival game over. `score`
    // is the won level's seconds left × 200 (0 for a loss), or the survival score.
    virtual void runEnded(const replay::Replay& run, bool won, int score) = 0;
    // A replay played back has ended, or was left.
    virtual void watchEnded() = 0;
};

class RunTape : public eng::System {
public:
    explicit RunTape(eng::World& w) : world_(w) {}

    // The world's generator was seeded with this.
    void seeded(std::uint32_t seed);

    // What the screens tell.
    // A board is asked for: a new run, recorded from this frame (or played back, see watch).
    void asked(replay::Board board);
    // The pause screen came in (true) or was asked to go (false).
    void pauseChanged(bool paused);
    // The run was left before its end (the menu, the back key, a restart).
    void left();
    // Something happened in the run that its replay cannot repeat: it is not recorded, for `why`.
    void cannotRecord(const std::string& why) { stop(why); }

    // What play tells.
    // A board comes into play without being asked for (a restart, the next level): recorded from
    // here as above, when the tape knows how a fresh board comes into play. Called before the board
    // draws anything.
    void startsUnasked(replay::Board board);
    // A board comes into play without being asked for, in a way a replay cannot start: not recorded.
    void startsUnrecorded(const std::string& why);
    // The board has come into play.
    void boardStarts();
    // A tap reached play (the tap area, its key or its button).
    void tap();
    // The run has ended.
    void ended(bool won, int score);

    // The next board asked for plays `run` back instead of being recorded. False with *error
    // when this game cannot play it (another version, another frame time).
    bool watch(const replay::Replay& run, std::string* error);
    bool watching() const { return mode_ == Mode::Watching; }
    // A replay is playing back and the board is in play (not only asked for).
    bool watchingInPlay() const { return watching() && inPlay_; }
    // Stops a replay playing back (the player left it); RunEnds is told.
    void stopWatching();
    // True in the frame where the replay presses the pause key.
    bool pauseKeyNow() const { return pauseKeyNow_; }
    // True while the replay's own tap is being given: a tap at any other time is the player's.
    bool replayTapping() const { return replayTapping_; }

    bool recording() const { return mode_ == Mode::Recording; }
    // A board was asked for and has not come into play yet.
    bool asking() const { return mode_ != Mode::Idle && !inPlay_; }
    // The last recorded run that ended, when there is one.
    const std::optional<replay::Replay>& lastRun() const { return last_; }
    // Why the last run asked for is not on the tape (empty when it is).
    const std::string& notRecorded() const { return notRecorded_; }

    // The next board asked for draws from this seed (a replay played on a fresh game).
    std::optional<std::uint32_t> nextSeed;
    RunEnds* ends = nullptr;
    LevelControl* control = nullptr;  // takes the replay's taps
    // True while the screens' fade covers the field (no tap or pause reaches play); wired by the scene.
    std::function<bool()> screenCovered;

    // Each frame, as the taps arrive: the replay's tap and pause key, and the frame time's check.
    void pointerRouting(eng::World&) override;

private:
    enum class Mode { Idle, Recording, Watching };
    // The frame of the run now: 0 is the frame the board was asked in (or the next one, when it
    // was asked between frames).
    int frameNow() const;
    void stop(const std::string& why);
    std::uint32_t seedForRun();
    // A tap or pause at this frame of a run started unasked could not reach play in a fresh game.
    bool underFreshFade() const;

    eng::World& world_;
    Mode mode_ = Mode::Idle;
    bool inPlay_ = false;  // the board asked for has come into play
    std::uint64_t frame0_ = 0;
    bool frameTimeKnown_ = false;
    std::optional<replay::Recorder> recorder_;
    replay::Replay pendingSetup_;  // a run asked for between frames: its frame time comes with its first
    std::optional<replay::Replay> last_;
    std::string notRecorded_;
    // The generator as it was seeded: a run asked for before any draw keeps the game's seed.
    std::optional<eng::Random> asSeeded_;
    std::uint32_t seed_ = 0;

    // How the last board asked for came into play, for a board started unasked at its frame time.
    struct FreshStart {
        float frameTime = 0;
        int frames = 0;          // the frame of the run it came into play in
        double accumulator = 0;  // the physics steps' time left over then
        int coveredUntil = -1;   // the first frame of the run the fade no longer covered (-1: not seen yet)
    };
    std::optional<FreshStart> fresh_;
    bool measuring_ = false;  // the board in play was asked for: its fade's end is being watched
    bool unasked_ = false;    // the run on the tape was started unasked

    // Playing back.
    std::optional<replay::Replay> watched_;
    std::optional<replay::Replay> pendingWatch_;
    std::size_t nextTap_ = 0;
    std::size_t nextPause_ = 0;
    bool pausedByReplay_ = false;
    bool pauseKeyNow_ = false;
    bool replayTapping_ = false;
    bool watchOver_ = false;  // the run played back has ended; RunEnds hears it on the next frame
};

}  // namespace clockhop
