#pragma once
// A run as its inputs: the board, the seed, the upgrades in force, the game's
// version, the frame time and the frame of every tap and pause. Played on a
// fresh game (replay/player.h), the same inputs give the same run. The file
// format is described in docs/replay.md; reading it checks every field.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace replay {

inline constexpr const char* kFormatName = "clockhop-replay";
inline constexpr int kFormatVersion = 1;
// What a reader accepts at most.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
inline constexpr int kMaxFrames = 216000;  // an hour at 60 frames a second
inline constexpr std::size_t kMaxTaps = 20000;
inline constexpr std::size_t kMaxPauses = 500;
inline constexpr int kMaxUpgrade = 4;  // the top level of every upgrade
inline constexpr int kLevelCount = 150;
// Frame times a replay may be played at, in seconds.
inline constexpr double kMinFrameTime = 1.0 / 1000.0;
inline constexpr double kMaxFrameTime = 1.0 / 10.0;

// The version of the game this build is ("0.1.0"): a replay plays only on the version that made it.
std::string gameVersion();

// A campaign level (1..150) or survival; named "level-N" or "survival".
struct Board {
    bool survival = false;
    int level = 1;  // when not survival

    static Board campaign(int n) { return {false, n}; }
    static Board endless() { return {true, 0}; }
    // nullopt for anything but "survival" or "level-N" with N from 1 to 150 (no sign, no leading zero).
    static std::optional<Board> parse(std::string_view name);
    std::string name() const;
    bool operator==(const Board& o) const { return survival == o.survival && (survival || level == o.level); }
};

// The upgrade levels in force, each 0..4 (the settings keys nb, time, bullSpeed, bubbleScale, arrowSpeed).
struct Upgrades {
    int shots = 0;       // extra shots
    int time = 0;        // more time
    int shotSpeed = 0;   // shot speed
    int bubbleSize = 0;  // bigger bubbles
    int handSpeed = 0;   // slower hands
    bool operator==(const Upgrades&) const = default;
};

// The pause key pressed on frame `at`, and again on frame `until` to play on.
struct Pause {
    int at = 0;
    int until = 0;
    bool operator==(const Pause&) const = default;
};

struct Replay {
    std::string game = gameVersion();  // the version that recorded it
    Board board;
    std::uint32_t seed = 0;
    float frameTime = 1.0f / 60.0f;
    Upgrades upgrades;
    int frames = 0;             // frames the run lasted, from the board's start to its end
    std::vector<int> taps;      // frames with a tap, increasing, each below `frames`
    std::vector<Pause> pauses;  // in order, none overlapping, each below `frames`
};

// The replay as the file's JSON object, and back. fromJson checks every field
// and refuses anything else; *error says which field and why.
nlohmann::json toJson(const Replay& r);
std::optional<Replay> fromJson(const nlohmann::json& j, std::string* error);

// The file's text, and back (bounded in size and nesting before it is parsed).
std::string toText(const Replay& r);
std::optional<Replay> parse(std::string_view text, std::string* error);
// Deeper nesting than this in a JSON text is refused before it is parsed.
bool nestedDeeperThan(std::string_view text, int depth);

std::optional<Replay> readFile(const std::string& path, std::string* error);
// Written whole to a file beside it, then moved into place.
bool writeFile(const std::string& path, const Replay& r, std::string* error);

// Keeps a run's inputs as they happen, frame by frame, and writes the replay
// when the run has ended. Frames are counted from the board's start (0).
class Recorder {
public:
    // The board, seed, frame time and upgrades of the run; taps and pauses start empty.
    explicit Recorder(Replay setup);

    // False with *error when the frame is not after the input before it (or
    // past the limits); nothing is kept then.
    bool tap(int frame, std::string* error = nullptr);
    bool pause(int frame, std::string* error = nullptr);
    bool resume(int frame, std::string* error = nullptr);
    // The run ended after `frames` frames. False when an input lies at or past
    // it, or a pause was never ended.
    bool finish(int frames, std::string* error = nullptr);

    bool finished() const { return finished_; }
    bool paused() const { return paused_; }
    const Replay& replay() const { return replay_; }
    // Only a finished replay is written.
    bool write(const std::string& path, std::string* error) const;

private:
    bool refuse(std::string* error, const std::string& why) const;
    Replay replay_;
    bool paused_ = false;
    bool finished_ = false;
    int lastInput_ = -1;  // the latest frame given to pause or resume
};

}  // namespace replay
