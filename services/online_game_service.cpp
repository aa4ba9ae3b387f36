/*
 * Sends runs to a shared board server and reads its boards, while the local service handles the
 * calls forwarded to it. Runs wait in a queue stored in the settings, and one request is out at a
 * time, recorded in busy_ and sent_. The transport's callback leaves its answer in a locked inbox;
 * pump() or close() takes it out, passes it to the handler for busy_, and next() picks the
 * following request. Callers hear back through due_, which pump() delivers in a later frame.
 */
#include "services/online_game_service.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "services/local_game_service.h"

namespace clockhop {

namespace services {

namespace {

using nlohmann::json;

constexpr int kLevels = 150;

// Plain ASCII ranges, so the result does not depend on the locale.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// "survival" or "level-N", N from 1 to 150 written plainly.
bool isBoard(const std::string& b) {
    if (b == "survival") return true;
    // The prefix has six characters, so a length of 7 to 9 leaves one to three digits and n cannot
    // overflow. "level-7" passes; "level-07" and "level-151" do not.
    if (b.rfind("level-", 0) != 0 || b.size() < 7 || b.size() > 9 || b[6] == '0') return false;
    int n = 0;
    for (std::size_t i = 6; i < b.size(); ++i) {
        if (b[i] < '0' || b[i] > '9') return false;
        n = n * 10 + (b[i] - '0');
    }
    return n >= 1 && n <= kLevels;
}

bool isPlayerId(const std::string& id) {
    // Together with the lowercase hex digits below, this lets next() put an id into a query string
    // without escaping.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Bytes from the system's strong random source.
bool randomBytes(unsigned char* out, std::size_t n) { return n <= 256 && getentropy(out, n) == 0; }

// Collects bits in v and emits a character for each six. 32 bytes are 256 bits: 42 full characters
// and 4 bits over, which the last step pads with zeros to a 43rd. No '=' is added. Old high bits
// may fall off v because only its low bits are read.
std::string base64url(const unsigned char* b, std::size_t n) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        v = (v << 8) | b[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += abc[(v >> bits) & 63];
        }
    }
    if (bits > 0) out += abc[(v << (6 - bits)) & 63];
    return out;
}

// The reason of a refusal ({"error", "reason"}), or the status when the body has none.
std::string reasonOf(const HttpAnswer& a) {
    // A body that is not JSON parses to a discarded value, which is no object, so the status is
    // reported instead.
    json j = json::parse(a.body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) {
        std::string out = j["error"].get<std::string>();
        if (j.contains("reason") && j["reason"].is_string()) out += ": " + j["reason"].get<std::string>();
        return out;
    }
    return "status " + std::to_string(a.status);
}

// The bare code, for comparing in the handlers; empty when the body has none.
std::string errorOf(const HttpAnswer& a) {
    json j = json::parse(a.body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    return {};
}

// Status 0 means that no answer came, and 429 is HTTP's "too many requests". onRun() does not use
// this test, since there a 429 counts as a try.
bool transient(const HttpAnswer& a) { return a.status == 0 || a.status >= 500 || a.status == 429; }

std::string why(const HttpAnswer& a) {
    if (a.status == 0) return a.error.empty() ? "no answer" : a.error;
    return reasonOf(a);
}

double realSeconds() {
    // A steady clock keeps the retry pauses independent of changes to the system time.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<std::string> serverAddress(const std::string& text, std::string* why) {
    auto fail = [&](const std::string& m) -> std::optional<std::string> {
        if (why) *why = m;
        return std::nullopt;
    };
    std::string s = text;
    while (!s.empty() && s.back() == '/') s.pop_back();
    std::size_t host = 0;
    // The comparison is exact, so a scheme in capital letters is refused.
    if (s.rfind("http://", 0) == 0)
        host = 7;
    else if (s.rfind("https://", 0) == 0)
        host = 8;
    else
        return fail("a server address begins with http:// or https://");
    if (s.size() == host || s[host] == '/' || s[host] == ':') return fail("a server address names a host");
    if (s.size() > 512) return fail("a server address has at most 512 characters");
    // Control characters and bytes outside ASCII are refused as well, whether char is signed or
    // not.
    for (char c : s)
        if (c <= ' ' || c == '?' || c == '#' || c == '\\' || c == '"' || static_cast<unsigned char>(c) >= 127)
            return fail("a server address holds no spaces, '?', '#' or quotes");
    return s;
}

OnlineGameService::OnlineGameService(eng::World& world, eng::SettingsStore& settings, LocalGameService& local,
                                     HttpTransport& transport, std::string server, std::function<double()> seconds)
    : world_(&world),
      settings_(&settings),
      local_(&local),
      transport_(&transport),
      server_(std::move(server)),
      seconds_(seconds ? std::move(seconds) : realSeconds),
      inbox_(std::make_shared<Inbox>()) {
    // Restores what earlier starts left in the settings. It runs in the constructor body because
    // it needs settings_ and world_ set.
    loadQueue();
    loadBest();
}

// Sends nothing more; the queue was saved whenever it changed. A transport callback that comes
// later finds its weak inbox expired.
OnlineGameService::~OnlineGameService() { closed_ = true; }

// ---- the game service, forwarded -------------------------------------------------

bool OnlineGameService::activate() { return local_->activate(); }
bool OnlineGameService::signIn(Done done) { return local_->signIn(std::move(done)); }
bool OnlineGameService::reportProgress(const std::string& id, double percent, Done done) {
    return local_->reportProgress(id, percent, std::move(done));
}
bool OnlineGameService::reportScore(const std::string& id, long long score, Done done) {
    return local_->reportScore(id, score, std::move(done));
}
bool OnlineGameService::showAchievements() { return local_->showAchievements(); }

bool OnlineGameService::showLeaderboards() {
    // The local screen comes first: if the local service is unreachable, no shared boards are
    // asked for either.
    if (!local_->showLeaderboards()) return false;
    if (closed_) return true;
    // A second press while a reading is under way joins it instead of starting over.
    if (!boardsWanted_) {
        boardsWanted_ = true;
        std::string level = settings_->getString(online_keys::levelBoard);
        // Without a usable stored board the first level is shown. "survival" is replaced too,
        // since it is read in any case.
        if (!isBoard(level) || level == "survival") level = "level-1";
        boardsToRead_ = {level, "survival"};
        reading_ = {};
    }
    // The player asks now: no waiting out the pause between retries.
    retryAt_ = 0;
    return true;
}

// ---- runs ------------------------------------------------------------------------

bool OnlineGameService::reportRun(const std::string& board, long long score, const std::string& replayText, Done done) {
    // Here done is not called. Past this point the result is true and the outcome goes to done.
    if (closed_) return false;
    auto refuse = [&](const std::string& line) {
        world_->log().warn("online: " + line + "; the run is not sent");
        // This moves done away, so each use of refuse must return straight after it.
        later(std::move(done), false);
        return true;
    };
    if (!isBoard(board)) return refuse("there is no board \"" + board + "\"");
    // The leaderboards show the board of the level played last, won or not.
    if (board != "survival") settings_->setString(online_keys::levelBoard, board);
    if (score < 0 || (board != "survival" && score == 0)) {
        // A lost level has no score to rank.
        later(std::move(done), false);
        return true;
    }
    if (replayText.size() > kMaxReplayBytes) return refuse("the replay of " + board + " is too long to send");
    json replay = json::parse(replayText, nullptr, false);
    // The version in "game" is needed later by sendable(), and the board inside the replay must be
    // the one reported.
    if (!replay.is_object() || !replay.contains("game") || !replay["game"].is_string() || !replay.contains("board") ||
        replay["board"] != board)
        return refuse("the replay given for " + board + " is not a replay of it");
    // knownBest() counts waiting runs too. With 900 ranked and 950 in the queue, a report of 940
    // is answered ok and not queued, while 951 goes on.
    if (auto known = knownBest(board); known && score <= *known) {
        // The board already has this player's run of this score or better.
        later(std::move(done), true);
        return true;
    }
    // A better run of the board replaces the one that waited.
    for (std::size_t i = queue_.size(); i-- > 0;)
        if (queue_[i].run.board == board) {
            // The replaced run is answered ok, as the better one stands in for it. If it is the
            // one in flight, onRun() will no longer find its id and copes with that. Walking
            // backwards keeps the remaining indices valid after an erase.
            later(std::move(queue_[i].done), true);
            queue_.erase(queue_.begin() + std::ptrdiff_t(i));
        }
    queue_.push_back({{board, score, replayText, replay["game"].get<std::string>(), 0}, nextRunId_++, std::move(done)});
    std::size_t bytes = 0;
    for (const auto& q : queue_) bytes += q.run.replay.size();
    // The oldest runs go first, and the newest stays even if it alone is over the byte limit.
    while (queue_.size() > 1 && (queue_.size() > kMaxQueued || bytes > kMaxQueueBytes)) {
        // Subtracted before dropRun(), which erases the front element.
        bytes -= queue_.front().run.replay.size();
        dropRun(0, "the queue is full");
    }
    saveQueue();
    return true;
}

// The higher of the server's last reported best and the runs still waiting; empty when the board
// has neither.
std::optional<long long> OnlineGameService::knownBest(const std::string& board) const {
    std::optional<long long> best;
    for (const auto& [b, s] : best_)
        if (b == board) best = s;
    for (const auto& q : queue_)
        if (q.run.board == board && (!best || q.run.score > *best)) best = q.run.score;
    return best;
}

std::vector<OnlineGameService::QueuedRun> OnlineGameService::queue() const {
    std::vector<QueuedRun> out;
    out.reserve(queue_.size());
    for (const auto& q : queue_) out.push_back(q.run);
    return out;
}

// Runs are looked up by id because the queue can change while a request is out and an index would
// then point elsewhere. The queue's size means "not there".
std::size_t OnlineGameService::find(std::uint64_t id) const {
    for (std::size_t i = 0; i < queue_.size(); ++i)
        if (queue_[i].id == id) return i;
    return queue_.size();
}

void OnlineGameService::dropRun(std::size_t i, const std::string& why) {
    // r refers to the element itself, so the log line must be built before the erase.
    const QueuedRun& r = queue_[i].run;
    world_->log().warn("online: the run of " + r.board + " (score " + std::to_string(r.score) + ") is dropped: " + why);
    later(std::move(queue_[i].done), false);
    queue_.erase(queue_.begin() + std::ptrdiff_t(i));
    saveQueue();
}

// The game version is left out because loadQueue() reads it from the replay again. The done
// callbacks cannot be stored, so a run loaded later has none.
void OnlineGameService::saveQueue() {
    json a = json::array();
    for (const auto& q : queue_)
        a.push_back({{"board", q.run.board}, {"score", q.run.score}, {"replay", q.run.replay}, {"tries", q.run.tries}});
    settings_->setString(online_keys::queue, a.dump());
}

void OnlineGameService::loadQueue() {
    const std::string text = settings_->getString(online_keys::queue);
    if (text.empty()) return;
    json a = json::parse(text, nullptr, false);
    bool dropped = !a.is_array();
    if (a.is_array()) {
        for (const auto& e : a) {
            // Each type is tested before its value is fetched, as get() throws on a wrong type. An
            // entry beyond kMaxQueued counts as unreadable too.
            const bool good = e.is_object() && e.size() == 4 && e.contains("board") && e["board"].is_string() &&
                              isBoard(e["board"].get<std::string>()) && e.contains("score") &&
                              e["score"].is_number_integer() && e.contains("replay") && e["replay"].is_string() &&
                              e["replay"].get<std::string>().size() <= kMaxReplayBytes && e.contains("tries") &&
                              e["tries"].is_number_integer() && queue_.size() < kMaxQueued;
            json replay = good ? json::parse(e["replay"].get<std::string>(), nullptr, false) : json();
            if (!good || !replay.is_object() || !replay.contains("game") || !replay["game"].is_string()) {
                dropped = true;
                continue;
            }
            // The count of tries survives a restart, so restarting does not give a refused run new
            // tries; the clamp keeps it in range.
            QueuedRun r{e["board"].get<std::string>(), e["score"].get<long long>(), e["replay"].get<std::string>(),
                        replay["game"].get<std::string>(), std::clamp(e["tries"].get<int>(), 0, kMaxTries)};
            queue_.push_back({std::move(r), nextRunId_++, {}});
        }
    }
    if (dropped) {
        world_->log().warn("online: the queue of runs to send was damaged; what could not be read is dropped");
        // Written back at once, so the same damage is not reported at the next start.
        saveQueue();
    }
}

void OnlineGameService::saveBest() {
    json o = json::object();
    for (const auto& [b, s] : best_) o[b] = s;
    settings_->setString(online_keys::best, o.dump());
}

void OnlineGameService::loadBest() {
    json o = json::parse(settings_->getString(online_keys::best, "{}"), nullptr, false);
    if (!o.is_object()) return;
    // Entries with an unknown board or a value that is not an integer are passed over.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (isBoard(it.key()) && it.value().is_number_integer())
            best_.emplace_back(it.key(), it.value().get<long long>());
}

// ---- the player ------------------------------------------------------------------

std::string OnlineGameService::secret() {
    std::string s = settings_->getString(online_keys::secret);
    // A stored secret is reused while it is well formed. An emptied one, as onRegister() leaves it
    // after "bad-secret", leads to a new one below.
    const bool good = s.size() >= 32 && s.size() <= 128 &&
                      std::all_of(s.begin(), s.end(), [](char c) { return isAlnum(c) || c == '-' || c == '_'; });
    if (good) return s;
    std::array<unsigned char, 32> bytes{};
    // An empty result tells next() that no secret could be made; nothing is stored then.
    if (!randomBytes(bytes.data(), bytes.size())) return {};
    s = base64url(bytes.data(), bytes.size());
    settings_->setString(online_keys::secret, s);
    return s;
}

// The order is the player's own choice, then the name this device is registered under, then a
// drawn one. The drawn name stays in defaultName_, so a retry asks for the same name.
std::string OnlineGameService::displayName() {
    std::string chosen = settings_->getString(online_keys::name);
    if (!chosen.empty()) return chosen;
    // No name chosen: the one this device was registered with (again, should the server
    // have lost it), or a new one.
    std::string registered = settings_->getString(online_keys::playerName);
    if (!registered.empty() && displayNameProblem(registered).empty()) return registered;
    if (defaultName_.empty()) {
        std::array<unsigned char, 4> b{};
        if (!randomBytes(b.data(), b.size())) return {};
        // Four bytes make one number, cut to 0 to 9999 and printed with leading zeros: 42 gives
        // "Hopper 0042".
        const unsigned n = (unsigned(b[0]) << 24 | unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | b[3]) % 10000;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04u", n);
        defaultName_ = std::string("Hopper ") + digits;
    }
    return defaultName_;
}

bool OnlineGameService::needsRegistration() const {
    // After a refusal no further registration is asked for. Runs can still be sent if the settings
    // hold a valid player id.
    if (nameRefused_) return false;
    if (!isPlayerId(settings_->getString(online_keys::player))) return true;
    const std::string chosen = settings_->getString(online_keys::name);
    // A chosen name that differs from the registered one calls for a new registration; no chosen
    // name means the present one will do.
    return !chosen.empty() && chosen != settings_->getString(online_keys::playerName);
}

// ---- requests --------------------------------------------------------------------

std::optional<std::size_t> OnlineGameService::sendable() const {
    // Needs a player id and no registration outstanding. The loop then takes the oldest run of the
    // server's version; runs of other versions are skipped and stay queued.
    if (!isPlayerId(settings_->getString(online_keys::player)) || needsRegistration()) return std::nullopt;
    for (std::size_t i = 0; i < queue_.size(); ++i)
        if (queue_[i].run.game == serverGame_) return i;
    return std::nullopt;
}

bool OnlineGameService::hasWork() const {
    if (boardsWanted_) return true;
    // Without runs there is nothing to register for, so a device that has none does not sign up.
    if (queue_.empty()) return false;
    // Before the server has said which version it verifies, any run may be the one.
    return !infoKnown_ || sendable().has_value() || needsRegistration();
}

void OnlineGameService::send(Busy what, const std::string& method, const std::string& path, std::string body) {
    // busy_ and sent_ are set before the transport is called, so even an answer that arrives at
    // once meets the right state.
    busy_ = what;
    const std::uint64_t n = ++sent_;
    std::weak_ptr<Inbox> inbox = inbox_;
    // The callback holds just a weak inbox and the request's number, not this. It may therefore
    // run on another thread or after the service is gone.
    transport_->send({method, server_ + path, std::move(body)}, [inbox, n](HttpAnswer a) {
        if (auto box = inbox.lock()) {
            {
                std::lock_guard<std::mutex> hold(box->lock);
                box->answers.emplace_back(n, std::move(a));
            }
            // Wakes close(), which waits on this condition; the lock is released by then, so the
            // waiter can take it at once.
            box->arrived.notify_all();
        }
    });
}

// Starts at most one request. The order is server info, wanted boards, registration, then a run;
// the answer's handler changes the state that decides the next step.
void OnlineGameService::next() {
    if (closed_ || busy_ != Busy::Idle || !hasWork() || seconds_() < retryAt_) return;
    // Asked first because sendable() compares runs with serverGame_, which onInfo() sets.
    if (!infoKnown_) return send(Busy::Info, "GET", "/v1", {});
    if (boardsWanted_) {
        // Read as they stand; the rows around the player once the player has an id.
        if (boardsToRead_.empty()) return boardsDone(true);
        std::string path = "/v1/boards/" + boardsToRead_.front() + "?top=" + std::to_string(kTopRows);
        const std::string id = settings_->getString(online_keys::player);
        if (isPlayerId(id)) path += "&around=" + id + "&n=" + std::to_string(kAroundRows);
        return send(Busy::Board, "GET", path, {});
    }
    if (queue_.empty()) return;
    if (needsRegistration()) {
        const std::string key = secret();
        // Remembered because onRegister() stores the name that was sent, and the chosen name may
        // have changed by then.
        registering_ = displayName();
        if (key.empty() || registering_.empty()) {
            // Treated like a failed connection, so the next attempt waits for the retry pause
            // instead of coming with the next pump.
            unreachable("the system gave no random bytes for the device secret");
            return;
        }
        return send(Busy::Register, "POST", "/v1/players", json{{"name", registering_}, {"secret", key}}.dump());
    }
    if (auto i = sendable()) {
        const QueuedRun& r = queue_[*i].run;
        // Parsed again so that the replay travels as a JSON object inside the request and not as
        // quoted text.
        json replay = json::parse(r.replay, nullptr, false);
        runInFlight_ = queue_[*i].id;
        return send(Busy::Run, "POST", "/v1/runs",
                    json{{"player", settings_->getString(online_keys::player)},
                         {"secret", secret()},
                         {"board", r.board},
                         {"score", r.score},
                         {"replay", replay}}
                        .dump());
    }
}

void OnlineGameService::pump() {
    local_->pump();
    const std::uint64_t frame = world_->time().frameCount;
    // Due callbacks are moved out before they run, because a callback may report another run and
    // so add to due_. Those stamped with this frame stay for a later pump.
    std::vector<std::function<void()>> due;
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->first < frame) {
            due.push_back(std::move(it->second));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) d();
    std::vector<std::pair<std::uint64_t, HttpAnswer>> answers;
    {
        std::lock_guard<std::mutex> hold(inbox_->lock);
        // The swap keeps the lock short, and the handlers run without it.
        answers.swap(inbox_->answers);
    }
    // An answer counts if it carries the number of the latest request and that request is still
    // open; others are ignored.
    for (auto& [n, a] : answers)
        if (n == sent_ && busy_ != Busy::Idle) answered(a);
    // Comes after the answers, so the next request can leave in the same pump in which the last
    // one was answered.
    next();
}

// Uses up to budgetSeconds to send waiting runs. A negative budget counts as zero: an answer
// already in the inbox is still handled, but no new request starts. What is not sent stays in the
// saved queue.
void OnlineGameService::close(double budgetSeconds) {
    if (closed_) return;
    // From here on callbacks are discarded unrun, including those the handlers add in the loop
    // below.
    due_.clear();
    // With the boards no longer wanted, next() goes on to registration and runs.
    boardsWanted_ = false;
    onBoards = nullptr;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, budgetSeconds));
    for (;;) {
        std::vector<std::pair<std::uint64_t, HttpAnswer>> answers;
        {
            // Waits only while a request is open. The predicate covers an answer that arrived
            // before the wait and spurious wake-ups; a timeout leaves the loop.
            std::unique_lock<std::mutex> hold(inbox_->lock);
            if (busy_ != Busy::Idle && inbox_->answers.empty() &&
                !inbox_->arrived.wait_until(hold, deadline, [&] { return !inbox_->answers.empty(); }))
                break;
            answers.swap(inbox_->answers);
        }
        for (auto& [n, a] : answers)
            if (n == sent_ && busy_ != Busy::Idle) answered(a);
        due_.clear();
        // The answers taken belonged to an earlier request, so the open one is waited for again.
        if (busy_ != Busy::Idle) continue;
        // Only while the server answers: a server that is away is not waited for.
        if (failures_ > 0 || std::chrono::steady_clock::now() >= deadline) break;
        next();
        // next() found nothing it could send, so there is nothing left to wait for.
        if (busy_ == Busy::Idle) break;
    }
    due_.clear();
    // Set last, because next() does nothing once this is true.
    closed_ = true;
}

