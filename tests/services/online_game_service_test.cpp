// The online game service on a transport the test answers: the runs' queue in
// the settings store (bounded, kept over a restart), the retries' schedule,
// refusals dropped, the player's registration and name, the shared boards, and
// every answer on the game thread on a later frame.
#include "services/online_game_service.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/world.h"
#include "engine/store/sqlite_settings.h"
#include "services/local_game_service.h"

using namespace clockhop;

using nlohmann::json;
using services::HttpAnswer;
using services::HttpRequest;
using services::OnlineGameService;
namespace keys = services::online_keys;

namespace {

// Nothing connects to this address: the fake transport takes the requests, and the tests only
// compare the URLs built from it.
const std::string kServer = "http://127.0.0.1:9";
// The id the tests' server hands out at registration, and the one registered() stores; boards mark
// a row as the player's own when it carries this id.
const std::string kPlayer = "0123456789abcdef0123456789abcdef";

// Keeps every request until the test answers it.
class FakeTransport : public services::HttpTransport {
public:
    // A request stays together with the callback that must receive its answer, so the tests can
    // answer long after send() has returned.
    struct Sent {
        HttpRequest request;
        Answered answered;
    };
    // Only stores the request and returns, so no answer can arrive inside send(). The lock is
    // needed because a test may call answer() from another thread while the service is at work on
    // this one.
    void send(HttpRequest request, Answered answered) override {
        std::lock_guard<std::mutex> hold(lock);
        sent.push_back({std::move(request), std::move(answered)});
        // The parameter has been moved from by now, so the copy comes from the entry just queued.
        all.push_back(sent.back().request);
    }
    std::size_t waiting() {
        std::lock_guard<std::mutex> hold(lock);
        return sent.size();
    }
    // The oldest request waiting; the test fails when there is none.
    HttpRequest next() {
        // Looks without taking: the request stays first until answer() removes it. An ASSERT
        // cannot be used in a function that returns a value, so on an empty queue the failure is
        // recorded and a blank request goes back.
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_FALSE(sent.empty()) << "no request was sent";
        return sent.empty() ? HttpRequest{} : sent.front().request;
    }
    // Answers the oldest request, on another thread as the real transport does.
    void answer(int status, const json& body = json::object(), bool onOwnThread = true) {
        Sent s;
        {
            // The lock ends with this block, before the callback runs. The mutex is not recursive,
            // so a callback that led to send() on the same thread would lock up if it were still
            // held.
            std::lock_guard<std::mutex> hold(lock);
            ASSERT_FALSE(sent.empty()) << "no request to answer";
            s = std::move(sent.front());
            sent.pop_front();
        }
        // Status 0 means no answer came at all: no body, only an error text. Any other status
        // carries the body and no error, so answer(503, ...) is a server that speaks and answer(0)
        // one that cannot be reached.
        HttpAnswer a{status, status ? body.dump() : std::string(), status ? std::string() : "connection refused"};
        // The thread is joined at once, so the callback has finished when answer() returns and the
        // tests need no waiting. Passing false calls it on the caller's thread, for a test that
        // already runs answer() on a thread of its own.
        if (onOwnThread)
            std::thread([&] { s.answered(a); }).join();
        else
            s.answered(a);
    }

