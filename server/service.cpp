/*
 * Answers the API's requests from plain strings: each body or query is checked, the store is
 * asked, and the result goes back as a status with JSON text. A submitted run passes the checks of
 * its shape, board, version and length first, then the player's secret and the rate limit, and
 * only then is it played; the store receives the score the simulation gave. Refusals are returned
 * as values, while exceptions from the store or from OpenSSL failures pass through to the caller.
 * Threads share the count of running verifiers, kept under a mutex.
 */
#include "server/service.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

#include "replay/player.h"
#include "replay_format/replay.h"
#include "services/player_names.h"

using namespace clockhop;

namespace server {

namespace {

using nlohmann::json;

constexpr int kApiVersion = 1;
// Both ends are allowed, counted in bytes. They are checked at registration only; a submission
// just compares hashes.
constexpr std::size_t kMinSecret = 32, kMaxSecret = 128;

Answer ok(int status, const json& j) { return {status, j.dump()}; }

// Plain ASCII ranges, so the locale has no say and bytes above 127 are refused.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The request's JSON object, or a refusal.
bool parseObject(const std::string& body, std::size_t maxBody, json& out, Answer& refused) {
    if (body.size() > maxBody) {
        refused = refusal(413, "body-too-large",
                          "the request body is " + std::to_string(body.size()) + " bytes; at most " +
                              std::to_string(maxBody) + " are read");
        return false;
    }
    // Looks at the raw text, so deep nesting is refused before the parser builds a tree from it.
    if (replay::nestedDeeperThan(body, 6)) {
        refused = refusal(400, "malformed-json", "the request body is nested deeper than any request of this API");
        return false;
    }
    // With exceptions off, bad JSON comes back as a discarded value, tested next.
    out = json::parse(body, nullptr, false);
    if (out.is_discarded()) {
        refused = refusal(400, "malformed-json", "the request body is not JSON");
        return false;
    }
    // A list or a bare number is valid JSON too, but the field checks that follow need an object.
    if (!out.is_object()) {
        refused = refusal(400, "wrong-type", "the request body must be a JSON object");
        return false;
    }
    return true;
}

// Refuses any field but these.
bool onlyFields(const json& j, std::initializer_list<const char*> names, Answer& refused) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* n : names) known = known || it.key() == n;
        if (!known) {
            refused = refusal(400, "unknown-field", "unknown field \"" + it.key() + "\"");
            return false;
        }
    }
    return true;
}

// contains() has to come first: reading a missing key of a const json object with [] is undefined
// behaviour.
bool stringField(const json& j, const char* name, std::string& out, Answer& refused) {
    if (!j.contains(name) || !j[name].is_string()) {
        refused = refusal(400, "wrong-type", std::string("\"") + name + "\" must be a string");
        return false;
    }
    out = j[name].get<std::string>();
    return true;
}

// A whole number of the query ("top=10"); false when it is not one or out of [lo, hi].
bool queryNumber(const std::map<std::string, std::string>& q, const char* name, int lo, int hi, int& out,
                 Answer& refused) {
    // An absent parameter counts as success and leaves `out` as the caller set it, which is how
    // board() gets its defaults.
    auto it = q.find(name);
    if (it == q.end()) return true;
    const std::string& s = it->second;
    long v = 0;
    // Six digits at most keep stol from overflowing, and the digit test refuses signs: "-1" fails,
    // "007" is 7.
    bool good = !s.empty() && s.size() <= 6;
    for (char c : s) good = good && c >= '0' && c <= '9';
    if (good) v = std::stol(s);
    if (!good || v < lo || v > hi) {
        refused = refusal(400, "bad-query",
                          std::string("\"") + name + "\" must be a whole number from " + std::to_string(lo) + " to " +
                              std::to_string(hi));
        return false;
    }
    out = int(v);
    return true;
}

json entriesJson(const std::vector<Entry>& entries) {
    // Starts as an array so that no entries give [] and not null.
    json a = json::array();
    for (const Entry& e : entries)
        a.push_back({{"rank", e.rank}, {"player", e.player}, {"name", e.name}, {"score", e.score}});
    return a;
}

}  // namespace

// Holds one of the verifiers while it lives, if one came free in time.
class VerifierSlot {
public:
    // Waits up to verifierWaitMs for the count to drop below the limit; the predicate is tested
    // again on every wake-up. When time runs out the slot exists but is not held, so callers must
    // ask held() before playing anything.
    explicit VerifierSlot(Service& s) : s_(s) {
        std::unique_lock<std::mutex> lock(s_.verifiersLock_);
        held_ = s_.verifierFree_.wait_for(lock, std::chrono::milliseconds(s_.limits_.verifierWaitMs),
                                          [&] { return s_.verifying_ < s_.limits_.verifiers; });
        if (held_) ++s_.verifying_;
    }
    // A slot that was not held took nothing, so it gives nothing back; otherwise the count would
    // fall too low and let too many replays run at once.
    ~VerifierSlot() {
        if (!held_) return;
        {
            std::lock_guard<std::mutex> lock(s_.verifiersLock_);
            --s_.verifying_;
        }
        // One place came free, so one waiter is woken, after the lock is released so that it can
        // take it directly.
        s_.verifierFree_.notify_one();
    }
    VerifierSlot(const VerifierSlot&) = delete;
    VerifierSlot& operator=(const VerifierSlot&) = delete;
    bool held() const { return held_; }

private:
    Service& s_;
    bool held_ = false;
};

