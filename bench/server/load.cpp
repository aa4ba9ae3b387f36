// A bounded load test of clockhop-server on loopback: it starts the server
// (SQLite file or PostgreSQL), registers one player a client, and then a fixed
// number of clients submit a genuine run over and over for a fixed time, each
// on its own keep-alive connection. Prints one JSON line: verified
// submissions a second and the latency percentiles.
//
//   bench_server_load --server EXE (--db FILE | --pg CONNINFO | --pg-env) [--clients N] [--seconds S]
//                     [--verifiers N]
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "replay_format/replay.h"
#include "tests/replay/recorded_runs.h"

// Measures how many recorded runs a second a freshly spawned server accepts over HTTP, and how
// long each answer takes. The run is recorded first, then the server is started with its output on
// a pipe, because its first line carries the port that everything afterwards needs. Players are
// registered one after another before the clock starts, so only run submissions are timed. The
// client threads then share a few atomic counters and a deadline, and their results are merged
// once all of them have been joined and the server has been stopped.
extern char** environ;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kMaxClients = 256;
constexpr int kMaxSeconds = 120;
// Shared by all clients through one counter, not a limit for each of them.
constexpr long kMaxRequests = 2'000'000;  // whatever the speed, the test ends

int fail(const std::string& why) {
    std::fprintf(stderr, "bench_server_load: %s\n", why.c_str());
    return 1;
}

// Sorts the caller's vector in place and picks by rank: with 200 samples and p 0.99 the index is
// 198, the 199th smallest. The min keeps p = 1 inside the vector, and no samples give 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

int run(int argc, char** argv) {
    std::string exe, db, pg;
    // hardware_concurrency may return 0 when the count is unknown, so the default is at least 2.
    int clients = 8, seconds = 10, verifiers = int(std::max(2u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value it takes; an option at the end of the line yields an empty
        // string, which the checks after the loop see.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--server")
            exe = value();
        else if (a == "--db")
            db = value();
        else if (a == "--pg")
            pg = value();
        else if (a == "--pg-env")
            pg = std::getenv("CLOCKHOP_TEST_PG") ? std::getenv("CLOCKHOP_TEST_PG") : "";
        else if (a == "--clients")
            clients = std::atoi(value().c_str());
        else if (a == "--seconds")
            seconds = std::atoi(value().c_str());
        else if (a == "--verifiers")
            verifiers = std::atoi(value().c_str());
        else
            return fail("unknown argument " + a);
    }
    // The two empty() results are equal when both databases or neither were given. --pg-env with
    // its variable unset leaves pg empty, so it ends here too.
    if (exe.empty() || (db.empty() == pg.empty())) return fail("give --server EXE and one of --db FILE, --pg CONNINFO");
    // atoi turns text that is not a number into 0, which falls below each lower bound.
    if (clients < 1 || clients > kMaxClients || seconds < 1 || seconds > kMaxSeconds || verifiers < 1)
        return fail("--clients 1..256, --seconds 1..120, --verifiers 1 or more");

    const replaytest::Recorded run = replaytest::recordLevel(1, 3);
    if (!run.error.empty()) return fail(run.error);

    // The server, on a free loopback port; its first line says which.
    std::vector<std::string> args = {exe,
                                     "--port",
                                     "0",
                                     "--data",
                                     CLOCKHOP_RUNTIME_DIR,
                                     "--runs-per-minute",
                                     "1000000",
                                     "--verifiers",
                                     std::to_string(verifiers)};
    if (!db.empty()) {
        // Deletes whatever file is already at that path, so each SQLite run starts from a new
        // database.
        std::remove(db.c_str());
        args.insert(args.end(), {"--db", db});
    } else {
        args.insert(args.end(), {"--pg", pg});
    }
    int out[2];
    if (pipe(out) != 0) return fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done; posix_spawn needs the closing null.
    std::vector<char*> argvs;
    argvs.reserve(args.size() + 1);
    for (auto& s : args) argvs.push_back(s.data());
    argvs.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argvs.data(), environ) != 0)
        return fail("cannot start " + exe);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read below would never see end of file if the
    // server exits without printing a line.
    close(out[1]);
    std::string line;
    for (char ch = 0; read(out[0], &ch, 1) == 1 && ch != '\n';) line += ch;
    close(out[0]);
    auto stop = [&] {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    };
    const auto colon = line.rfind(':');
    if (line.find("listening on http://127.0.0.1:") == std::string::npos) {
        stop();
        return fail("the server did not start (it printed \"" + line + "\")");
    }
    const int port = std::stoi(line.substr(colon + 1));

    // One player a client, so that the per-player limit is not what is measured.
    std::vector<std::string> bodies;
    {
        httplib::Client c("127.0.0.1", port);
        // The process id keeps names from different runs apart in a database that is not emptied:
        // process 123456 registers load23456x0, load23456x1 and so on.
        const std::string stamp = std::to_string(::getpid() % 100000);
        for (int k = 0; k < clients; ++k) {
            const std::string name = "load" + stamp + "x" + std::to_string(k);
            const std::string secret = "bench-secret-" + name + "-0123456789abcdef0123";
            auto r = c.Post("/v1/players", json{{"name", name}, {"secret", secret}}.dump(), "application/json");
            if (!r || r->status != 201) {
                stop();
                return fail("could not register a player: " + (r ? r->body : std::string("no answer")));
            }
            // Each body is serialized once here, so the timed loop spends nothing on building
            // JSON.
            bodies.push_back(json{{"player", json::parse(r->body)["player"]},
                                  {"secret", secret},
                                  {"board", "level-1"},
                                  {"score", run.score},
                                  {"replay", replay::toJson(run.replay)}}
                                 .dump());
        }
    }

    std::atomic<long> verified{0}, refused{0}, failed{0}, sent{0};
    // One vector a client, sized before the threads start, so each thread appends to its own
    // without a lock.
    std::vector<std::vector<double>> latencies;
    latencies.resize(std::size_t(clients));
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(clients));
    for (int k = 0; k < clients; ++k)
        threads.emplace_back([&, k] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            c.set_read_timeout(30, 0);
            // sent++ compares the old value, so exactly kMaxRequests requests can pass across all
            // threads. The deadline is checked only between requests; one already under way is
            // finished and counted.
            while (Clock::now() < deadline && sent++ < kMaxRequests) {
                const auto t0 = Clock::now();
                auto r = c.Post("/v1/runs", bodies[std::size_t(k)], "application/json");
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // No response at all counts as failed, any status but 201 as refused; both still
                // add their time to the latencies.
                if (!r)
                    ++failed;
                else if (r->status == 201)
                    ++verified;
                else
                    ++refused;
                latencies[std::size_t(k)].push_back(ms);
            }
        });
    for (auto& t : threads) t.join();
    // Taken after the joins, so it covers requests that ran past the deadline: 5100 verified in
    // 10.2 s is reported as 500 a second, not 510.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    stop();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    json report{{"database", db.empty() ? "postgresql" : "sqlite"},
                {"clients", clients},
                {"seconds", elapsed},
                {"verifiers", verifiers},
                {"verified", verified.load()},
                {"refused", refused.load()},
                {"failed", failed.load()},
                {"verifiedPerSecond", double(verified.load()) / elapsed},
                {"replayFrames", run.replay.frames},
                {"p50ms", percentile(all, 0.50)},
                {"p99ms", percentile(all, 0.99)}};
    std::printf("%s\n", report.dump().c_str());
    // A single refused or failed request makes the exit code 1, though the report is still
    // printed.
    return refused.load() == 0 && failed.load() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