bool OnlineGameService::settled() const {
    // Waiting out a retry pause counts as settled, even with runs still in the queue.
    return busy_ == Busy::Idle && due_.empty() && (closed_ || !hasWork() || seconds_() < retryAt_);
}

double OnlineGameService::retryIn() const { return std::max(0.0, retryAt_ - seconds_()); }

void OnlineGameService::answered(const HttpAnswer& a) {
    const Busy what = busy_;
    // Cleared before the handler runs, so the state is already free for the next() that follows.
    busy_ = Busy::Idle;
    if (a.status != 0 && a.status < 500) {
        reached_ = true;
        // A 429 shows that the server is there but keeps the failure count, so the pauses go on
        // growing while it is busy.
        if (a.status != 429) failures_ = 0;
    }
    switch (what) {
        case Busy::Info:
            return onInfo(a);
        case Busy::Register:
            return onRegister(a);
        case Busy::Run:
            return onRun(a);
        case Busy::Board:
            return onBoard(a);
        case Busy::Idle:
            return;
    }
}

// Sets the pause before the next request. The first failure waits kFirstRetrySeconds, the second
// twice that, the third four times, up to kLongestRetrySeconds. The queue stays as it is.
void OnlineGameService::unreachable(const std::string& why) {
    ++failures_;
    reached_ = false;
    infoKnown_ = false;  // it may come back as another version
    double wait = kFirstRetrySeconds;
    for (int i = 1; i < failures_ && wait < kLongestRetrySeconds; ++i) wait *= 2;
    wait = std::min(wait, kLongestRetrySeconds);
    retryAt_ = seconds_() + wait;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%g", wait);
    world_->log().warn("online: " + server_ + " cannot be reached (" + why + "); next try in " + secs + " s");
    // A player waiting for the boards is told now that they were not reached, without waiting for
    // a retry.
    if (boardsWanted_) boardsDone(false);
}

