#pragma once
// The playfield part of the scene: the clock template, the clock container
// with the level controller, the shot point and its bonus markers.
#include "engine/core/world.h"
#include "scene/config.h"

namespace clockhop {

class LevelControl;
class ShotPoint;
class SoundManager;
class SpawnPoint;

namespace scene {

// Sorting layers of the world.
enum Layer : int { kLayerBackground = 0, kLayerHazards = 10, kLayerClocks = 20, kLayerPoint = 30, kLayerEffects = 40 };

// Registers the templates the playfield instantiates by name: "clock", "Engine".
void registerPlayTemplates(eng::World& w, GameManagerData* data, const Config& cfg);

// Registers the hazard templates the hazard table places: "obstacle1" (a bar),
// "obstacle2" (a laser gate) and "propeller". Called by registerPlayTemplates.
void registerHazardTemplates(eng::World& w);

struct Playfield {
    eng::SceneObject* listClock = nullptr;
    LevelControl* control = nullptr;
    SpawnPoint* spawn = nullptr;
    eng::SceneObject* pointObject = nullptr;
    ShotPoint* point = nullptr;
    eng::SceneObject* background = nullptr;
    eng::SceneObject* quickScore = nullptr;
    eng::SceneObject* longScore = nullptr;
};

// Builds the playfield objects under the scene root. The container starts
// inactive (play is not shown), the point hidden.
Playfield buildPlayfield(eng::World& w, GameManagerData* data, const Config& cfg, SoundManager* sounds);

}  // namespace scene

}  // namespace clockhop
