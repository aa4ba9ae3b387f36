// The real game, headless, against the real clockhop-server on 127.0.0.1 (an
// SQLite file, or PostgreSQL when the wrapper has started a cluster): a level
// won with --server is ranked under the player's name; with the server down
// the game plays on, keeps the run, and sends it at a later start once the
// server is back. Forged runs are the server's own tests (tests/server).
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/sqlite_settings.h"
#include "progress/keys.h"
#include "services/online_game_service.h"
#include "tests/server/fixtures.h"

extern char** environ;

using namespace clockhop;
using nlohmann::json;

namespace {

// A port nobody listens on now.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// clockhop-server on the port the tests chose, once started, until the program ends.
class Server {
public:
    explicit Server(int port) : port_(port) {}
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Starts it; empty when it serves, else why not.
    std::string start() {
        if (pid_ > 0) return {};
        const char* exe = std::getenv("CLOCKHOP_SERVER");
        if (!exe) return "CLOCKHOP_SERVER does not name the clockhop-server program";
        std::vector<std::string> args = {exe, "--port", std::to_string(port_), "--data", CLOCKHOP_RUNTIME_DIR};
        const std::string pg = servertest::postgresConninfo();
        if (pg.empty())
            args.insert(args.end(), {"--db", servertest::freshFolder("online_server") + "/boards.db"});
        else
            args.insert(args.end(), {"--pg", servertest::freshPostgresDatabase("online")});
        int out[2];
        if (pipe(out) != 0) return "no pipe";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string line;
        char ch = 0;
        while (pid_ > 0 && read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
        close(out[0]);
        if (line.find("listening on http://127.0.0.1:" + std::to_string(port_)) == std::string::npos)
            return "the server did not start (it said \"" + line + "\")";
        return {};
    }
    bool running() const { return pid_ > 0; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The board as the API gives it.
    json board(const std::string& name) const {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Get(("/v1/boards/" + name + "?top=100").c_str());
        return r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
    }

private:
    int port_;
    pid_t pid_ = -1;
};

Server& server() {
    static Server s(freePort());
    return s;
}

std::string write(const std::string& folder, const std::string& name, const std::string& text) {
    std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// Level 1 won by the perfect player, then what the online service can send is sent.
const char* kWinLevel1 =
    "level 1\n"
    "autoplay perfect\n"
    "wait-seconds 24\n"
    "autoplay off\n"
    "wait 90\n"
    "expect-store levelUnlock 2\n"
    "wait-online\n";

struct Played {
    int exit = -1;
    std::string err;
};

// The game headless on `save`, with the words of `options` after it.
Played play(const std::string& save, const std::string& options, const std::string& script) {
    const std::string err = save + "/stderr.txt";
    const std::string cmd = std::string(CLOCKHOP_EXE) + " --headless --seed 3 --save " + save + " " + options +
                            " --script " + script + " 2> " + err;
    Played p;
    const int st = std::system(cmd.c_str());
    p.exit = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    p.err = s.str();
    return p;
}

// What the game keeps in its save folder (read while it is not running).
struct Saved {
    int best = 0;           // level 1's best score
    std::string queueText;  // the runs still to send, as kept
    json queue() const { return json::parse(queueText, nullptr, false); }
};
Saved saved(const std::string& save) {
    auto store = eng::SqliteSettings::open(save + "/settings.db");
    Saved s;
    s.best = store->getInt(keys::levelHighScore(1));
    s.queueText = store->getString(services::online_keys::queue, "[]");
    return s;
}

// The score of `name` on the board, or -1 when it is not there.
long long scoreOf(const json& board, const std::string& name) {
    if (!board.is_object() || !board.contains("top")) return -1;
    for (const auto& e : board["top"])
        if (e.value("name", "") == name) return e.value("score", -1LL);
    return -1;
}

// First: the server has not been started yet, so it is down.
TEST(GameAndServer, TheGamePlaysOnWhileTheServerIsDownAndSendsItsQueueWhenItIsBack) {
    ASSERT_FALSE(server().running());
    const std::string save = servertest::freshFolder("online_down");
    const std::string win = write(save, "win.txt", kWinLevel1);
    Played first = play(save, "--server " + server().address() + " --name 'Dana Offline'", win);
    ASSERT_EQ(first.exit, 0) << first.err;
    const Saved kept = saved(save);
    ASSERT_GT(kept.best, 0);
    const json queue = kept.queue();
    ASSERT_TRUE(queue.is_array());
    ASSERT_EQ(queue.size(), 1u) << kept.queueText;
    EXPECT_EQ(queue[0]["board"], "level-1");
    EXPECT_EQ(queue[0]["score"], kept.best);

    // The server comes up; the game starts again with the server it kept and sends the queue.
    ASSERT_EQ(server().start(), "");
    Played second = play(save, "", write(save, "idle.txt", "wait 10\nwait-online\n"));
    ASSERT_EQ(second.exit, 0) << second.err;
    EXPECT_EQ(scoreOf(server().board("level-1"), "Dana Offline"), kept.best) << server().board("level-1").dump();
    EXPECT_EQ(saved(save).queue(), json::array());
}

TEST(GameAndServer, ALevelWonWithTheServerIsRankedUnderThePlayersName) {
    ASSERT_EQ(server().start(), "");
    const std::string save = servertest::freshFolder("online_up");
    Played p =
        play(save, "--server " + server().address() + " --name 'Cleo Online'", write(save, "win.txt", kWinLevel1));
    ASSERT_EQ(p.exit, 0) << p.err;
    const Saved kept = saved(save);
    ASSERT_GT(kept.best, 0);
    const json board = server().board("level-1");
    EXPECT_EQ(scoreOf(board, "Cleo Online"), kept.best) << board.dump();
    EXPECT_EQ(kept.queue(), json::array());
    // A second player may not take the name, whatever its case: the game says so and keeps the run.
    const std::string other = servertest::freshFolder("online_taken");
    Played taken =
        play(other, "--server " + server().address() + " --name 'CLEO online'", write(other, "win.txt", kWinLevel1));
    EXPECT_EQ(taken.exit, 0) << taken.err;
    EXPECT_NE(taken.err.find("the name \"CLEO online\" is taken on the shared boards; choose another with --name NAME"),
              std::string::npos)
        << taken.err;
    EXPECT_EQ(saved(other).queue().size(), 1u);
}

}  // namespace
