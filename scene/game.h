#pragma once
// The game as one object: the world, its configuration, the settings store,
// the engine systems and the scene. The host (window or headless) is made
// first and hands the world its drawing and sound; then build() makes the rest.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/resources/text_assets.h"
#include "engine/store/store_reports.h"
#include "gameplay/run_tape.h"
#include "scene/config.h"
#include "scene/scene.h"
#include "services/game_service.h"
#include "services/local_game_service.h"
#include "services/local_purchase.h"
#include "services/online_game_service.h"

namespace eng {
class PhysicsSystem;
class SqliteSettings;
class UiFocus;
class UiSystem;
}  // namespace eng

namespace clockhop {

struct GameSetup {
    std::string resourceDir;  // holds data/, art/, sound/, fonts/
    std::string saveDir;      // folder of the settings database; empty: kept in memory
    unsigned seed = 0;
    bool seedGiven = false;
    // A store made beforehand (tests write to it before the scene reads it).
    std::unique_ptr<eng::SettingsStore> store;
    // Reports go here instead of to the game's own local service (tests that read them).
    services::GameService* gameService = nullptr;
    // The wall clock stands at this time instead of the system's (tests, scripts, --now).
    std::optional<eng::LocalTime> now;
    // How the online service reaches a server; without one the game keeps local scores only.
    std::unique_ptr<services::HttpTransport> transport;
    // A server address (serverAddress()) kept in the setting "onlineServer" for this start and
    // the later ones, or "off" to clear it; empty: the setting stays as it is.
    std::string server;
    // A display name for the shared boards, kept in the setting "onlineName"; empty: unchanged.
    std::string playerName;
};

class Game {
public:
    Game();
    ~Game();
    // False with *error when the configuration cannot be read.
    bool build(GameSetup setup, std::string* error);

    eng::World world;
    scene::Config config;
    eng::TextAssets texts;
    std::unique_ptr<eng::SettingsStore> store;
    std::vector<std::string> storeMessages;  // what opening the saved progress found
    std::unique_ptr<eng::PhysicsSystem> physics;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiFocus> focus;  // keys and controllers between the buttons
    scene::Handles scene;
    // Records every run asked for (the last one ended stays on it) and plays kept runs back.
    RunTape tape{world};
    // Holds the records when the settings store cannot (a store of another kind).
    std::unique_ptr<eng::SqliteSettings> recordsOnly;
    // The game service: our own, keeping the records in the settings database
    // beside the keys and answering on a later frame; or the one the setup gave.
    std::unique_ptr<services::LocalGameService> localService;
    // With a server set (and a transport): the online service in front of the local one.
    std::unique_ptr<services::HttpTransport> transport;
    std::unique_ptr<services::OnlineGameService> onlineService;
    services::GameService* gameService = nullptr;
    // Star packs: asked for in the shop, granted after one confirmation in the game.
    LocalPurchase purchase;
    // A wall clock of the game's own, for runs that say what time it is.
    eng::FixedClock fixedClock;
    // From now on the wall clock reads `t` (and moves only when told).
    void setClock(eng::LocalTime t);

private:
    // How long the end of the game waits for the server to take what is queued, in seconds.
    static constexpr double kOnlineCloseSeconds = 2;
    // The online service, when a server is set (given now or kept from before) and can be reached.
    bool startOnline(GameSetup& setup, std::string* error);

    // Once a frame, after the frame's hooks, the local service answers what is
    // due; then the frame's writes to the saved progress are committed together.
    struct ServiceAnswers : eng::System {
        services::LocalGameService* service = nullptr;
        services::OnlineGameService* online = nullptr;  // pumps the local service itself
        eng::SqliteSettings* saved = nullptr;
        void draw(eng::World&) override;
    } answers_;
    // What the store says while the game runs reaches the player's message
    // line and standard error.
    struct StoreTeller : eng::StoreReports {
        eng::World* world = nullptr;
        void storeSays(const std::string& message) override;
    } teller_;
    // A recorded run that ended is kept when it is the board's best and told to the game service;
    // a kept run played back that ended takes the player back.
    struct RunTeller : RunEnds {
        Game* game = nullptr;
        void runEnded(const replay::Replay& run, bool won, int score) override;
        void watchEnded() override;
    } runTeller_;
};

// A JSON object of the play state, for scripts, tools and bug reports.
std::string dumpState(Game& game);
// Only the clocks of the container.
std::string dumpClocks(Game& game);
// Sixteen hex digits that change with anything dumpState shows of play (its texts aside).
std::string stateHash(Game& game);

}  // namespace clockhop