Answer refusal(int status, const std::string& code, const std::string& reason) {
    return {status, json{{"error", code}, {"reason", reason}}.dump()};
}

// Gives 64 lowercase hex digits, high half of each byte first: byte 0xA7 becomes "a7". Stored
// secrets are compared in this form, so changing it would shut out the players already registered.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// 16 random bytes become 32 hex digits. When the generator fails it throws, so no id is made from
// unset bytes.
std::string randomId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string nameProblem(const std::string& name) { return clockhop::services::displayNameProblem(name); }

// An empty result means the secret is acceptable; otherwise it is the reason shown to the client.
std::string secretProblem(const std::string& secret) {
    if (secret.size() < kMinSecret || secret.size() > kMaxSecret)
        return "a device secret has " + std::to_string(kMinSecret) + " to " + std::to_string(kMaxSecret) +
               " characters";
    for (char c : secret)
        if (!isAlnum(c) && c != '-' && c != '_') return "a device secret is made of A-Z, a-z, 0-9, '-' and '_'";
    return {};
}

// Without a clock passed in, time is the system clock in milliseconds since the epoch. The same
// unit is assumed by the 60000 in submitRun().
Service::Service(Store& store, std::string resourceDir, Limits limits, std::function<long long()> now)
    : store_(store), resourceDir_(std::move(resourceDir)), limits_(limits), now_(std::move(now)) {
    if (!now_)
        now_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
}

Answer Service::info() const {
    return ok(200, {{"service", "clockhop-server"},
                    {"api", kApiVersion},
                    {"game", replay::gameVersion()},
                    {"replayFormat", replay::kFormatVersion},
                    {"limits",
                     {{"maxBody", limits_.maxBody},
                      {"maxFrames", limits_.maxFrames},
                      {"runsPerMinute", limits_.runsPerMinute},
                      {"maxTop", limits_.maxTop},
                      {"maxAround", limits_.maxAround}}}});
}

// The client chooses the secret and gets back only the new id and the name; the store is handed
// the secret's hash. Whether a name is taken is learned from the insert itself, with no lookup
// before it.
Answer Service::registerPlayer(const std::string& body) {
    json j;
    Answer refused;
    std::string name, secret;
    if (!parseObject(body, limits_.maxBody, j, refused) || !onlyFields(j, {"name", "secret"}, refused) ||
        !stringField(j, "name", name, refused) || !stringField(j, "secret", secret, refused))
        return refused;
    if (std::string why = nameProblem(name); !why.empty()) return refusal(422, "bad-name", why);
    if (std::string why = secretProblem(secret); !why.empty()) return refusal(422, "bad-secret", why);
    Player p{randomId(), name, sha256Hex(secret)};
    if (!store_.addPlayer(p, now_())) return refusal(409, "name-taken", "the name \"" + name + "\" is taken");
    return ok(201, {{"player", p.id}, {"name", p.name}});
}

