/*
 * Moves replays between memory, JSON text and files, and records new ones from a live run. Reading
 * passes from readFile() to parse() to fromJson(), which check the size, the nesting and then the
 * fields; the first fault ends the reading with one message. Writing goes through toText() into a
 * temporary file that is then renamed. A Recorder takes inputs as they happen under the same order
 * and count limits the reader applies, and writes only after finish() has accepted the run's
 * length.
 */
#include "replay_format/replay.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

namespace replay {

namespace {

using nlohmann::json;

// Returns false so that a caller can report and leave in one statement; a null `error` just drops
// the message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A whole number within [lo, hi]; a number with a fraction ("3.0" included), a string or a bool is not.
bool wholeNumber(const json& v, long long lo, long long hi, long long& out) {
    // The unsigned case is asked first because is_number_integer() is true for unsigned values as
    // well. A value above the long long range is refused here, as the conversion would otherwise
    // make it negative.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        out = v.get<long long>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

// Keeps the first fault only: once `ok` is false, later calls of refuse() leave the message alone.
struct Checker {
    std::string* error;
    bool ok = true;

    bool refuse(const std::string& why) {
        if (ok && error) *error = why;
        ok = false;
        return false;
    }

    // `out` may already hold the value when the range test fails, so use it only after a true
    // result. `where` is put before the key in messages, as in "upgrades/shots".
    bool number(const json& obj, const char* key, long long lo, long long hi, long long& out,
                const std::string& where = "") {
        const std::string name = where + key;
        // This test must come first: the [] operator on a const object needs the key to exist.
        if (!obj.contains(key)) return refuse("\"" + name + "\" is missing");
        if (!wholeNumber(obj[key], lo, hi, out))
            return refuse("\"" + name + "\" must be a whole number from " + std::to_string(lo) + " to " +
                          std::to_string(hi));
        return true;
    }

    // A misspelled or extra field is refused by name instead of being passed over.
    bool onlyKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& where) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return refuse("unknown field \"" + where + it.key() + "\"");
        }
        return true;
    }
};

}  // namespace

std::string gameVersion() { return CLOCKHOP_VERSION; }

// Reads exactly what name() writes, so a board has one spelling: "level-7" gives level 7, while
// "level-07", "level-0" and "level-151" give nothing.
std::optional<Board> Board::parse(std::string_view name) {
    if (name == "survival") return endless();
    constexpr std::string_view prefix = "level-";
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view digits = name.substr(prefix.size());
    // At most three digits are let through, so the number cannot overflow an int.
    if (digits.empty() || digits.size() > 3 || digits.front() == '0') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The end pointer must reach the last character: "level-7a" stops at the "a" and is refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > kLevelCount) return std::nullopt;
    return campaign(n);
}

std::string Board::name() const { return survival ? "survival" : "level-" + std::to_string(level); }

json toJson(const Replay& r) {
    json pauses = json::array();
    // A pause from 120 to 180 becomes the array [120, 180], the form fromJson() expects.
    for (const Pause& p : r.pauses) pauses.push_back({p.at, p.until});
    return json{{"format", kFormatName},
                {"version", kFormatVersion},
                {"game", r.game},
                {"board", r.board.name()},
                {"seed", r.seed},
                {"frameTime", r.frameTime},
                {"upgrades",
                 {{"shots", r.upgrades.shots},
                  {"time", r.upgrades.time},
                  {"shotSpeed", r.upgrades.shotSpeed},
                  {"bubbleSize", r.upgrades.bubbleSize},
                  {"handSpeed", r.upgrades.handSpeed}}},
                {"frames", r.frames},
                {"taps", r.taps},
                {"pauses", pauses}};
}