    std::mutex lock;
    std::deque<Sent> sent;
    // Unlike sent, this is never emptied, so a test can look back over a whole run for a request
    // that should not have been made.
    std::vector<HttpRequest> all;  // every request ever sent
};

// The default game version equals the one info() reports, so a run made this way can be sent at
// once. A test that wants a run the server cannot verify passes another version. The result is
// text, as reportRun() takes it.
std::string replayOf(const std::string& board, const std::string& game = "0.1.0") {
    return json{{"format", "clockhop-replay"}, {"game", game}, {"board", board}, {"frames", 10}}.dump();
}

// The body of a good answer to the handshake; its game version decides which queued runs may be
// sent.
json info(const std::string& game = "0.1.0") { return {{"service", "clockhop-server"}, {"api", 1}, {"game", game}}; }

// The reason is built from the code, so a test can foretell the whole log line: "bad-replay" gives
// "bad-replay: because bad-replay".
json refusal(const std::string& code) { return {{"error", code}, {"reason", "because " + code}}; }

// Records what the service answers, and also on which thread and in which frame. The callbacks
// point back to this object, so it must outlive them, and world must be set before one runs.
struct Answers {
    std::vector<bool> got;
    std::vector<std::thread::id> threads;
    std::vector<std::uint64_t> frames;
    eng::World* world = nullptr;
    // Each call makes a new callback that writes to the same three vectors, so entry i of each
    // belongs to the same answer and got shows the order in which the runs were answered.
    services::GameService::Done done() {
        return [this](bool ok) {
            got.push_back(ok);
            threads.push_back(std::this_thread::get_id());
            frames.push_back(world->time().frameCount);
        };
    }
};

// Sets up the service on a real settings file with a fake transport and a clock moved by hand. The
// world, the transport and the clock live through restart(), while the store, the local service
// and the online service are built anew.
class Online : public ::testing::Test {
protected:
    Online() {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir =
            std::filesystem::temp_directory_path() / ("clockhop_online_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        answers.world = &world;
        open();
    }
    ~Online() override {
        // Taken down in the reverse of the order they were built, because the online service holds
        // on to the other two. The folder goes last, once the store no longer uses the file in it.
        service.reset();
        local.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    // The store on its file and a service on it: a start of the game.
    void open() {
        store = eng::SqliteSettings::open((dir / "settings.db").string());
        local = std::make_unique<services::LocalGameService>(world, *store, services::RecordsConfig{});
        start();
    }
    // The clock is read through a lambda, so adding to now moves the service's time without
    // sleeping. The two hooks belong to the service object and have to be set again on each new
    // one.
    void start() {
        service =
            std::make_unique<OnlineGameService>(world, *store, *local, transport, kServer, [this] { return now; });
        service->onBoards = [this](const services::SharedBoards& b) { boards.push_back(b); };
        service->tell = [this](const std::string& line) { told.push_back(line); };
    }
    // The game ends and starts again on the same file.
    void restart() {
        service.reset();
        local.reset();
        store.reset();
        open();
    }
    // One frame is a world step followed by a pump. An answer is taken in one frame and handed to
    // its asker in the next, which is why many tests run two frames after the last answer.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.step(1 / 60.f);
            service->pump();
        }
    }
    // A registered player, as after an earlier start.
    void registered() {
        // Written straight into the store, often under a service that is already running. Those
        // tests depend on the service reading these keys when it needs them, not just when it is
        // built.
        store->setString(keys::player, kPlayer);
        store->setString(keys::playerName, "Ana Bell");
        store->setString(keys::secret, std::string(43, 'k'));
    }
    // The handshake the service begins with.
    void handshake() {
        // The first frame sends the handshake; the second takes its answer and sends whatever is
        // due next, so a test can call transport.next() right after this. A failed ASSERT here
        // leaves the helper, not the test that called it.
        frame();
        ASSERT_EQ(transport.next().url, kServer + "/v1");
        transport.answer(200, info());
        frame();
    }
    // The log belongs to the world, which restart() keeps, so lines written before a restart are
    // found as well.
    bool logSays(const std::string& part) {
        for (const auto& l : world.log().lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    eng::World world;
    std::unique_ptr<eng::SqliteSettings> store;
    std::unique_ptr<services::LocalGameService> local;
    // Not replaced by restart(), so all still holds the requests made by earlier services.
    FakeTransport transport;
    // In seconds, and moved only by the tests; the start value does not matter, just the
    // differences.
    double now = 1000;
    std::unique_ptr<OnlineGameService> service;
    Answers answers;
    // One entry for each time the service hands over boards, whether the server was reached or
    // not.
    std::vector<services::SharedBoards> boards;
    std::vector<std::string> told;
};

// Follows one run the whole way for a player who has chosen a name but is not registered:
// handshake, registration, submission, answer. Later tests check the places where this path can
// break off.
TEST_F(Online, ARunIsRegisteredForAndSubmittedAndAnsweredOnTheGameThreadOnALaterFrame) {
    store->setString(keys::name, "Ana Bell");
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1"), answers.done()));
    // The run is in the queue before any request goes out, so it cannot be lost to a server that
    // does not answer.
    EXPECT_EQ(service->queue().size(), 1u);
    handshake();

    HttpRequest reg = transport.next();
    EXPECT_EQ(reg.method, "POST");
    EXPECT_EQ(reg.url, kServer + "/v1/players");
    json body = json::parse(reg.body);
    EXPECT_EQ(body["name"], "Ana Bell");
    // The game draws the secret itself and tells it to the server when it registers; later runs
    // must carry the same one.
    const std::string secret = body["secret"];
    EXPECT_EQ(secret.size(), 43u);
    EXPECT_EQ(secret.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // Already stored while the registration is still unanswered. Were it saved only after the
    // answer, a game that ended in between would leave the server with a player whose secret
    // nobody has.
    EXPECT_EQ(store->getString(keys::secret), secret);
    transport.answer(201, {{"player", kPlayer}, {"name", "Ana Bell"}});
    // This one frame both takes the registration and sends the waiting run, now that there is a
    // player id to put in it.
    frame();

    HttpRequest run = transport.next();
    EXPECT_EQ(run.url, kServer + "/v1/runs");
    json submitted = json::parse(run.body);
    EXPECT_EQ(submitted["player"], kPlayer);
    EXPECT_EQ(submitted["secret"], secret);
    EXPECT_EQ(submitted["board"], "level-1");
    EXPECT_EQ(submitted["score"], 2800);
    EXPECT_EQ(submitted["replay"], json::parse(replayOf("level-1")));  // an object, not its text
    transport.answer(201, {{"run", 1}, {"board", "level-1"}, {"score", 2800}, {"best", 2800}, {"rank", 1}});
    // The transport's thread has ended by now, so a callback made from it would already show here.
    EXPECT_TRUE(answers.got.empty()) << "answered inside the transport's thread";
    frame();
    // Remembers the frame in which the answer was taken; the caller must be answered in a later
    // one.
    const std::uint64_t takenAt = world.time().frameCount;
    EXPECT_TRUE(answers.got.empty()) << "answered in the frame the answer was taken";
    frame();
    ASSERT_EQ(answers.got, std::vector<bool>{true});
    EXPECT_EQ(answers.threads[0], std::this_thread::get_id());
    EXPECT_GT(answers.frames[0], takenAt);
    EXPECT_TRUE(service->queue().empty());
    // The stored queue is emptied too, otherwise the next start would send the same run again.
    EXPECT_EQ(json::parse(store->getString(keys::queue)), json::array());
    // The best the server told is kept per board; reportRun() later measures new runs against it.
    EXPECT_EQ(json::parse(store->getString(keys::best))["level-1"], 2800);
    // The secret went to the two bodies that need it, and nowhere else.
    for (const auto& r : transport.all) {
        if (r.url != kServer + "/v1/players" && r.url != kServer + "/v1/runs") {
            EXPECT_EQ((r.url + r.body).find(secret), std::string::npos) << r.url;
        }
    }
    for (const auto& l : world.log().lines()) EXPECT_EQ(l.find(secret), std::string::npos) << l;
    frame(5);
    EXPECT_EQ(transport.waiting(), 0u) << "nothing more to send";
}

TEST_F(Online, TheQueueSurvivesARestartAndIsSentWhenTheServerAnswers) {
    registered();
    ASSERT_TRUE(service->reportRun("survival", 143, replayOf("survival"), answers.done()));
    ASSERT_TRUE(service->reportRun("level-7", 1600, replayOf("level-7"), answers.done()));
    frame();
    // The request waiting here is the handshake, so neither run has been sent yet when the game
    // restarts.
    transport.answer(0);  // the server is away
    frame();
    EXPECT_EQ(service->failures(), 1);
    store->commitNow();
    restart();
    const auto queued = service->queue();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].board, "survival");
    EXPECT_EQ(queued[0].score, 143);
    // The replay comes back as exactly the text that was reported, although it travels to the
    // server as an object.
    EXPECT_EQ(queued[0].replay, replayOf("survival"));
    EXPECT_EQ(queued[1].board, "level-7");
    // The clock has not moved since the failure, yet the new service tries at once: the wait
    // between retries is not carried over a restart.
    handshake();
    EXPECT_EQ(json::parse(transport.next().body)["board"], "survival");
    transport.answer(201, {{"best", 143}, {"rank", 3}});
    // Taking the answer for the first run sends the second in the same frame, so the runs go out
    // one at a time, oldest first.
    frame();
    EXPECT_EQ(json::parse(transport.next().body)["board"], "level-7");
    transport.answer(201, {{"best", 1600}, {"rank", 1}});
    frame(2);
    EXPECT_TRUE(service->queue().empty());
    // Answers asked for before the restart are not given after it.
    EXPECT_TRUE(answers.got.empty());
}

TEST_F(Online, AnUnreachableServerIsTriedAgainOnADoublingScheduleUpToFiveMinutes) {
    registered();
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1"), answers.done()));
    // Each wait is twice the one before, up to 300 seconds: after 256 would come 512, which is cut
    // to 300 and stays there.
    const double schedule[] = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (double wait : schedule) {
        frame();
        ASSERT_EQ(transport.waiting(), 1u) << "a try is due";
        // A 503 counts as an absent server even though it has a body with an error code, so the
        // run is kept rather than dropped.
        transport.answer(503, refusal("store-down"));
        frame();
        EXPECT_DOUBLE_EQ(service->retryIn(), wait);
        // Stops half a second short of the due time, where three frames must send nothing; the
        // other half below makes the try due exactly. These values are exact in a double, so no
        // rounding can shift the moment.
        now += wait - 0.5;
        frame(3);
        EXPECT_EQ(transport.waiting(), 0u) << "tried again before its time (" << wait << " s)";
        now += 0.5;
    }
    // It answers: the schedule starts again from the first wait.
    frame();
    // A good handshake sets the failures back to 0, and the next frame sends the run. That request
    // then fails and waits 2 seconds, not another 300.
    transport.answer(200, info());
    frame();
    EXPECT_EQ(service->failures(), 0);
    transport.answer(0);
    frame();
    EXPECT_DOUBLE_EQ(service->retryIn(), 2);
    EXPECT_EQ(service->queue().size(), 1u) << "a server that is away costs no run";
    EXPECT_TRUE(logSays("next try in 300 s"));
}

// These refusals judge the run itself, so sending it again could not help. The caller is told
// false, the run leaves the queue, and no retry is scheduled.
TEST_F(Online, ARefusalDropsTheRunWithALineInTheLogAndIsNotTriedAgain) {
    registered();
    struct Case {
        int status;
        std::string code;
    };
    const Case cases[] = {{422, "score-mismatch"}, {422, "game-version"}, {400, "bad-replay"}, {413, "body-too-large"}};
    long long score = 1000;
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        answers.got.clear();
        // The score rises with each case, so each run beats the ones reported for this board
        // before it.
        ASSERT_TRUE(service->reportRun("level-2", ++score, replayOf("level-2"), answers.done()));
        // The service remembers the server's answer to the handshake, so from the second case on a
        // single frame sends the run directly.
        if (first)
            handshake();
        else
            frame();
        first = false;
        ASSERT_EQ(transport.next().url, kServer + "/v1/runs");
        transport.answer(c.status, refusal(c.code));
        frame(2);
        EXPECT_EQ(answers.got, std::vector<bool>{false});
        EXPECT_TRUE(service->queue().empty());
        EXPECT_TRUE(logSays("dropped: the server refused it: " + c.code + ": because " + c.code));
        // A refusal is still an answer from a working server, so it does not count towards the
        // growing wait.
        EXPECT_EQ(service->failures(), 0);
        // Far beyond the longest wait of 300 seconds, so a retry left on the schedule would show
        // up here.
        now += 1000;
        frame(3);
        EXPECT_EQ(transport.waiting(), 0u);
    }
}

// A 429 lies between the other two kinds of failure: the run is kept and tried again, but each try
// counts, and after kMaxTries of them it is dropped and answered false.
TEST_F(Online, ABusyServerIsWaitedForButNotForever) {
    registered();
    ASSERT_TRUE(service->reportRun("level-3", 900, replayOf("level-3"), answers.done()));
    handshake();
    for (int i = 0; i < OnlineGameService::kMaxTries; ++i) {
        ASSERT_EQ(transport.waiting(), 1u) << "try " << i;
        transport.answer(429, refusal("too-many-runs"));
        frame();
        now += 1000;
        frame();
        // After a wait the service may greet the server again before it resends the run. Answering
        // that here makes each round start with the run as the waiting request. waiting() is asked
        // first because next() fails the test on an empty queue.
        if (transport.waiting() && transport.next().url == kServer + "/v1") {
            transport.answer(200, info());
            frame();
        }
    }
    frame();
    EXPECT_TRUE(service->queue().empty());
    EXPECT_EQ(answers.got, std::vector<bool>{false});
    EXPECT_TRUE(logSays("the server stayed busy"));
}

TEST_F(Online, APlayerTheServerHasLostRegistersAgainAndTheRunWaitsForIt) {
    registered();
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1"), answers.done()));
    handshake();
    // Unlike the refusals that drop a run, this one concerns the player: the run stays first in
    // the queue while the service registers again under the name it had.
    transport.answer(404, refusal("unknown-player"));
    frame();
    HttpRequest reg = transport.next();
    EXPECT_EQ(reg.url, kServer + "/v1/players");
    EXPECT_EQ(json::parse(reg.body)["name"], "Ana Bell");
    // Differs from kPlayer, so the check below can tell that the run is sent with the new id and
    // not the stored old one.
    const std::string fresh = "ffffffffffffffffffffffffffffffff";
    transport.answer(201, {{"player", fresh}, {"name", "Ana Bell"}});
    frame();
    EXPECT_EQ(json::parse(transport.next().body)["player"], fresh);
    transport.answer(201, {{"best", 2800}, {"rank", 1}});
    frame(2);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
}

TEST_F(Online, OnlyARunThatBeatsWhatTheBoardHasIsQueuedAndTheQueueIsBounded) {
    registered();
    // Written before a restart so that the service under test starts out with this best already
    // known.
    store->setString(keys::best, json{{"level-1", 3000}}.dump());
    restart();
    // Not above the best the server told: answered at once, nothing sent.
    ASSERT_TRUE(service->reportRun("level-1", 3000, replayOf("level-1"), answers.done()));
    // A lost level has no score to rank.
    ASSERT_TRUE(service->reportRun("level-4", 0, replayOf("level-4"), answers.done()));
    EXPECT_EQ(store->getString(keys::levelBoard), "level-4") << "the board the leaderboards show, won or not";
    // Not a board, or a replay of another board.
    ASSERT_TRUE(service->reportRun("level-151", 10, replayOf("level-151"), answers.done()));
    // The board inside the replay must match the one reported; here level-5 is reported with a
    // replay of level-6.
    ASSERT_TRUE(service->reportRun("level-5", 10, replayOf("level-6"), answers.done()));
    EXPECT_TRUE(service->queue().empty());
    frame(2);
    // reportRun() returned true for all four, which only means that an answer will come. The run
    // that merely equals the best is answered true, as nothing is wrong with it; the other three
    // are answered false.
    EXPECT_EQ(answers.got, (std::vector<bool>{true, false, false, false}));

    // A better run of a board takes the place of the one that waited.
    ASSERT_TRUE(service->reportRun("survival", 40, replayOf("survival"), {}));
    ASSERT_TRUE(service->reportRun("survival", 90, replayOf("survival"), {}));
    ASSERT_TRUE(service->reportRun("survival", 60, replayOf("survival"), {}));
    ASSERT_EQ(service->queue().size(), 1u);
    // 90 replaced 40, and the later 60 did not replace 90, so a board holds one place in the queue
    // with its best waiting score.
    EXPECT_EQ(service->queue()[0].score, 90);

    // Full: the oldest run goes.
    for (int level = 1; level <= int(OnlineGameService::kMaxQueued) + 3; ++level) {
        const std::string b = "level-" + std::to_string(level + 10);
        ASSERT_TRUE(service->reportRun(b, 100, replayOf(b), {}));
    }
    const auto q = service->queue();
    ASSERT_EQ(q.size(), OnlineGameService::kMaxQueued);
    EXPECT_EQ(q.front().board, "level-14");
    EXPECT_EQ(q.back().board, "level-33");
    EXPECT_TRUE(logSays("the run of survival (score 90) is dropped: the queue is full"));

    // And the bytes: replays that would pass the bound push the oldest out.
    std::string big = replayOf("level-50");
    // The padding goes in just before the closing brace, so the replay stays valid JSON while
    // growing by 200 KiB.
    big.insert(big.size() - 1, ",\"pad\":\"" + std::string(std::size_t(200) * 1024, 'x') + "\"");
    for (int level = 50; level < 56; ++level) {
        std::string r = big;
        // The new board name is as long as the old one and is also changed inside the replay,
        // otherwise the run would be refused for a board that does not match.
        r.replace(r.find("level-50"), 8, "level-" + std::to_string(level));
        ASSERT_TRUE(service->reportRun("level-" + std::to_string(level), 100, r, {}));
    }
    std::size_t bytes = 0;
    for (const auto& e : service->queue()) bytes += e.replay.size();
    EXPECT_LE(bytes, OnlineGameService::kMaxQueueBytes);
    // The newest run is kept whatever had to go to make room for it.
    EXPECT_EQ(service->queue().back().board, "level-55");
}

TEST_F(Online, ADamagedQueueKeepsTheRunsThatReadWell) {
    const json good = {{"board", "level-2"}, {"score", 500}, {"replay", replayOf("level-2")}, {"tries", 1}};
    // One good entry among three bad ones: a board that does not exist, a score that is text with
    // fields absent, and a bare number. Each entry is judged alone, so the bad ones must not take
    // the good one with them.
    store->setString(keys::queue, json::array({good,
                                               {{"board", "level-999"}, {"score", 1}, {"replay", "{}"}, {"tries", 0}},
                                               {{"board", "survival"}, {"score", "many"}},
                                               7})
                                      .dump());
    restart();
    ASSERT_EQ(service->queue().size(), 1u);
    EXPECT_EQ(service->queue()[0].board, "level-2");
    EXPECT_EQ(service->queue()[0].tries, 1);
    EXPECT_TRUE(logSays("the queue of runs to send was damaged"));
    // The cleaned queue is written back at the start, so the same damage is not met again next
    // time.
    EXPECT_EQ(json::parse(store->getString(keys::queue)), json::array({good}));

    // When the text cannot be parsed at all there is nothing to rescue, and the service must still
    // start with an empty queue.
    store->setString(keys::queue, "not json");
    restart();
    EXPECT_TRUE(service->queue().empty());
}

// A name the player chose is not replaced behind their back: the service tells them once, stops
// asking for that name during this start, and keeps the runs.
TEST_F(Online, AChosenNameTheServerHasIsToldAndTheRunsWait) {
    store->setString(keys::name, "Ana Bell");
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1"), answers.done()));
    handshake();
    transport.answer(409, refusal("name-taken"));
    // Three frames, to show that the line is told once and not again in each frame.
    frame(3);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "the name \"Ana Bell\" is taken on the shared boards; choose another with --name NAME");
    EXPECT_EQ(transport.waiting(), 0u) << "the same name is not asked for again";
    EXPECT_EQ(service->queue().size(), 1u);
    EXPECT_TRUE(answers.got.empty());

