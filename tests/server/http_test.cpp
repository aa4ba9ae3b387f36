// The real clockhop-server, started on 127.0.0.1 at a free port: on an SQLite
// file, or on PostgreSQL when the wrapper has started a cluster
// (CLOCKHOP_TEST_PG). A genuine run is ranked and listed with its player's
// name; forged runs, broken requests and runs of another version get a 4xx.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/fixtures.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// inherits the test's environment.
extern char** environ;

namespace {

using nlohmann::json;

// The server program, running for the whole of this test program.
class RunningServer {
public:
    // A constructor cannot use ASSERT, so each failure is left in error, which the tests check
    // before they use the server.
    RunningServer() {
        const char* exe = std::getenv("CLOCKHOP_SERVER");
        if (!exe) {
            error = "CLOCKHOP_SERVER does not name the clockhop-server program";
            return;
        }
        // Port 0 lets the system pick a free port, so the real one has to be read from the
        // server's output below.
        std::vector<std::string> args = {exe,   "--port", "0", "--data", CLOCKHOP_RUNTIME_DIR, "--runs-per-minute",
                                         "1000"};
        const std::string pg = servertest::postgresConninfo();
        std::printf("clockhop-server on %s\n", pg.empty() ? "an SQLite file" : "PostgreSQL");
        if (pg.empty()) {
            args.insert(args.end(), {"--db", servertest::freshFolder("http") + "/boards.db"});
        } else {
            args.insert(args.end(), {"--pg", servertest::freshPostgresDatabase("http")});
        }
        int out[2];
        if (pipe(out) != 0) {
            error = "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, and it drops the read
        // end, which only the parent uses.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        // argv holds pointers into the strings of args, so args must not change between here and
        // the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, exe, &actions, nullptr, argv.data(), environ) != 0) {
            error = std::string("cannot start ") + exe;
            // After a failed spawn the value of pid is unspecified; -1 keeps stop() and alive()
            // from acting on some other process.
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its own write end: otherwise the read below would never see end
        // of file, and a server that died before printing would hang the tests.
        close(out[1]);
        // Its first line says where it listens.
        std::string line;
        char ch = 0;
        while (pid > 0 && read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
        close(out[0]);
        const auto colon = line.rfind(':');
        if (line.find("listening on http://127.0.0.1:") == std::string::npos || colon == std::string::npos) {
            error = "the server did not say where it listens (it printed \"" + line + "\")";
            return;
        }
        port = std::stoi(line.substr(colon + 1));
    }
    ~RunningServer() { stop(); }

    // Stopped by SIGTERM: the exit status it ended with.
    int stop() {
        // A second call only returns the saved status, so the destructor may run after a test has
        // already stopped the server.
        if (pid <= 0) return status;
        kill(pid, SIGTERM);
        int st = 0;
        // Waiting also reaps the child, so no zombie is left and its exit status can be read.
        waitpid(pid, &st, 0);
        pid = -1;
        // Death by a signal is reported as 128 plus its number, as shells do: a server killed by
        // SIGTERM (15) without handling it gives 143, not 0.
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return status;
    }
    // Still running (no crash so far).
    bool alive() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

    pid_t pid = -1;
    int port = 0;
    int status = -1;
    std::string error;
};

RunningServer& server() {
    // The server starts on the first call and is shared by all tests, so players and scores from
    // one test remain visible to the next. The destructor stops it when the program exits.
    static RunningServer s;
    return s;
}

class Http : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server().error.empty()) << server().error;
        // Each test gets a client of its own, so no connection state carries over between tests.
        client = std::make_unique<httplib::Client>("127.0.0.1", server().port);
        client->set_read_timeout(30, 0);
    }
    // Checked after each test, so a crash is blamed on the test that caused it.
    void TearDown() override { EXPECT_TRUE(server().alive()) << "the server has gone"; }

    // status and body of a POST
    std::pair<int, json> post(const std::string& path, const std::string& body) {
        auto r = client->Post(path.c_str(), body, "application/json");
        // No answer at all is returned as status 0, which matches no expected status. A body that
        // is not JSON becomes a discarded value instead of an exception.
        if (!r) return {0, json()};
        return {r->status, json::parse(r->body, nullptr, false)};
    }
    std::pair<int, json> get(const std::string& path) {
        auto r = client->Get(path.c_str());
        if (!r) return {0, json()};
        return {r->status, json::parse(r->body, nullptr, false)};
    }
    std::string join(const std::string& name) {
        // The secret is derived from the name, so a later submission must use secretFor with the
        // same name to match this player.
        auto [status, body] = post("/v1/players", json{{"name", name}, {"secret", servertest::secretFor(name)}}.dump());
        EXPECT_EQ(status, 201) << body.dump();
        return body.value("player", "");
    }
    static void isRefusal(const std::pair<int, json>& a, int status, const std::string& what) {
        EXPECT_EQ(a.first, status) << what << ": " << a.second.dump();
        // A refusal must carry both fields; a bare status, or a body that is not JSON, fails here.
        EXPECT_TRUE(a.second.is_object() && a.second.contains("error") && a.second.contains("reason"))
            << what << ": " << a.second.dump();
    }

    std::unique_ptr<httplib::Client> client;
};

