#include "tools/editor/level_editor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "engine/core/world.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "platform/sdl/sdl_host.h"
#include "screens/ui_control.h"

namespace {

constexpr float kMinScale = 0.035f, kMaxScale = 0.08f;

LevelControl& control(Game& g) { return *g.scene.play.control; }

}  // namespace

LevelEditor::LevelEditor(Game& game, std::string dataFolder) : game_(game), dataFolder_(std::move(dataFolder)) {}

bool LevelEditor::load(int level) {
    LevelControl& c = control(game_);
    level_ = level;
    c.object().setActive(true);
    c.Level = level;
    c.dataFolder = dataFolder_;
    selected_ = nullptr;
    if (!c.GetData()) {
        error_ = c.layoutError;
        return false;
    }
    // Still hands make the layout easier to judge.
    for (std::size_t i = 0; i < c.object().childCount(); ++i)
        if (auto* cc = c.object().child(i)->getComponent<ClockControl>()) cc->_speed = 0;
    return true;
}

eng::SceneObject* LevelEditor::pick(eng::Vec2 world) {
    selected_ = nullptr;
    LevelControl& c = control(game_);
    float best = 1e9f;
    for (std::size_t i = 0; i < c.object().childCount(); ++i) {
        eng::SceneObject* o = c.object().child(i);
        if (!o->activeSelf()) continue;
        float d = (o->position().xy() - world).length();
        if (d <= 10.0f * std::fabs(o->localScale().x) && d < best) {
            best = d;
            selected_ = o;
        }
    }
    return selected_;
}

void LevelEditor::moveTo(eng::Vec2 world) {
    if (selected_) selected_->setPosition({world.x, world.y, 0});
}

void LevelEditor::resize(float factor) {
    if (!selected_) return;
    float s = std::clamp(selected_->localScale().x * factor, kMinScale, kMaxScale);
    selected_->setLocalScale({s, s, 0});
}

eng::SceneObject* LevelEditor::add(eng::Vec2 world) {
    LevelControl& c = control(game_);
    // The active clocks stay the first children (the export writes children
    // 0 to m - 1): the first inactive child is used, else a new one at the end.
    std::size_t next = std::size_t(clockCount());
    if (next >= c.object().childCount()) c.InstantiteObject(1);
    if (next >= c.object().childCount()) return nullptr;
    eng::SceneObject* o = c.object().child(next);
    o->setActive(true);
    o->setPosition({world.x, world.y, 0});
    float s = (kMinScale + kMaxScale) / 2;
    o->setLocalScale({s, s, 0});
    if (auto* cc = o->getComponent<ClockControl>()) cc->Restart();
    selected_ = o;
    return o;
}

void LevelEditor::remove() {
    if (!selected_) return;
    // Out of the container at once, so that the clocks after it move up.
    selected_->setParent(nullptr, true);
    game_.world.destroy(selected_);
    selected_ = nullptr;
}

int LevelEditor::clockCount() const {
    int n = 0;
    LevelControl& c = control(game_);
    for (std::size_t i = 0; i < c.object().childCount(); ++i) n += c.object().child(i)->activeSelf() ? 1 : 0;
    return n;
}

std::string LevelEditor::savedPath() const { return dataFolder_ + "/Resources/" + std::to_string(level_) + ".json"; }

bool LevelEditor::save() {
    LevelControl& c = control(game_);
    c.dataFolder = dataFolder_;
    c.Level = level_;
    if (!c.CreatData()) {
        error_ = "could not write " + savedPath();
        return false;
    }
    // What the game will load from it, through its own loader.
    return load(level_);
}

int runLevelEditor(int level, const std::string& dataFolder, const std::string& resourceDir) {
    Game game;
    eng::SdlHost host(game.world, {});
    game.world.resourceDir = resourceDir;
    std::string error;
    if (!host.open(&error)) {
        std::fprintf(stderr, "clockhop: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    game.texts.addFolder(dataFolder + "/Resources");  // a saved layout is what the editor shows
    GameSetup setup{resourceDir, "", 1, true, nullptr};
    if (!game.build(std::move(setup), &error)) {
        std::fprintf(stderr, "clockhop: %s\n", error.c_str());
        return 2;
    }
    host.runFrame();
    if (game.scene.ui) game.scene.ui->ShowHome(false);
    LevelEditor editor(game, dataFolder);
    if (!editor.load(level)) {
        std::fprintf(stderr, "clockhop: %s\n", editor.error().c_str());
        return 1;
    }
    const std::string help = "Level " + std::to_string(level) +
                             ": drag to move, Up/Down or +/- to resize, A to add, Delete to remove, S to save";
    std::printf("%s\n", help.c_str());
    SDL_SetWindowTitle(host.window(), ("Clockhop level editor - " + help).c_str());
    auto toast = [&game](const std::string& m) {
        if (game.world.platform().toast) game.world.platform().toast(m);
    };
    toast(help);
    std::vector<Uint8> before(SDL_NUM_SCANCODES, 0);
    bool dragging = false;
    auto& in = game.world.input();
    while (host.runFrame()) {
        int n = 0;
        const Uint8* keys = SDL_GetKeyboardState(&n);
        auto pressed = [&](SDL_Scancode k) { return keys[k] && !before[std::size_t(k)]; };
        eng::Vec2 at = game.world.camera().screenToWorld(in.pointerPixels());
        if (in.pointerPressedThisFrame()) dragging = editor.pick(at) != nullptr;
        if (in.pointerReleasedThisFrame()) dragging = false;
        if (dragging && in.pointerHeld()) editor.moveTo(at);
        if (in.keyPressed(eng::Key::Up) || pressed(SDL_SCANCODE_EQUALS) || pressed(SDL_SCANCODE_KP_PLUS))
            editor.resize(1.1f);
        if (in.keyPressed(eng::Key::Down) || pressed(SDL_SCANCODE_MINUS) || pressed(SDL_SCANCODE_KP_MINUS))
            editor.resize(1 / 1.1f);
        if (pressed(SDL_SCANCODE_A)) editor.add(at);
        if (pressed(SDL_SCANCODE_DELETE) || pressed(SDL_SCANCODE_BACKSPACE)) editor.remove();
        if (pressed(SDL_SCANCODE_S)) {
            if (editor.save()) {
                std::printf("saved %s (%d clocks); showing it as the game loads it\n", editor.savedPath().c_str(),
                            editor.clockCount());
                toast("Saved " + std::to_string(editor.clockCount()) + " clocks to " + editor.savedPath());
            } else {
                std::fprintf(stderr, "clockhop: %s\n", editor.error().c_str());
                toast(editor.error());
            }
        }
        std::copy(keys, keys + std::min<int>(n, SDL_NUM_SCANCODES), before.begin());
    }
    return 0;
}