    // Another name, at the next start.
    store->setString(keys::name, "Ana Bell 2");
    // The run is still queued after the restart, and it is what makes the service register, now
    // under the new name.
    restart();
    handshake();
    EXPECT_EQ(json::parse(transport.next().body)["name"], "Ana Bell 2");
}

TEST_F(Online, ADefaultNameIsDrawnAgainWhenTakenAndKeptOnceRegistered) {
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1"), {}));
    handshake();
    const std::string first = json::parse(transport.next().body)["name"];
    EXPECT_TRUE(services::displayNameProblem(first).empty()) << first;
    // rfind with position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(first.rfind("Hopper ", 0), 0u) << first;
    transport.answer(409, refusal("name-taken"));
    // With no chosen name the service is free to draw another, and asks for it in the same frame
    // without telling the player.
    frame();
    std::string second = json::parse(transport.next().body)["name"];
    EXPECT_TRUE(told.empty());
    transport.answer(201, {{"player", kPlayer}, {"name", second}});
    frame();
    transport.answer(201, {{"best", 2800}, {"rank", 1}});
    frame();
    EXPECT_EQ(store->getString(keys::playerName), second);
    EXPECT_EQ(store->getString(keys::name), "") << "a drawn name is not a chosen one";
    // The next start goes on as the same player.
    ASSERT_TRUE(service->reportRun("level-2", 100, replayOf("level-2"), {}));
    restart();
    handshake();
    // The request after the handshake is the run itself: a stored player is not registered a
    // second time.
    EXPECT_EQ(transport.next().url, kServer + "/v1/runs");
}

