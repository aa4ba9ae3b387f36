#pragma once
// The scene builder's shared state, for the files that each build one part of
// the scene (home, level select, play, results, ...). Only scene/ includes it.
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "scene/config.h"
#include "scene/scene.h"
#include "scene/ui_build.h"

namespace scene {

inline constexpr eng::Vec2 kCentre{0.5f, 0.5f};
inline constexpr eng::Vec2 kTop{0.5f, 1};
inline constexpr eng::Vec2 kBottom{0.5f, 0};
inline constexpr eng::Vec2 kTopLeft{0, 1};
inline constexpr eng::Vec2 kTopRight{1, 1};
inline constexpr eng::Vec2 kBottomLeft{0, 0};
inline constexpr eng::Vec2 kBottomRight{1, 0};

struct Builder {
    eng::World& w;
    Config& cfg;
    GameManagerData* data;
    Handles h;
    Services services;
    UiControl* uc = nullptr;

    void home(eng::SceneObject* canvas);         // home_ui.cpp
    void levelSelect(eng::SceneObject* canvas);  // level_select_ui.cpp
    void hud(eng::SceneObject* canvas);          // play_ui.cpp
    void pauseScreen(eng::SceneObject* canvas);  // play_ui.cpp
    void results(eng::SceneObject* canvas);      // results_ui.cpp
    void windows(eng::SceneObject* canvas);      // windows_ui.cpp: options, shop, author, info
    void records(eng::SceneObject* canvas);      // records_ui.cpp: achievements, leaderboards, banner
    void quote(eng::SceneObject* canvas);        // quote_ui.cpp: the saying of the day
    void overlays(eng::SceneObject* canvas);     // scene.cpp
    void toast(eng::SceneObject* canvas);        // scene.cpp
    void sounds(eng::SceneObject* root);         // scene.cpp
};

// An audio source on a new object of its own.
inline eng::SoundSource* sound(eng::World& w, eng::SceneObject* parent, const char* name, const char* clip,
                               float volume = 1) {
    eng::SceneObject* o = w.createObject(name, parent);
    return o->addComponent<eng::SoundSource>(clip, volume, false);
}

}  // namespace scene