void OnlineGameService::onInfo(const HttpAnswer& a) {
    if (transient(a)) return unreachable(why(a));
    json j = json::parse(a.body, nullptr, false);
    if (a.status != 200 || !j.is_object() || j.value("service", "") != "clockhop-server" || !j.contains("api") ||
        j["api"] != 1 || !j.contains("game") || !j["game"].is_string())
        return unreachable("it is not a clockhop-server of API version 1");
    infoKnown_ = true;
    serverGame_ = j["game"].get<std::string>();
    // One line in the log is enough, so the loop ends at the first run of another version.
    for (const auto& q : queue_)
        if (q.run.game != serverGame_) {
            world_->log().warn("online: the server verifies runs of version " + serverGame_ + "; runs of version " +
                               q.run.game + " wait in the queue");
            break;
        }
}

void OnlineGameService::onRegister(const HttpAnswer& a) {
    if (transient(a)) return unreachable(why(a));
    // Tells a name the player picked from a default one: a default may be replaced quietly, a
    // picked one is reported back.
    const bool chosen = !settings_->getString(online_keys::name).empty();
    if (a.status == 201) {
        json j = json::parse(a.body, nullptr, false);
        if (!j.is_object() || !j.contains("player") || !j["player"].is_string() ||
            !isPlayerId(j["player"].get<std::string>()))
            return unreachable("its answer to a registration names no player");
        settings_->setString(online_keys::player, j["player"].get<std::string>());
        // needsRegistration() compares this with the chosen name, so a name changed during the
        // request leads to another registration.
        settings_->setString(online_keys::playerName, registering_);
        // A new player has no runs on the boards yet.
        best_.clear();
        saveBest();
        world_->log().info("online: registered on " + server_ + " as \"" + registering_ + "\"");
        return;
    }
    const std::string code = errorOf(a);
    if (code == "bad-secret") {
        // needsRegistration() still holds, so the next request registers again with a newly drawn
        // secret. No failure is counted and no pause is set.
        settings_->setString(online_keys::secret, "");
        world_->log().warn("online: the server refused the device secret; a new one is made");
        return;
    }
    if (!chosen && (code == "name-taken" || code == "bad-name")) {
        // A default name that someone has: another is drawn.
        defaultName_.clear();
        return;
    }
    nameRefused_ = true;
    std::string line = code == "name-taken"
                           ? "the name \"" + registering_ + "\" is taken on the shared boards"
                           : "the shared boards refused the name \"" + registering_ + "\" (" + reasonOf(a) + ")";
    line += "; choose another with --name NAME";
    world_->log().warn("online: " + line);
    say(line);
}