TEST_F(Online, TheSharedBoardsAreReadWithThePlayersRowsOrSaidToBeAway) {
    registered();
    store->setString(keys::levelBoard, "level-12");
    restart();
    ASSERT_TRUE(service->showLeaderboards());
    handshake();
    HttpRequest level = transport.next();
    EXPECT_EQ(level.url, kServer + "/v1/boards/level-12?top=10&around=" + kPlayer + "&n=2");
    json row1 = {{"rank", 1}, {"player", "aa"}, {"name", "Cleo"}, {"score", 3400}};
    json mine = {{"rank", 14}, {"player", kPlayer}, {"name", "Ana Bell"}, {"score", 1200}};
    // A single row in braces becomes an array of one object. Its player id decides the mine flag:
    // "aa" is someone else, kPlayer is this player.
    transport.answer(200, {{"board", "level-12"}, {"entries", 52}, {"top", {row1}}, {"around", {mine}}, {"rank", 14}});
    frame();
    EXPECT_EQ(transport.next().url, kServer + "/v1/boards/survival?top=10&around=" + kPlayer + "&n=2");
    // A board nobody has played: its null rank must be read as no rank at all, not as 0.
    transport.answer(
        200,
        {{"board", "survival"}, {"entries", 0}, {"top", json::array()}, {"around", json::array()}, {"rank", nullptr}});
    frame();
    EXPECT_TRUE(boards.empty()) << "shown in the frame the answer was taken";
    frame();
    // The two boards are fetched one after the other but handed over in one call, level board
    // first.
    ASSERT_EQ(boards.size(), 1u);
    const services::SharedBoards& b = boards[0];
    EXPECT_TRUE(b.reached);
    EXPECT_EQ(b.playerName, "Ana Bell");
    ASSERT_EQ(b.boards.size(), 2u);
    EXPECT_EQ(b.boards[0].board, "level-12");
    EXPECT_EQ(b.boards[0].players, 52);
    ASSERT_EQ(b.boards[0].top.size(), 1u);
    EXPECT_FALSE(b.boards[0].top[0].mine);
    ASSERT_EQ(b.boards[0].around.size(), 1u);
    EXPECT_TRUE(b.boards[0].around[0].mine);
    EXPECT_EQ(b.boards[0].rank, 14);
    EXPECT_FALSE(b.boards[1].rank.has_value());

    // The server away: said so, at once, whatever the wait between retries.
    ASSERT_TRUE(service->showLeaderboards());
    frame();
    transport.answer(0);
    frame(2);
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_FALSE(boards[1].reached);
    EXPECT_TRUE(boards[1].boards.empty());
    // The clock has stood still since the failure, so only the player's request can explain a new
    // try.
    ASSERT_TRUE(service->showLeaderboards());
    frame();
    EXPECT_EQ(transport.waiting(), 1u) << "the player asked: no waiting out the retry";
}

