#pragma once
// Runs recorded live for the tests: the level checker's perfect player (as the
// scenario script's `autoplay perfect` taps) plays a board, and a recorder
// keeps its taps.
#include <string>

#include "replay/player.h"
#include "replay_format/replay.h"

namespace replaytest {

struct Recorded {
    replay::Replay replay;
    replay::Outcome outcome = replay::Outcome::Unfinished;
    int score = 0;
    std::string hash;
    std::string error;
};

// A level played by the perfect player to its end (or `limit` frames).
// With pauseAt above 0, the pause key is pressed on that frame and again pauseFor frames later.
Recorded recordLevel(int level, unsigned seed, int pauseAt = 0, int pauseFor = 0, int limit = 20000);
// A survival game: the level bot taps whenever a shot would reach a clock until `hits` clocks are
// reached, then fires off into nothing; the run ends with that miss.
Recorded recordSurvival(unsigned seed, int hits);

}  // namespace replaytest