// Checks and copies one field at a time and gives nothing at the first fault, so a half-filled
// replay never gets out. The order matters for `frames`: the taps and pauses are measured against
// it and have to come later.
std::optional<Replay> fromJson(const json& j, std::string* error) {
    Checker c{error};
    if (!j.is_object()) {
        c.refuse("a replay is a JSON object");
        return std::nullopt;
    }
    if (!c.onlyKeys(
            j, {"format", "version", "game", "board", "seed", "frameTime", "upgrades", "frames", "taps", "pauses"}, ""))
        return std::nullopt;
    // The type is tested before get<std::string>(), which throws on a value that is not a string.
    if (!j.contains("format") || !j["format"].is_string() || j["format"].get<std::string>() != kFormatName) {
        c.refuse(std::string("\"format\" must be \"") + kFormatName + "\"");
        return std::nullopt;
    }
    // Shared by the number checks below; each result is used before the next check overwrites it.
    long long v = 0;
    // The range is wide on purpose of the next test: another version passes here and then gets a
    // message that names it.
    if (!c.number(j, "version", 1, std::numeric_limits<int>::max(), v)) return std::nullopt;
    if (v != kFormatVersion) {
        c.refuse("the replay is of format version " + std::to_string(v) + "; this game reads version " +
                 std::to_string(kFormatVersion));
        return std::nullopt;
    }
    Replay r;
    if (!j.contains("game") || !j["game"].is_string() || j["game"].get<std::string>().empty() ||
        j["game"].get<std::string>().size() > 32) {
        c.refuse("\"game\" must be the game's version, a string of 1 to 32 characters");
        return std::nullopt;
    }
    r.game = j["game"].get<std::string>();
    if (!j.contains("board") || !j["board"].is_string()) {
        c.refuse("\"board\" must be \"level-N\" (N from 1 to 150) or \"survival\"");
        return std::nullopt;
    }
    auto board = Board::parse(j["board"].get<std::string>());
    if (!board) {
        c.refuse("there is no board \"" + j["board"].get<std::string>() +
                 "\" (\"level-N\" with N from 1 to 150, or \"survival\")");
        return std::nullopt;
    }
    r.board = *board;
    // The upper bound is 4294967295, so the cast to 32 bits loses nothing.
    if (!c.number(j, "seed", 0, std::numeric_limits<std::uint32_t>::max(), v)) return std::nullopt;
    r.seed = std::uint32_t(v);
    if (!j.contains("frameTime") || !j["frameTime"].is_number()) {
        c.refuse("\"frameTime\" must be a number of seconds");
        return std::nullopt;
    }
    double dt = j["frameTime"].get<double>();
    // Not-a-number compares false with both limits, so only the isfinite test stops it.
    if (!std::isfinite(dt) || dt < kMinFrameTime || dt > kMaxFrameTime) {
        c.refuse("\"frameTime\" must lie between 0.001 and 0.1 seconds");
        return std::nullopt;
    }
    r.frameTime = float(dt);
    if (!j.contains("upgrades") || !j["upgrades"].is_object()) {
        c.refuse("\"upgrades\" must be an object of five levels");
        return std::nullopt;
    }
    const json& u = j["upgrades"];
    if (!c.onlyKeys(u, {"shots", "time", "shotSpeed", "bubbleSize", "handSpeed"}, "upgrades/")) return std::nullopt;
    // Pairs each JSON name with the field it fills, so that the five levels share one check.
    std::pair<const char*, int*> levels[] = {{"shots", &r.upgrades.shots},
                                             {"time", &r.upgrades.time},
                                             {"shotSpeed", &r.upgrades.shotSpeed},
                                             {"bubbleSize", &r.upgrades.bubbleSize},
                                             {"handSpeed", &r.upgrades.handSpeed}};
    for (auto& [key, out] : levels) {
        if (!c.number(u, key, 0, kMaxUpgrade, v, "upgrades/")) return std::nullopt;
        *out = int(v);
    }
    if (!c.number(j, "frames", 1, kMaxFrames, v)) return std::nullopt;
    r.frames = int(v);

    if (!j.contains("taps") || !j["taps"].is_array()) {
        c.refuse("\"taps\" must be an array of frame numbers");
        return std::nullopt;
    }
    const json& taps = j["taps"];
    // The count is checked before memory is reserved and the entries are walked.
    if (taps.size() > kMaxTaps) {
        c.refuse("the replay holds " + std::to_string(taps.size()) + " taps; at most " + std::to_string(kMaxTaps) +
                 " are read");
        return std::nullopt;
    }
    r.taps.reserve(taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
        long long t = 0;
        const std::string at = "taps/" + std::to_string(i);
        // Frames count from 0: in a replay of 600 frames the last possible tap is on frame 599.
        if (!wholeNumber(taps[i], 0, r.frames - 1, t)) {
            c.refuse("\"" + at + "\" must be a frame from 0 to " + std::to_string(r.frames - 1));
            return std::nullopt;
        }
        // Strictly ascending, so taps on 5 and 5 are refused. play() takes at most one tap a frame
        // and relies on this order.
        if (!r.taps.empty() && t <= r.taps.back()) {
            c.refuse("\"" + at + "\" (" + std::to_string(t) + ") is not after the tap before it (" +
                     std::to_string(r.taps.back()) + ")");
            return std::nullopt;
        }
        r.taps.push_back(int(t));
    }

    if (!j.contains("pauses") || !j["pauses"].is_array()) {
        c.refuse("\"pauses\" must be an array of [pause, resume] frame pairs");
        return std::nullopt;
    }
    const json& pauses = j["pauses"];
    if (pauses.size() > kMaxPauses) {
        c.refuse("the replay holds " + std::to_string(pauses.size()) + " pauses; at most " +
                 std::to_string(kMaxPauses) + " are read");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        const std::string at = "pauses/" + std::to_string(i);
        const json& p = pauses[i];
        long long a = 0, b = 0;
        if (!p.is_array() || p.size() != 2 || !wholeNumber(p[0], 0, r.frames - 1, a) ||
            !wholeNumber(p[1], 0, r.frames - 1, b)) {
            c.refuse("\"" + at + "\" must be a pair of frames [pause, resume] from 0 to " +
                     std::to_string(r.frames - 1));
            return std::nullopt;
        }
        // After [10, 20] a pause [20, 30] is refused, because 20 is not past the earlier resume;
        // [21, 30] is taken. The pause key can thus be pressed no more than once on a frame.
        if (b <= a || (!r.pauses.empty() && a <= r.pauses.back().until)) {
            c.refuse("\"" + at + "\" must resume after it pauses, and pause after the pause before it has ended");
            return std::nullopt;
        }
        r.pauses.push_back({int(a), int(b)});
    }
    return r;
}