TEST_F(Online, ReadingTheBoardsRegistersNobody) {
    ASSERT_TRUE(service->showLeaderboards());
    handshake();
    // With no level board stored it falls back to level-1, and with no player id the address asks
    // for no rows around one.
    EXPECT_EQ(transport.next().url, kServer + "/v1/boards/level-1?top=10");
    transport.answer(200, {{"board", "level-1"}, {"entries", 0}, {"top", json::array()}});
    frame();
    transport.answer(200, {{"board", "survival"}, {"entries", 0}, {"top", json::array()}});
    frame(3);
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_TRUE(boards[0].reached);
    EXPECT_EQ(boards[0].playerName, "");
    for (const auto& r : transport.all) EXPECT_NE(r.url, kServer + "/v1/players");
}

// The older run comes first in the queue but must not block the one behind it: the service passes
// over it and sends level-2, since the server reported 0.1.0 and that run matches.
TEST_F(Online, RunsOfAnotherVersionWaitForAServerThatVerifiesThem) {
    registered();
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1", "0.0.9"), {}));
    ASSERT_TRUE(service->reportRun("level-2", 2000, replayOf("level-2"), {}));
    handshake();
    EXPECT_EQ(json::parse(transport.next().body)["board"], "level-2");
    transport.answer(201, {{"best", 2000}, {"rank", 1}});
    frame(3);
    EXPECT_EQ(transport.waiting(), 0u);
    ASSERT_EQ(service->queue().size(), 1u);
    EXPECT_TRUE(logSays("runs of version 0.0.9 wait in the queue"));
    // Settled means there is nothing to do for now, not that the queue is empty: the 0.0.9 run is
    // still in it.
    EXPECT_TRUE(service->settled());
}

