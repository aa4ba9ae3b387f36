#pragma once
// Plays a run through the real game, headless: a fresh game of its own (the
// replay's seed, frame time and upgrades, an in-memory settings store, the
// wall clock standing still), the board started as the scenario script's
// `level N` and the survival button start it, and one frame at a time with the
// tap and the pause key given as the script's `tap` and `key p` give them.
#include <memory>
#include <string>

#include "replay_format/replay.h"

namespace clockhop {
class Game;
}  // namespace clockhop
namespace eng {
class HeadlessHost;
}

namespace replay {

enum class Outcome { Won, Lost, Unfinished };
const char* outcomeName(Outcome o);  // "won", "lost", "unfinished"

// One run of a board on a game of its own, played a frame at a time: the
// player below drives it from a replay, a caller that records drives it live.
class Run {
public:
    // `setup` gives the board, seed, frame time and upgrades (its inputs are not used).
    Run(const Replay& setup, std::string resourceDir);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Builds the game and starts the board. False with *error when the game's
    // data cannot be read or the board does not start.
    bool start(std::string* error);
    // One frame: a tap (pointer pressed before it, released after it) and the pause key, as asked.
    void step(bool tap, bool pauseKey = false);

    int frame() const { return frame_; }       // frames played since the start
    bool started() const { return started_; }  // the board has come into play
    // The run has ended: a level won or lost, a survival game over.
    bool over() const;
    Outcome outcome() const;
    // A won level's score (the seconds left times 200, as the level-complete window counts it; 0 when
    // not won), or the survival score.
    int score() const;
    // The hash the scenario script's `hash` prints of this game.
    std::string hash();
    clockhop::Game& game() { return *game_; }

private:
    Replay setup_;
    std::string resourceDir_;
    std::unique_ptr<clockhop::Game> game_;
    std::unique_ptr<eng::HeadlessHost> host_;
    int frame_ = 0;
    bool ready_ = false;    // start() built the game and started the board
    bool started_ = false;  // the board has been seen in play
};

struct Result {
    bool ok = false;  // false: the replay could not be played at all (error says why)
    std::string error;
    Outcome outcome = Outcome::Unfinished;
    int score = 0;
    int frames = 0;    // frames played: the replay's own, or fewer when the run ended sooner
    std::string hash;  // of the state after the last frame played
};

// Plays the replay until its frames run out or the run ends, whichever comes first.
// A replay of another version of the game is not played.
Result play(const Replay& r, const std::string& resourceDir);

}  // namespace replay