// Counts open brackets in the raw text without building anything, which lets parse() refuse deep
// nesting before the JSON parser sees it. Whether the brackets match is left to that parser.
bool nestedDeeperThan(std::string_view text, int depth) {
    int level = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        // Brackets inside a string do not count. A backslash shields the next character, so an
        // escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++level > depth) return true;
        } else if (ch == ']' || ch == '}') {
            --level;
        }
    }
    return false;
}

std::string toText(const Replay& r) { return toJson(r).dump() + "\n"; }

// The checks run from cheap to costly: length, nesting, JSON syntax, then the fields.
std::optional<Replay> parse(std::string_view text, std::string* error) {
    if (text.size() > kMaxFileBytes) {
        fail(error, "the replay is " + std::to_string(text.size()) + " bytes; at most " +
                        std::to_string(kMaxFileBytes) + " are read");
        return std::nullopt;
    }
    // A valid replay goes three deep: the object, its pause list and one pair.
    if (nestedDeeperThan(text, 4)) {
        fail(error, "the replay is nested deeper than its format ever is");
        return std::nullopt;
    }
    // Exceptions are off, so bad syntax shows up as a discarded value.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        fail(error, "the replay is not JSON");
        return std::nullopt;
    }
    return fromJson(j, error);
}

// Each failure, including those from parse(), is reported with the path in front.
std::optional<Replay> readFile(const std::string& path, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<Replay> {
        fail(error, "cannot read the replay " + path + ": " + why);
        return std::nullopt;
    };
    std::error_code ec;
    // On some systems a folder can be opened like a file and fails only when read. If the test
    // itself fails it gives false, and fopen() below then supplies the reason.
    if (std::filesystem::is_directory(path, ec)) return refuse("it is a folder");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return refuse(std::strerror(errno));
    std::string text;
    char buf[8192];
    bool tooLarge = false;
    // The limit is tested after each block, so no more than one block beyond it is ever held in
    // memory.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        text.append(buf, n);
        if (text.size() > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
    }
    // The error flag has to be read before fclose(), after which the stream is gone.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return refuse("it cannot be read to the end");
    if (tooLarge) return refuse("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::string why;
    auto r = parse(text, &why);
    if (!r) return refuse(why);
    return r;
}

// The text goes to a file beside the target first, so a replay already at `path` stays whole if
// the writing breaks off.
bool writeFile(const std::string& path, const Replay& r, std::string* error) {
    const std::string tmp = path + ".tmp";
    const std::string text = toText(r);
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail(error, "cannot write the replay " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here even
    // after a complete fwrite(). The file is closed after a short write too.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tmp, ec);
        return fail(error, "cannot write the replay " + path + ": the disk took only part of it");
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return fail(error, "cannot write the replay " + path + ": " + ec.message());
    }
    return true;
}

// ---- Recorder ----

Recorder::Recorder(Replay setup) : replay_(std::move(setup)) {
    // Only the board, seed, frame time, upgrades and game version of the setup count; its inputs
    // and length start afresh.
    replay_.taps.clear();
    replay_.pauses.clear();
    replay_.frames = 0;
}

bool Recorder::refuse(std::string* error, const std::string& why) const { return fail(error, why); }

// A tap is compared with earlier taps only and leaves lastInput_ alone, so it may share a frame
// with a pause or a resume. A refused tap changes nothing, and recording can go on.
bool Recorder::tap(int frame, std::string* error) {
    if (finished_) return refuse(error, "the run has ended");
    // The longest run has kMaxFrames frames, so its last frame is kMaxFrames - 1.
    if (frame < 0 || frame >= kMaxFrames)
        return refuse(error, "a tap on frame " + std::to_string(frame) + " is out of the replay's range");
    if (!replay_.taps.empty() && frame <= replay_.taps.back())
        return refuse(error, "a tap on frame " + std::to_string(frame) + " is not after the last one (" +
                                 std::to_string(replay_.taps.back()) + ")");
    if (replay_.taps.size() >= kMaxTaps)
        return refuse(error, "a replay keeps at most " + std::to_string(kMaxTaps) + " taps");
    replay_.taps.push_back(frame);
    return true;
}

// Opens a pair that resume() closes. lastInput_ holds the frame of the latest pause or resume, and
// a new one must lie after it.
bool Recorder::pause(int frame, std::string* error) {
    if (finished_) return refuse(error, "the run has ended");
    if (paused_) return refuse(error, "the run is paused already");
    if (frame <= lastInput_ || frame >= kMaxFrames)
        return refuse(error, "a pause on frame " + std::to_string(frame) + " is not after the last resume");
    if (replay_.pauses.size() >= kMaxPauses)
        return refuse(error, "a replay keeps at most " + std::to_string(kMaxPauses) + " pauses");
    // The second number is a placeholder until resume(). The reader would refuse such a pair,
    // which is why finish() does not accept a paused run.
    replay_.pauses.push_back({frame, frame});
    paused_ = true;
    lastInput_ = frame;
    return true;
}

// Fills in the open pair: pause(120) and then resume(180) leave 120, 180.
bool Recorder::resume(int frame, std::string* error) {
    if (finished_) return refuse(error, "the run has ended");
    if (!paused_) return refuse(error, "the run is not paused");
    if (frame <= lastInput_ || frame >= kMaxFrames)
        return refuse(error, "a resume on frame " + std::to_string(frame) + " is not after its pause");
    replay_.pauses.back().until = frame;
    paused_ = false;
    lastInput_ = frame;
    return true;
}

// `frames` is a count, not a frame number: with 600, an input on frame 599 is accepted and one on
// 600 refused, the same bound the reader sets. Success closes the recorder to further input.
bool Recorder::finish(int frames, std::string* error) {
    if (finished_) return refuse(error, "the run has ended already");
    if (paused_) return refuse(error, "the run ended while paused: it was left, not played to its end");
    if (frames < 1 || frames > kMaxFrames)
        return refuse(error, "a run of " + std::to_string(frames) + " frames is out of the replay's range");
    if ((!replay_.taps.empty() && replay_.taps.back() >= frames) || lastInput_ >= frames)
        return refuse(error, "an input lies at or after the run's end");
    replay_.frames = frames;
    finished_ = true;
    return true;
}

bool Recorder::write(const std::string& path, std::string* error) const {
    // Before finish() the length is still 0 and a pause may be open, and fromJson() would refuse
    // either.
    if (!finished_) return fail(error, "the run has not ended: there is no replay to write yet");
    return writeFile(path, replay_, error);
}

}  // namespace replay