void OnlineGameService::onRun(const HttpAnswer& a) {
    // The run may have been replaced or dropped while its request was out. i is then the queue's
    // size, which is why each use below tests it first.
    const std::size_t i = find(runInFlight_);
    runInFlight_ = 0;
    if (a.status == 201) {
        json j = json::parse(a.body, nullptr, false);
        // A run that has left the queue can still update best_, with the board named in the
        // answer.
        std::string board = i < queue_.size() ? queue_[i].run.board : j.value("board", "");
        if (j.is_object() && j.contains("best") && j["best"].is_number_integer() && isBoard(board)) {
            // The server's figure replaces the stored one even if it is lower, so knownBest()
            // follows the server.
            const long long best = j["best"].get<long long>();
            auto it = std::find_if(best_.begin(), best_.end(), [&](const auto& e) { return e.first == board; });
            if (it == best_.end())
                best_.emplace_back(board, best);
            else
                it->second = best;
            saveBest();
            world_->log().info("online: " + board + " ranked: best " + std::to_string(best) + ", rank " +
                               (j.contains("rank") ? j["rank"].dump() : "?"));
        }
        // Status 201 ends the run's wait even when the answer held no usable best.
        if (i < queue_.size()) {
            later(std::move(queue_[i].done), true);
            queue_.erase(queue_.begin() + std::ptrdiff_t(i));
            saveQueue();
        }
        return;
    }
    // Outages are not counted as tries, so a run is not lost because the server was away.
    if (a.status == 0 || a.status >= 500) return unreachable(why(a));
    const std::string code = errorOf(a);
    if (i < queue_.size()) {
        // The server answered, but not with a ranking: counted, so that no run is tried forever.
        ++queue_[i].run.tries;
        saveQueue();
    }
    if (a.status == 429) {
        // Dropped before unreachable() sets the pause, so the run is not tried again after it.
        if (i < queue_.size() && queue_[i].run.tries >= kMaxTries) dropRun(i, "the server stayed busy");
        return unreachable(why(a));
    }
    if (code == "unknown-player" || code == "wrong-secret") {
        // The server no longer knows this device: it registers again, and the run waits.
        world_->log().warn("online: the server does not know this player (" + code + "); registering again");
        // An empty id makes needsRegistration() true unless a name was refused. The run stays
        // queued until its tries run out.
        settings_->setString(online_keys::player, "");
        if (i < queue_.size() && queue_[i].run.tries >= kMaxTries) dropRun(i, "the server refused it: " + reasonOf(a));
        return;
    }
    // Other refusals are final: the same run would be judged the same way, so it leaves the queue
    // at once.
    if (i < queue_.size()) dropRun(i, "the server refused it: " + reasonOf(a));
}

