/*
 * Puts a whole game together, takes it apart again and reports its state as JSON. build sets up
 * the store, physics, UI, services and scene, each after what it depends on. While the game runs,
 * small adapters pass events on: ended runs go to the kept runs and the game service, and the
 * store's messages to stderr and a toast. playJson is the core of the reports: stateHash digests
 * it alone, while dumpState adds screen positions and texts.
 */
#include "scene/game.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "engine/store/sqlite_settings.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/kept_runs.h"
#include "progress/stored_values.h"
#include "scene/field_view.h"
#include "screens/ui_control.h"

namespace clockhop {

Game::Game() = default;

// The world gets a pointer to this game's own clock, so the clock has to stay in place for as long
// as the world may ask it.
void Game::setClock(eng::LocalTime t) {
    fixedClock.set(t);
    world.setWallClock(&fixedClock);
}

Game::~Game() {
    // A run just ended gets a moment to reach the server; what is left stays queued.
    if (onlineService) onlineService->close(kOnlineCloseSeconds);
    // The last frame's writes are kept while the game can still say so.
    if (answers_.saved) {
        answers_.saved->commitNow();
        // Detached after the commit, not before, or a message from that last commit would have
        // nowhere to go.
        answers_.saved->setReports(nullptr);
    }
    // The systems leave the world before the world goes.
    world.removeSystem(&answers_);
    world.removeSystem(&tape);
    // The reverse of the order in build, where focus is installed after ui.
    focus.reset();
    ui.reset();
}

// Fails on a bad config file, or when setup names a server but brings no transport. The world has
// been changed by then, so a game that failed to build is only partly set up. setup comes by value
// because its store and transport are moved out of it.
bool Game::build(GameSetup setup, std::string* error) {
    world.resourceDir = setup.resourceDir;
    if (setup.now) setClock(*setup.now);
    // A given seed is cut to its low 32 bits, the width a replay stores. World and tape get the
    // same number, so a recorded run carries the seed it was played with.
    const std::uint32_t seed = setup.seedGiven ? std::uint32_t(setup.seed) : std::uint32_t(std::random_device{}());
    world.random().seed(seed);
    tape.seeded(seed);

    if (!scene::loadConfig(setup.resourceDir + "/data", config, error)) return false;

    texts.addFolder(setup.resourceDir + "/data/levels");
    world.setService<eng::TextAssets>(&texts);

    // A store handed in wins over the save folder; with neither, settings live in memory and are
    // gone with the game.
    if (setup.store) {
        store = std::move(setup.store);
    } else if (setup.saveDir.empty()) {
        store = eng::SqliteSettings::openInMemory();
    } else {
        store = eng::SqliteSettings::open(setup.saveDir + "/settings.db", &storeMessages);
    }
    world.setSettings(store.get());
    // What was read from the save folder is checked against the range of each key.
    if (!setup.store && !setup.saveDir.empty()) {
        if (std::string corrected = progress::checkStoredValues(*store); !corrected.empty())
            storeMessages.push_back(corrected);
        if (std::string cleared = progress::checkKeptRuns(*store); !cleared.empty()) storeMessages.push_back(cleared);
    }

    physics = std::make_unique<eng::PhysicsSystem>(world);
    world.addSystem(physics.get());
    world.setService<eng::PhysicsSystem>(physics.get());
    ui = std::make_unique<eng::UiSystem>(world);
    ui->install();
    focus = std::make_unique<eng::UiFocus>(world);
    focus->install();
    // After the UI's own turn: a replay's tap comes in the phase a player's tap comes in.
    world.addSystem(&tape);
    runTeller_.game = this;
    tape.ends = &runTeller_;

    gameService = setup.gameService;
    // A service handed in replaces both built-in ones: localService and onlineService stay null,
    // and the player name and server in setup are not looked at.
    if (!gameService) {
        // The local service needs a store that can also keep records. One that cannot still serves
        // the settings, while the records go to a separate store in memory and last only as long
        // as the game.
        auto* records = dynamic_cast<eng::RecordStore*>(store.get());
        if (!records) {
            recordsOnly = eng::SqliteSettings::openInMemory();
            records = recordsOnly.get();
        }
        localService = std::make_unique<services::LocalGameService>(world, *records, config.records);
        gameService = localService.get();
        if (!startOnline(setup, error)) return false;
    }
    scene::Services services;
    services.gameService = gameService;
    services.localService = localService.get();
    services.onlineService = onlineService.get();
    services.purchase = &purchase;
    services.tape = &tape;
    scene = scene::build(world, config, services);
    answers_.service = localService.get();
    answers_.online = onlineService.get();
    if (auto* saved = dynamic_cast<eng::SqliteSettings*>(store.get())) {
        teller_.world = &world;
        saved->setReports(&teller_);
        // Frame commits need a commitFrame call each frame, which ServiceAnswers::draw makes
        // through answers_.saved, so the two are set together.
        saved->setFrameCommits(true);
        answers_.saved = saved;
    }
    world.addSystem(&answers_);
    return true;
}

// True does not mean online: without a usable address, or with only a saved one and no transport,
// onlineService stays null and play goes on with the local service.
bool Game::startOnline(GameSetup& setup, std::string* error) {
    namespace keys = services::online_keys;
    if (!setup.playerName.empty()) store->setString(keys::name, setup.playerName);
    // An empty setup.server leaves the saved choice alone. "off" is saved as an empty string, so
    // later starts on the same store stay local too, until another server is named.
    if (!setup.server.empty()) store->setString(keys::server, setup.server == "off" ? "" : setup.server);
    const std::string kept = store->getString(keys::server);
    if (kept.empty()) return true;
    std::string why;
    // An address that cannot be read does not stop the start, even when setup gave it just now;
    // the reason goes into storeMessages.
    auto address = services::serverAddress(kept, &why);
    if (!address) {
        storeMessages.push_back("the saved server address \"" + kept + "\" is no address (" + why +
                                "); showing local scores only");
        return true;
    }
    if (!setup.transport) {
        // Only a server asked for at this start is an error. One saved earlier is passed over, so
        // the same save folder still starts in a build without the transport.
        if (!setup.server.empty()) {
            if (error) *error = "this build of the game has no online service (it was built without libcurl)";
            return false;
        }
        return true;
    }
    // Moved into the game first, since the service works on this object and setup is gone once
    // build returns.
    transport = std::move(setup.transport);
    onlineService = std::make_unique<services::OnlineGameService>(world, *store, *localService, *transport, *address);
    onlineService->tell = [this](const std::string& line) {
        std::fprintf(stderr, "clockhop: %s\n", line.c_str());
        if (world.platform().toast) world.platform().toast(line);
    };
    // build reads gameService after this call, so the scene is handed the online service in place
    // of the local one.
    gameService = onlineService.get();
    return true;
}

void Game::ServiceAnswers::draw(eng::World&) {
    if (online)
        online->pump();
    else if (service)
        service->pump();
    // Comes after the pump, so that settings written while answers are handled go into this
    // frame's commit.
    if (saved) saved->commitFrame();
}

void Game::RunTeller::runEnded(const replay::Replay& run, bool won, int score) {
    // Kept on this machine before it is reported, so keeping it does not depend on the service.
    // The empty callback drops the service's answer, and won goes only to the kept runs.
    progress::keepIfBest(game->world.settings(), {run, won, score});
    if (game->gameService) game->gameService->reportRun(run.board.name(), score, replay::toText(run), [](bool) {});
}

void Game::RunTeller::watchEnded() {
    if (game->scene.ui) game->scene.ui->replayEnded();
}

void Game::StoreTeller::storeSays(const std::string& message) {
    std::fprintf(stderr, "clockhop: %s\n", message.c_str());
    if (world && world->platform().toast) world->platform().toast(message);
}

namespace {

// One entry per child, in child order and with inactive ones included; dumpState relies on that to
// match entries by index. Keys keep the order they are added in and stateHash reads the text, so
// moving a line here changes the hash.
nlohmann::ordered_json clocksJson(Game& game) {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    eng::SceneObject* list = game.scene.play.listClock;
    if (!list) return arr;
    for (std::size_t i = 0; i < list->childCount(); ++i) {
        eng::SceneObject* c = list->child(i);
        auto* cc = c->getComponent<ClockControl>();
        eng::Vec3 p = c->position();
        eng::Vec3 s = c->localScale();
        nlohmann::ordered_json o;
        o["child"] = i;
        o["active"] = c->activeSelf();
        o["isActive"] = cc ? cc->clockData.isActive : false;
        o["position"] = {p.x, p.y};
        o["scale"] = {s.x, s.y, s.z};
        o["speed"] = cc ? cc->_speed : 0.0f;
        // A fading or pulsing clock: where its fade or pulse stands.
        if (auto* fade = c->getComponent<BubbleFade>()) o["fade"] = fade->alpha;
        if (auto* pulse = c->getComponent<BubblePulse>()) o["pulse"] = pulse->scaler;
        arr.push_back(std::move(o));
    }
    return arr;
}

// The level's obstacles where they stand now: a propeller's turn, a beam switched on or off.
nlohmann::ordered_json hazardsJson(const eng::SceneObject& from) {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (auto& c : from.children()) {
        const std::string& n = c->name();
        // rfind with position 0 tests the start of the name only: "obstacle3" matches,
        // "bigobstacle" does not.
        if (n.rfind("obstacle", 0) == 0 || n.rfind("propeller", 0) == 0) {
            eng::Vec3 p = c->position();
            arr.push_back({{"name", n},
                           {"active", c->activeInHierarchy()},
                           {"position", {p.x, p.y}},
                           {"rotation", c->rotation()}});
        }
        // The search also goes on below a match, and a parent's entry comes before those of its
        // children.
        for (auto& h : hazardsJson(*c)) arr.push_back(h);
    }
    return arr;
}

}  // namespace

std::string dumpClocks(Game& game) {
    nlohmann::ordered_json j;
    j["clocks"] = clocksJson(game);
    return j.dump();
}

namespace {

// The state of play: what the golden runs compare. Texts are left to dumpState.
nlohmann::ordered_json playJson(Game& game) {
    // Without a UI or a level control the keys stay and hold 0 or false; only "point" is left out
    // when there is no shot point.
    nlohmann::ordered_json j;
    LevelControl* control = game.scene.play.control;
    UiControl* ui = game.scene.ui;
    j["screen"] = ui ? int(ui->flow.menu()) : 0;
    j["fading"] = ui ? ui->flow.t() : false;
    j["level"] = control ? control->Level : 0;
    j["playing"] = control ? control->object().activeSelf() : false;
    j["survival"] = control ? control->survival : false;
    j["timeLeft"] = control ? control->timeGame : 0.0f;
    j["shots"] = control ? control->state.numOfBullets : 0;
    j["score"] = control ? control->score : 0;
    j["clocksLeft"] = control ? control->CountClock : 0;
    j["clocks"] = clocksJson(game);
    j["hazards"] = hazardsJson(game.world.root());
    if (ShotPoint* p = game.scene.play.point) {
        eng::Vec3 at = p->object().position();
        j["point"] = {{"active", p->object().activeSelf()}, {"position", {at.x, at.y}}};
    }
    return j;
}

}  // namespace

std::string dumpState(Game& game) {
    nlohmann::ordered_json j = playJson(game);
    // Where each clock stands on the screen, in output pixels (y down): what a test of the
    // layout reads. Kept out of the state's hash, which does not depend on the window.
    if (eng::SceneObject* list = game.scene.play.listClock) {
        auto& clocks = j["clocks"];
        for (std::size_t i = 0; i < list->childCount() && i < clocks.size(); ++i) {
            eng::SceneObject* c = list->child(i);
            scene::ScreenCircle at = scene::clockOnScreen(game.world, *c);
            clocks[i]["screen"] = {{"centre", {at.centre.x, at.centre.y}}, {"radius", at.radius}};
        }
    }
    // Each named UI element on show: its rectangle on the screen in output pixels (left, top,
    // width, height; y down). The first of a name counts, as for the texts.
    nlohmann::ordered_json rects = nlohmann::ordered_json::object();
    if (game.ui)
        for (eng::UiCanvas* canvas : game.ui->canvases()) {
            std::vector<eng::UiRect*> all;
            canvas->object().getComponentsInChildren<eng::UiRect>(all);
            for (auto* r : all) {
                const std::string& name = r->object().name();
                // An element without a name cannot be a key, and the order of the canvases decides
                // which of two equal names comes first.
                if (name.empty() || rects.contains(name)) continue;
                eng::UiBox b = r->pixelBounds();
                rects[name] = {b.x, b.y, b.w, b.h};
            }
        }
    j["ui"] = rects;
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    std::vector<eng::UiText*> all;
    // Texts come from the scene's main canvas alone, unlike the rectangles, which cover every
    // canvas of the UI.
    if (game.scene.canvas) game.scene.canvas->getComponentsInChildren<eng::UiText>(all);
    for (auto* t : all)
        if (!texts.contains(t->object().name())) texts[t->object().name()] = t->text;
    j["texts"] = texts;
    return j.dump();
}

std::string stateHash(Game& game) {
    // FNV-1a over the state of play: any change in how play went changes it.
    std::uint64_t h = 14695981039346656037ULL;
    // Read as unsigned char so that a byte such as 0xE9 enters the xor as 233; a signed char would
    // be widened with ones in the upper bits.
    for (unsigned char c : playJson(game).dump()) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // Sixteen hex digits and the closing zero. The padding keeps the length fixed: 0x1f prints as
    // fourteen zeros and "1f".
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace clockhop
