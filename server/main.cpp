// clockhop-server: shared leaderboards that rank a score only after playing its replay.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/http.h"
#include "server/service.h"
#include "server/store.h"

namespace {

namespace fs = std::filesystem;

// The defaults named here are plain text. Those for the file, host, port, data folder and
// verifiers are set in main(), and the last three come from server::Limits, so a change in either
// place needs one here too.
const char* kUsage =
    "usage: clockhop-server [--db FILE | --pg CONNINFO] [--host ADDRESS] [--port N] [--data DIR]\n"
    "                       [--verifiers N] [--runs-per-minute N] [--max-body BYTES] [--max-frames N]\n"
    "\n"
    "Serves the shared leaderboards over HTTP (docs/server-api.md). Every submitted run is\n"
    "played again, headless, on the game's own simulation before its score is ranked.\n"
    "\n"
    "  --db FILE            keep the boards in this SQLite file (default: leaderboards.db)\n"
    "  --pg CONNINFO        keep them in PostgreSQL instead (\"host=... port=... dbname=...\")\n"
    "  --host ADDRESS       the address to listen on (default: 127.0.0.1)\n"
    "  --port N             the port (default: 8080; 0 picks a free one)\n"
    "  --data DIR           the folder holding the game's data/ (default: beside this program)\n"
    "  --verifiers N        replays played at once (default: the cores, at least 2)\n"
    "  --runs-per-minute N  submissions one player may make a minute (default: 10)\n"
    "  --max-body BYTES     largest request body read (default: 262144)\n"
    "  --max-frames N       longest replay played, in frames (default: 216000)\n"
    "\n"
    "Prints \"clockhop-server: listening on http://ADDRESS:PORT\" once it serves.\n";

// Gives exit status 2 for a bad command line; main() uses 1 when the store, the port or the
// serving fails.
int refuse(const std::string& why) {
    std::fprintf(stderr, "clockhop-server: %s\nTry 'clockhop-server --help' for more information.\n", why.c_str());
    return 2;
}

// Takes digits only, so a sign or a space is refused though stol would accept it, and at most ten
// of them, which a 64-bit long can hold. `out` is written before the range check: "70000" as a
// port returns false with 70000 left in `out`, so use it only after true.
bool number(const std::string& s, long lo, long hi, long& out) {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stol(s);
    return out >= lo && out <= hi;
}

// Looks for data/config from the program's own path: /opt/bin/clockhop-server tries /opt/bin, then
// /opt/share/clockhop. Empty when the link cannot be read or neither folder has it.
std::string besideExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (fs::path dir : {self.parent_path(), self.parent_path() / "../share/clockhop"}) {
        dir = dir.lexically_normal();
        if (fs::is_directory(dir / "data" / "config", ec)) return dir.string();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string db, pg, host = "127.0.0.1", data;
    long port = 8080;
    server::Limits limits;
    // hardware_concurrency() may return 0 when the count is unknown; the floor of 2 covers that
    // too.
    limits.verifiers = int(std::max(2u, std::thread::hardware_concurrency()));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        // Every option but --help takes a value, so a last argument without one is refused here,
        // before its name is looked up.
        if (i + 1 >= args.size()) return refuse(a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a);
        const std::string& v = args[++i];
        long n = 0;
        if (a == "--db") {
            db = v;
        } else if (a == "--pg") {
            pg = v;
        } else if (a == "--host") {
            host = v;
        } else if (a == "--data") {
            data = v;
        } else if (a == "--port") {
            if (!number(v, 0, 65535, port)) return refuse("--port needs a port from 0 to 65535");
        } else if (a == "--verifiers") {
            if (!number(v, 1, 1024, n)) return refuse("--verifiers needs a number from 1 to 1024");
            limits.verifiers = int(n);
        } else if (a == "--runs-per-minute") {
            if (!number(v, 1, 1000000, n)) return refuse("--runs-per-minute needs a number from 1 to 1000000");
            limits.runsPerMinute = int(n);
        } else if (a == "--max-body") {
            if (!number(v, 1024, 64L * 1024 * 1024, n)) return refuse("--max-body needs a size from 1024 to 67108864");
            limits.maxBody = std::size_t(n);
        } else if (a == "--max-frames") {
            if (!number(v, 1, 216000, n)) return refuse("--max-frames needs a number from 1 to 216000");
            limits.maxFrames = int(n);
        } else {
            return refuse("unknown option " + a);
        }
    }
    if (!db.empty() && !pg.empty()) return refuse("give --db or --pg, not both");
    if (data.empty()) data = besideExecutable();
    if (data.empty() || !fs::is_directory(fs::path(data) / "data" / "config"))
        return refuse("cannot find the game's data (give the folder that holds data/ with --data DIR)");

    // The signals are taken by a thread of their own, which stops the server cleanly.
    sigset_t stopSignals;
    // The mask must be set before any thread starts: new threads inherit it, and sigwait needs the
    // signals blocked. Otherwise SIGTERM could reach another thread and end the process at once.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    // Each connection thread may hold a database connection at once.
    const int threads = limits.verifiers * 2 + 4;
    std::unique_ptr<server::Store> store = pg.empty() ? server::openSqlite(db.empty() ? "leaderboards.db" : db, &error)
                                                      : server::openPostgres(pg, threads, &error);
    if (!store) {
        std::fprintf(stderr, "clockhop-server: %s\n", error.c_str());
        return 1;
    }
    // Locals are destroyed in reverse order, so the HTTP server goes before the service it calls,
    // and the service before its store.
    server::Service service(*store, data, limits);
    server::HttpServer http(service, threads, 256);
    const int bound = http.bind(host, int(port));
    if (bound < 0) {
        std::fprintf(stderr, "clockhop-server: cannot listen on %s:%ld\n", host.c_str(), port);
        return 1;
    }
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.stop();
    });
    std::printf("clockhop-server: listening on http://%s:%d\n", host.c_str(), bound);
    // Output to a pipe or file is buffered in full; without the flush, a script waiting for this
    // line would not see it while the server runs.
    std::fflush(stdout);
    const bool served = http.run();
    // Wake the signal thread if the server ended on its own.
    if (stopper.joinable()) {
        // SIGTERM is blocked, so it stays pending until sigwait takes it. The join must come
        // before `http` and `stopSignals` go, since the thread uses both by reference.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return served ? 0 : 1;
}