TEST_F(Http, GenuineRunIsRankedAndTheBoardListsItWithTheName) {
    const auto& run = servertest::wonLevel1();
    ASSERT_EQ(run.outcome, replay::Outcome::Won);
    const std::string id = join("Cleo Hops");
    auto [status, placed] =
        post("/v1/runs", servertest::submission(id, servertest::secretFor("Cleo Hops"), run, run.score).dump());
    ASSERT_EQ(status, 201) << placed.dump();
    EXPECT_EQ(placed["score"], run.score);
    auto [got, board] = get("/v1/boards/level-1?top=10&around=" + id + "&n=2");
    ASSERT_EQ(got, 200) << board.dump();
    bool listed = false;
    // The board is searched for the name and score together, without assuming first place, because
    // other tests share the server.
    for (const auto& e : board["top"]) listed = listed || (e["name"] == "Cleo Hops" && e["score"] == run.score);
    EXPECT_TRUE(listed) << board.dump();
    EXPECT_EQ(board["rank"], placed["rank"]);
    auto [infoStatus, info] = get("/v1");
    EXPECT_EQ(infoStatus, 200);
    EXPECT_EQ(info["game"], replay::gameVersion());
}

// Each forgery starts from a genuine run and changes one thing: the claimed score, the taps or the
// game version. The refusal can then be put down to that change.
TEST_F(Http, ForgedRunsAreRefused) {
    const auto& run = servertest::wonLevel1();
    const std::string id = join("Mallory");
    const std::string secret = servertest::secretFor("Mallory");
    isRefusal(post("/v1/runs", servertest::submission(id, secret, run, run.score + 1000).dump()), 422,
              "a raised score");
    json altered = servertest::submission(id, secret, run, run.score);
    altered["replay"]["taps"].erase(0);
    isRefusal(post("/v1/runs", altered.dump()), 422, "altered taps");
    json other = servertest::submission(id, secret, run, run.score);
    other["replay"]["game"] = "9.9.9";
    isRefusal(post("/v1/runs", other.dump()), 422, "a replay of another version");
    auto [status, board] = get("/v1/boards/level-1?around=" + id);
    EXPECT_EQ(status, 200);
    // A null rank proves that none of the three refused runs was stored. It is a sound check only
    // because this player never submits a valid run.
    EXPECT_TRUE(board["rank"].is_null()) << board.dump();
}

TEST_F(Http, BrokenRequestsGet4xxWithAReason) {
    const auto& run = servertest::wonLevel1();
    const std::string id = join("Brokenby");
    json good = servertest::submission(id, servertest::secretFor("Brokenby"), run, run.score);
    // Each copy differs from the good submission in one field, so nothing else can explain the
    // status.
    json wrongType = good;
    wrongType["score"] = "lots";
    json unknownBoard = good;
    unknownBoard["board"] = "level-500";
    isRefusal(post("/v1/runs", "{\"player\": \"x\", "), 400, "malformed JSON");
    isRefusal(post("/v1/players", "not json at all"), 400, "malformed JSON");
    isRefusal(post("/v1/runs", wrongType.dump()), 400, "a score as text");
    isRefusal(post("/v1/players", "{\"name\": [\"A\"], \"secret\": 1}"), 400, "a name as an array");
    isRefusal(post("/v1/runs", unknownBoard.dump()), 404, "an unknown board");
    isRefusal(get("/v1/boards/level-500"), 404, "reading an unknown board");
    isRefusal(get("/v1/boards/level-1?top=many"), 400, "a top that is not a number");
    isRefusal(get("/v2/boards/level-1"), 404, "another API version");
    isRefusal(post("/v1/runs", std::string(std::size_t(10) * 1024 * 1024, 'x')), 413, "a 10 MB body");
    // The three oversized or nested bodies bracket the size limit: 1,000,000 bytes are refused by
    // length (413), whereas 100,000 bytes get through to the parser, which must reject the
    // unclosed nesting (400) without crashing.
    isRefusal(post("/v1/runs", std::string(1000000, '[')), 413, "a deep body");
    isRefusal(post("/v1/runs", std::string(100000, '[')), 400, "deep nesting");
}

TEST_F(Http, SlowAndParallelClientsDoNotHangIt) {
    // A client that opens a connection and says nothing, while others are served.
    httplib::Client idle("127.0.0.1", server().port);
    // The raw socket connects and then sends nothing for 300 ms, which an HTTP client would not
    // do. The readers run meanwhile, and each of them needs its answers despite the silent
    // connection.
    std::thread silent([&] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(server().port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(fd);
    });
    std::vector<std::thread> readers;
    readers.reserve(8);
    // Eight threads add to this count, so it has to be atomic. Each makes 10 requests with its own
    // client, and all 80 must be answered with 200.
    std::atomic<int> answered{0};
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&] {
            httplib::Client c("127.0.0.1", server().port);
            for (int k = 0; k < 10; ++k)
                if (auto r = c.Get("/v1/boards/survival"); r && r->status == 200) ++answered;
        });
    // All readers are joined before the count is read. The silent thread must be joined too, since
    // destroying a joinable std::thread ends the program.
    for (auto& t : readers) t.join();
    silent.join();
    EXPECT_EQ(answered.load(), 80);
}

// Last: the server ends cleanly when told to.
TEST(HttpZ, StopsCleanlyOnSigterm) {
    // This test does not use the Http fixture, whose TearDown expects a living server. It must run
    // after the others, because nothing starts the server again.
    ASSERT_TRUE(server().error.empty()) << server().error;
    // Zero means the server handled SIGTERM and exited by itself.
    EXPECT_EQ(server().stop(), 0);
}

}  // namespace
