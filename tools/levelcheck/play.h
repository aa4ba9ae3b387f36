#pragma once
// The level checker's players: the real scene, headless, one level and one
// seed at a time, played by the level bot. "Perfect" taps the first frame a
// shot would reach a clock past every hazard (the bot's perfectWouldFire, scene/level_bot.h). "Person"
// looks for a moment after each landing (its reaction time), then aims: it
// taps when it judges the hand will stand on a clock's centre with the way
// clear, and its tap comes early or late by a timing error, so that now and
// then it misses a small far clock or meets a blade or a beam.
#include <string>
#include <vector>

namespace clockhop {
class Game;
}  // namespace clockhop

namespace levelcheck {

enum class Player { Perfect, Person };

struct PlayOptions {
    std::string resourceDir;  // holds data/ (and art/ for screenshots)
    // Frame time. At 30 frames a second the clock modifiers step on every
    // frame, as they do every second frame at 60: the same fades and pulses
    // for half the frames.
    float dt = 1.0f / 30.0f;
    double giveUpAfter = 90;  // game seconds a run may take at most
    // Shots a run has (the "nb" upgrade + 1): a lost shot is counted and play goes on.
    int shots = 5;
    // Person: seconds after a landing before it looks for the next shot, drawn
    // from a normal distribution and kept within [reactionLeast, reactionMost].
    float reactionMean = 0.30f, reactionSpread = 0.06f, reactionLeast = 0.15f, reactionMost = 0.6f;
    // Person: how far ahead it plans a tap, and its timing error, normal with
    // mean 0 and this spread, kept within timingMost either way.
    float planAhead = 0.15f;
    float timingSpread = 0.045f, timingMost = 0.15f;
    // Person: the way must look clear this long either side of the planned tap.
    float hazardMargin = 0.06f;
};

struct RunResult {
    int level = 0;
    unsigned seed = 0;
    Player player = Player::Perfect;
    bool won = false;
    double seconds = 0;  // game time from the start of the level to the win (or the end)
    int shotsLost = 0;
    int shots = 0;               // shots that reached a clock
    int timedShots = 0;          // of them, shots that crossed a moving hazard's sweep
    std::vector<int> unreached;  // clocks (child index) still standing when the run ended
    std::string error;           // set when the level could not even be started
    bool counted = true;         // one of the seeds asked for
    bool forCurve = false;       // one of the curve's own seeds
};

// How often a shot between two clocks of the level gets past its moving
// hazards: for each pair (child indices), the share of fire times over the
// hazards' cycle at which the shot passes. Plays no run; builds the level.
struct PairWindow {
    int from = 0, to = 0;
    float window = 0;
};
std::vector<PairWindow> measureWindows(int level, const std::vector<std::pair<int, int>>& pairs,
                                       const PlayOptions& options, std::string* error);

// Plays one run on a game of its own.
RunResult playLevel(int level, unsigned seed, Player player, const PlayOptions& options);

// Plays every (level, seed, player), `parallel` games at once on threads of
// this process, and gives the results in the order asked.
struct Job {
    int level;
    unsigned seed;
    Player player;
    double giveUpAfter = 0;  // when above 0, in place of the options' own
    bool counted = true;
    bool forCurve = false;
};
std::vector<RunResult> playAll(const std::vector<Job>& jobs, const PlayOptions& options, int parallel);

}  // namespace levelcheck
