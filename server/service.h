#pragma once
// The leaderboard service as requests and answers, apart from HTTP: register a
// player, submit a run (played again here before it is ranked), read a board.
// Every answer is a status and a JSON body; every refusal is a 4xx with
// {"error": CODE, "reason": TEXT}. docs/server-api.md describes the API.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "server/store.h"

namespace server {

struct Limits {
    std::size_t maxBody = 256 * 1024;  // bytes of a request body
    int maxFrames = 216000;            // frames of a replay (an hour at 60 a second)
    int runsPerMinute = 10;            // submissions of one player, refused ones included
    int verifiers = 4;                 // replays played at once
    int verifierWaitMs = 2000;         // how long a submission waits for a free verifier before a 429
    int maxTop = 100;                  // entries of a board one read gives at most
    int maxAround = 25;                // entries either side of a player
};

struct Answer {
    int status = 200;
    std::string body;  // JSON
};

// {"error": code, "reason": reason}
Answer refusal(int status, const std::string& code, const std::string& reason);

class Service {
public:
    // resourceDir holds the game's data/ that replays are played with; now() gives milliseconds.
    Service(Store& store, std::string resourceDir, Limits limits, std::function<long long()> now = {});

    Answer info() const;
    Answer registerPlayer(const std::string& body);
    Answer submitRun(const std::string& body);
    // query: "top" (entries from the first), "around" (a player id), "n" (entries either side).
    Answer board(const std::string& board, const std::map<std::string, std::string>& query);

    const Limits& limits() const { return limits_; }

private:
    friend class VerifierSlot;
    Store& store_;
    std::string resourceDir_;
    Limits limits_;
    std::function<long long()> now_;
    std::mutex verifiersLock_;
    std::condition_variable verifierFree_;
    int verifying_ = 0;
};

// SHA-256 of text as 64 hex digits.
std::string sha256Hex(const std::string& text);
// 16 random bytes as 32 hex digits (a player id).
std::string randomId();
// Why a display name cannot be used, or empty when it can.
std::string nameProblem(const std::string& name);
// Why a device secret cannot be used, or empty when it can.
std::string secretProblem(const std::string& secret);

}  // namespace server