TEST_F(Online, TheEndGivesTheRunOnItsWayItsMomentAndAnswersNothing) {
    registered();
    ASSERT_TRUE(service->reportRun("level-1", 2800, replayOf("level-1"), answers.done()));
    handshake();
    ASSERT_EQ(transport.waiting(), 1u);
    // close() holds up this thread, so the answer has to come from another one. It arrives after
    // 50 ms, well inside the time close() is given, and false keeps it on this thread instead of
    // starting a third.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        transport.answer(201, {{"best", 2800}, {"rank", 1}}, false);
    });
    service->close(5);
    late.join();
    // No frame has run since the answer came, so close() itself must have taken it and removed the
    // run; without that the run would be sent twice.
    EXPECT_TRUE(service->queue().empty());
    EXPECT_TRUE(answers.got.empty());
    // After close() the return value itself is false, whereas a run that is turned down while the
    // service is open returns true and is answered through the callback.
    EXPECT_FALSE(service->reportRun("level-2", 10, replayOf("level-2"), {}));

    // A server that is away is not waited for.
    restart();
    registered();
    ASSERT_TRUE(service->reportRun("level-3", 700, replayOf("level-3"), {}));
    frame();
    transport.answer(0);
    // Measured on the real clock because close() waits in real time, not in now. Finishing within
    // 2 of the 5 seconds shows that it gave up early.
    const auto start = std::chrono::steady_clock::now();
    service->close(5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(service->queue().size(), 1u);
}

