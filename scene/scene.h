#pragma once
// The one scene of the game, built in code: every named object, tag, template
// and reference the game's components expect.
#include "engine/core/world.h"
#include "scene/config.h"
#include "scene/playfield.h"
#include "screens/home/home_build.h"

namespace eng {
class UiButton;
}

namespace clockhop {

class UiControl;
class SoundManager;
class PurchaseService;
namespace services {
class GameService;
class LocalGameService;
class OnlineGameService;
}  // namespace services
class PauseToggle;
class RunTape;

namespace scene {

struct Handles {
    Playfield play;
    SoundManager* sounds = nullptr;
    UiControl* ui = nullptr;
    eng::SceneObject* canvas = nullptr;
    PauseToggle* pauseToggle = nullptr;
    eng::SceneObject* nextButton = nullptr;
    eng::SceneObject* shoot = nullptr;       // the tap area that fires
    eng::SceneObject* replayMark = nullptr;  // "REPLAY", shown while a kept run plays back
    screens::home::Buttons home;
};

// The services the scene's components talk to; they must outlive the world.
struct Services {
    services::GameService* gameService = nullptr;
    // The game's own service when it is the one answering: the record screens
    // show what it keeps, and it asks for them and tells of new achievements.
    services::LocalGameService* localService = nullptr;
    // In front of it when a server is set: the leaderboards show its shared boards.
    services::OnlineGameService* onlineService = nullptr;
    PurchaseService* purchase = nullptr;
    // Records the runs and plays kept ones back.
    RunTape* tape = nullptr;
};

// Builds the whole scene on the home screen. The configuration (and its
// GameManagerData) must outlive the world.
Handles build(eng::World& w, Config& cfg, const Services& services = {});

// Builds only the playfield (no screens): for tools that play levels directly.
Handles buildPlayOnly(eng::World& w, Config& cfg);

}  // namespace scene

}  // namespace clockhop
