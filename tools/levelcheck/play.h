#pragma once
// The level checker's players: the real scene, headless, one level and one
// seed at a time, played by the level bot. "Perfect" taps the first frame a
// shot would reach a clock; "Person" is not ready until a reaction time after
// each landing, and now and then taps late, letting the chance go when the
// hand has moved on by then. Both ask the bot's perfectWouldFire (scene/level_bot.h).
#include <string>
#include <vector>

class Game;

namespace levelcheck {

enum class Player { Perfect, Person };

struct PlayOptions {
    std::string resourceDir;  // holds data/ (and art/ for screenshots)
    // Frame time. At 30 frames a second the clock modifiers step on every
    // frame, as they do every second frame at 60: the same fades and pulses
    // for half the frames.
    float dt = 1.0f / 30.0f;
    double giveUpAfter = 90;  // game seconds a run may take at most
    float reaction = 0.25f;   // Person: seconds after a landing before the next tap
    float lateChance = 0.2f;  // Person: chance that a tap comes late
    float lateBy = 0.2f;      // Person: how late (seconds, the most)
};

struct RunResult {
    int level = 0;
    unsigned seed = 0;
    Player player = Player::Perfect;
    bool won = false;
    double seconds = 0;  // game time from the start of the level to the win (or the end)
    int shotsLost = 0;
    std::vector<int> unreached;  // clocks (child index) still standing when the run ended
    std::string error;           // set when the level could not even be started
};

// Plays one run on a game of its own.
RunResult playLevel(int level, unsigned seed, Player player, const PlayOptions& options);

// Plays every (level, seed, player), `parallel` games at once on threads of
// this process, and gives the results in the order asked.
struct Job {
    int level;
    unsigned seed;
    Player player;
    double giveUpAfter = 0;  // when above 0, in place of the options' own
};
std::vector<RunResult> playAll(const std::vector<Job>& jobs, const PlayOptions& options, int parallel);

}  // namespace levelcheck