TEST(OnlineNames, TheServersRuleForNamesAndAddresses) {
    // Includes both ends of the allowed length: "abc" has 3 characters and "Sixteen chars 16" has
    // 16.
    for (const char* good : {"Ana Bell", "abc", "A-b_c.d", "Sixteen chars 16"})
        EXPECT_EQ(services::displayNameProblem(good), "") << good;
    // Each name breaks one rule: too short with 2, too long with 17, a space at the start, at the
    // end or doubled, a forbidden sign, a hyphen in front, and a letter outside ASCII.
    for (const char* bad : {"ab", "Seventeen chars 1", " Ana", "Ana ", "Ana  Bell", "Ana!", "-Ana", "Ana\xc3\xa9"})
        EXPECT_NE(services::displayNameProblem(bad), "") << bad;
    std::string why;
    // The slash at the end is dropped because the service appends paths such as /v1, which would
    // otherwise begin with two slashes; a path like /api is kept.
    EXPECT_EQ(services::serverAddress("http://127.0.0.1:8080/", &why), "http://127.0.0.1:8080");
    EXPECT_EQ(services::serverAddress("https://boards.example/api", &why), "https://boards.example/api");
    // Refused in turn for another scheme, no scheme, no host, a port without a host, a space, and
    // a query, after which no path could be appended.
    for (const char* bad : {"ftp://x", "127.0.0.1:8080", "http://", "http://:80", "http://a b", "http://x/?q=1"})
        EXPECT_FALSE(services::serverAddress(bad, &why)) << bad;
}

}  // namespace
