// The level editor in a window: the program gives the editor tool a window of
// its own and turns keys and drags into the tool's operations.
#include "tools/editor/editor_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "scene/game.h"
#include "screens/ui_control.h"
#include "tools/editor/level_editor.h"

using namespace clockhop;

// Builds the game inside an SDL window, loads the level into a LevelEditor and then loops once per
// frame until the window closes. Each pass runs a game frame first, then reads the input and calls
// the editor, so an edit is drawn by the next pass. Edits stay in the scene until S writes them
// out. The result is 1 when the window or the level fails to open and 2 when the game cannot be
// built.
int runLevelEditor(int level, const std::string& dataFolder, const std::string& resourceDir) {
    Game game;
    eng::SdlHost host(game.world, {});
    game.world.resourceDir = resourceDir;
    std::string error;
    if (!host.open(&error)) {
        std::fprintf(stderr, "clockhop-editor: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    game.texts.addFolder(dataFolder + "/Resources");  // a saved layout is what the editor shows
    GameSetup setup{resourceDir, "", 1, true, nullptr};
    if (!game.build(std::move(setup), &error)) {
        std::fprintf(stderr, "clockhop-editor: %s\n", error.c_str());
        return 2;
    }
    host.runFrame();
    if (game.scene.ui) game.scene.ui->ShowHome(false);
    LevelEditor editor(game, dataFolder);
    if (!editor.load(level)) {
        std::fprintf(stderr, "clockhop-editor: %s\n", editor.error().c_str());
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
    // SDL hands out a pointer to its own live key array, so last frame's state has to be kept as a
    // copy.
    std::vector<Uint8> before(SDL_NUM_SCANCODES, 0);
    bool dragging = false;
    auto& in = game.world.input();
    while (host.runFrame()) {
        int n = 0;
        const Uint8* keys = SDL_GetKeyboardState(&n);
        // True just in the frame a key goes down: holding S saves once, not once per frame.
        auto pressed = [&](SDL_Scancode k) { return keys[k] && !before[std::size_t(k)]; };
        eng::Vec2 at = game.world.camera().screenToWorld(in.pointerPixels());
        // A press on empty space clears the selection as well, since pick() resets it before
        // searching.
        if (in.pointerPressedThisFrame()) dragging = editor.pick(at) != nullptr;
        if (in.pointerReleasedThisFrame()) dragging = false;
        if (dragging && in.pointerHeld()) editor.moveTo(at);
        // The two factors cancel out unless the clamp cuts in: 0.075 grows to 0.08 instead of
        // 0.0825, and the next step down gives 0.0727.
        if (in.keyPressed(eng::Key::Up) || pressed(SDL_SCANCODE_EQUALS) || pressed(SDL_SCANCODE_KP_PLUS))
            editor.resize(1.1f);
        if (in.keyPressed(eng::Key::Down) || pressed(SDL_SCANCODE_MINUS) || pressed(SDL_SCANCODE_KP_MINUS))
            editor.resize(1 / 1.1f);
        if (pressed(SDL_SCANCODE_A)) editor.add(at);
        if (pressed(SDL_SCANCODE_DELETE) || pressed(SDL_SCANCODE_BACKSPACE)) editor.remove();
        if (pressed(SDL_SCANCODE_S)) {
            // Saving reloads the layout and drops the selection, so a clock must be picked again
            // before further edits.
            if (editor.save()) {
                std::printf("saved %s (%d clocks); showing it as the game loads it\n", editor.savedPath().c_str(),
                            editor.clockCount());
                toast("Saved " + std::to_string(editor.clockCount()) + " clocks to " + editor.savedPath());
            } else {
                std::fprintf(stderr, "clockhop-editor: %s\n", editor.error().c_str());
                toast(editor.error());
            }
        }
        // Must come after the last pressed() test, or no key would ever look newly pressed.
        std::copy(keys, keys + std::min<int>(n, SDL_NUM_SCANCODES), before.begin());
    }
    return 0;
}