Answer Service::submitRun(const std::string& body) {
    json j;
    Answer refused;
    std::string id, secret, boardName;
    if (!parseObject(body, limits_.maxBody, j, refused) ||
        !onlyFields(j, {"player", "secret", "board", "score", "replay"}, refused) ||
        !stringField(j, "player", id, refused) || !stringField(j, "secret", secret, refused) ||
        !stringField(j, "board", boardName, refused))
        return refused;
    // The parser stores non-negative whole numbers as unsigned, so the upper bound is tested
    // there, before the conversion to long long: 2147483648 is refused. 10.0 is a floating-point
    // number and is refused too. A negative score passes here and must still match the played one.
    if (!j.contains("score") || !(j["score"].is_number_integer() || j["score"].is_number_unsigned()) ||
        (j["score"].is_number_unsigned() &&
         j["score"].get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())))
        return refusal(400, "wrong-type", "\"score\" must be a whole number");
    const long long claimed = j["score"].get<long long>();
    if (!j.contains("replay") || !j["replay"].is_object())
        return refusal(400, "wrong-type", "\"replay\" must be a replay object (docs/replay.md)");
    auto board = replay::Board::parse(boardName);
    if (!board) return refusal(404, "unknown-board", "there is no board \"" + boardName + "\"");
    std::string why;
    auto run = replay::fromJson(j["replay"], &why);
    if (!run) return refusal(400, "bad-replay", "the replay: " + why);
    // The versions must be equal, since the replay is judged by what this server's simulation
    // makes of it.
    if (run->game != replay::gameVersion())
        return refusal(422, "game-version",
                       "the replay was recorded by version " + run->game +
                           " of the game; this server verifies version " + replay::gameVersion());
    // The board is named both in the request and inside the replay; they must agree, or a run
    // could be ranked on a board it was not played on.
    if (!(run->board == *board))
        return refusal(422, "board-mismatch", "the replay is of " + run->board.name() + ", not " + boardName);
    // Tested before a verifier is taken, as the frame count bounds how long the playing can last.
    if (run->frames > limits_.maxFrames)
        return refusal(413, "replay-too-long",
                       "the replay lasts " + std::to_string(run->frames) + " frames; this server verifies at most " +
                           std::to_string(limits_.maxFrames));

    auto player = store_.player(id);
    if (!player) return refusal(404, "unknown-player", "there is no player \"" + id + "\"");
    const std::string given = sha256Hex(secret);
    // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from
    // both. Its running time does not depend on where they differ.
    if (given.size() != player->secretSha256.size() ||
        CRYPTO_memcmp(given.data(), player->secretSha256.data(), given.size()) != 0)
        return refusal(403, "wrong-secret", "the device secret is not this player's");

    const long long now = now_();
    // Counted only after the secret matched, so requests with a wrong one do not use up the
    // player's allowance. The attempt counts even if the replay is refused later. With a limit of
    // 10, the eleventh within 60 seconds gets 11 and is refused.
    const int recent = store_.countAttempt(id, boardName, now, now - 60000);
    if (recent > limits_.runsPerMinute)
        return refusal(
            429, "too-many-runs",
            "a player may submit " + std::to_string(limits_.runsPerMinute) + " runs a minute; wait a moment");

    // Held until the method returns, through the playing and the saving of the run.
    VerifierSlot slot(*this);
    if (!slot.held()) return refusal(429, "busy", "every verifier is busy; try again in a moment");
    const replay::Result played = replay::play(*run, resourceDir_);
    if (!played.ok) return refusal(422, "unplayable", played.error);
    if (played.outcome == replay::Outcome::Unfinished)
        return refusal(422, "unfinished",
                       "the run had not ended after the replay's " + std::to_string(run->frames) + " frames");
    // A replay must stop on the frame where the run ends: if play ends on frame 900 and the replay
    // lists 1000, it is refused.
    if (played.frames != run->frames)
        return refusal(422, "ends-early",
                       "the run ended on frame " + std::to_string(played.frames) + "; the replay goes on to " +
                           std::to_string(run->frames));
    // On a survival board a lost run still has a score to rank; on the others only a won one does.
    if (!board->survival && played.outcome != replay::Outcome::Won)
        return refusal(422, "not-won", "the replay loses " + boardName + ": a lost level has no score to rank");
    if (played.score != claimed)
        return refusal(422, "score-mismatch",
                       "the replay scores " + std::to_string(played.score) + ", not " + std::to_string(claimed));

    // Score, frames and hash come from the playing, not from the request, and the replay is
    // written again from its parsed form. `now` is the time the attempt was counted, not the time
    // the playing ended.
    VerifiedRun v{id, boardName, played.score, played.frames, played.hash, replay::toJson(*run).dump(), now};
    const Placing placed = store_.addRun(v);
    // "score" is this run's, while "best" and "rank" describe the player's best on the board,
    // which may be an older run.
    return ok(201, {{"run", placed.run},
                    {"board", boardName},
                    {"score", played.score},
                    {"best", placed.best},
                    {"rank", placed.rank},
                    {"hash", played.hash}});
}

Answer Service::board(const std::string& name, const std::map<std::string, std::string>& query) {
    auto board = replay::Board::parse(name);
    if (!board) return refusal(404, "unknown-board", "there is no board \"" + name + "\"");
    for (const auto& [key, value] : query)
        if (key != "top" && key != "around" && key != "n")
            return refusal(400, "bad-query", "unknown query parameter \"" + key + "\"");
    // Used when the query leaves them out. "n" is checked even without "around", though it matters
    // only there.
    int top = 10, n = 5;
    Answer refused;
    if (!queryNumber(query, "top", 0, limits_.maxTop, top, refused) ||
        !queryNumber(query, "n", 0, limits_.maxAround, n, refused))
        return refused;
    json out{{"board", name}, {"entries", store_.entries(name)}, {"top", entriesJson(store_.top(name, top))}};
    if (auto it = query.find("around"); it != query.end()) {
        if (it->second.empty() || it->second.size() > 64)
            return refusal(400, "bad-query", "\"around\" must be a player id");
        // Up to n entries on each side plus the player: the default of 5 gives at most 11.
        auto around = store_.around(name, it->second, n);
        out["around"] = entriesJson(around);
        // Stays null when the player has no entry on this board, so "rank" is present whenever
        // "around" was asked for.
        json rank = nullptr;
        for (const Entry& e : around)
            if (e.player == it->second) rank = e.rank;
        out["rank"] = rank;
    }
    return ok(200, out);
}

}  // namespace server
