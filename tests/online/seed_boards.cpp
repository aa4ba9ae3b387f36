// Fills the shared boards of a clockhop-server with genuine runs of a few
// players (level 1 and survival, each played by the level bot on a seed of its
// own), and makes a save folder whose device is one of them, below the first
// ten of survival: what the leaderboards' pictures show.
// Usage: seed_boards PORT SAVE_DIR
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/sqlite_settings.h"
#include "services/online_game_service.h"
#include "tests/replay/recorded_runs.h"

using nlohmann::json;
using namespace clockhop;

namespace {

int seed(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: seed_boards PORT SAVE_DIR\n");
        return 2;
    }
    httplib::Client c("127.0.0.1", std::atoi(argv[1]));
    c.set_read_timeout(30, 0);
    const std::vector<std::string> names = {"Ana Bell",  "Cleo Hops", "Dev Tick",   "Edda M",    "Finn",
                                            "Gus Gears", "Hana K",    "Ivo Lane",   "Juno",      "Kai Spring",
                                            "Lea Tock",  "Milo",      "Nora Quill", "Otto Wind", "Pia R"};
    // The device: fourth from the end of survival, so its rows stand apart from the first ten.
    const std::size_t device = names.size() - 4;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string secret = "seeded-device-secret-" + std::to_string(i) + "-xxxxxxxxxxxxxxxxxxxx";
        auto r = c.Post("/v1/players", json{{"name", names[i]}, {"secret", secret}}.dump(), "application/json");
        if (!r || r->status != 201) {
            std::fprintf(stderr, "seed_boards: cannot register %s\n", names[i].c_str());
            return 1;
        }
        const std::string id = json::parse(r->body)["player"];
        const auto level = replaytest::recordLevel(1, unsigned(i + 1));
        const auto survival = replaytest::recordSurvival(unsigned(i + 1), int(40 - 2 * i));
        for (const auto* run : {&level, &survival}) {
            if (run->score <= 0) continue;
            json body = {{"player", id},
                         {"secret", secret},
                         {"board", run->replay.board.name()},
                         {"score", run->score},
                         {"replay", replay::toJson(run->replay)}};
            auto s = c.Post("/v1/runs", body.dump(), "application/json");
            if (!s || s->status != 201) {
                std::fprintf(stderr, "seed_boards: %s's run of %s was refused: %s\n", names[i].c_str(),
                             run->replay.board.name().c_str(), s ? s->body.c_str() : "no answer");
                return 1;
            }
        }
        if (i == device) {
            auto store = eng::SqliteSettings::open(std::string(argv[2]) + "/settings.db");
            store->setString(services::online_keys::player, id);
            store->setString(services::online_keys::playerName, names[i]);
            store->setString(services::online_keys::secret, secret);
            std::printf("%s\n", names[i].c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return seed(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed_boards: %s\n", e.what());
        return 1;
    }
}