void OnlineGameService::onBoard(const HttpAnswer& a) {
    if (transient(a)) return unreachable(why(a));
    const std::string board = boardsToRead_.empty() ? std::string() : boardsToRead_.front();
    // Taken off the list whether or not the answer is usable, so one unreadable board does not
    // hold up the other.
    if (!boardsToRead_.empty()) boardsToRead_.erase(boardsToRead_.begin());
    json j = json::parse(a.body, nullptr, false);
    if (a.status == 200 && j.is_object() && j.value("board", "") == board) {
        const std::string me = settings_->getString(online_keys::player);
        // Reads one list of rows and skips those without a whole-number rank and score and a text
        // name. The player's own row is marked by id, not by name; without an id no row is marked.
        auto entries = [&](const char* key) {
            std::vector<SharedEntry> out;
            if (!j.contains(key) || !j[key].is_array()) return out;
            for (const auto& e : j[key]) {
                if (!e.is_object() || !e.contains("rank") || !e["rank"].is_number_integer() || !e.contains("score") ||
                    !e["score"].is_number_integer() || !e.contains("name") || !e["name"].is_string())
                    continue;
                out.push_back({e["rank"].get<int>(), e["name"].get<std::string>(), e["score"].get<long long>(),
                               !me.empty() && e.value("player", "") == me});
            }
            return out;
        };
        SharedBoard b;
        b.board = board;
        b.players = j.contains("entries") && j["entries"].is_number_integer() ? j["entries"].get<long long>() : 0;
        b.top = entries("top");
        b.around = entries("around");
        if (j.contains("rank") && j["rank"].is_number_integer()) b.rank = j["rank"].get<int>();
        reading_.boards.push_back(std::move(b));
    } else {
        world_->log().warn("online: the board " + board + " could not be read (" + reasonOf(a) + ")");
    }
    if (boardsToRead_.empty()) boardsDone(true);
}

void OnlineGameService::boardsDone(bool reached) {
    boardsWanted_ = false;
    boardsToRead_.clear();
    // The result is moved out and reading_ set to a fresh value, so the next request for the
    // boards starts empty.
    SharedBoards out = std::move(reading_);
    reading_ = {};
    out.reached = reached;
    if (reached && isPlayerId(settings_->getString(online_keys::player)))
        out.playerName = settings_->getString(online_keys::playerName);
    // Boards read before the failure are discarded, so the hook does not get half a reading.
    if (!reached) out.boards.clear();
    // onBoards is looked up at delivery, so a hook that was replaced or cleared in the meantime is
    // respected.
    due_.emplace_back(world_->time().frameCount, [this, out = std::move(out)] {
        if (onBoards) onBoards(out);
    });
}

void OnlineGameService::later(Done done, bool ok) {
    if (!done) return;
    // Stamped with the current frame, so done is not called from inside the call that reported the
    // run.
    due_.emplace_back(world_->time().frameCount, [done = std::move(done), ok] { done(ok); });
}

void OnlineGameService::say(const std::string& line) {
    if (tell) tell(line);
}

}  // namespace services

}  // namespace clockhop
