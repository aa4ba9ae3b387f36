// clockhop: the game, and its headless runs for scripts, tests and tools.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/editor_window.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/store/sqlite_settings.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "platform/sdl/sdl_host.h"
#include "scene/game.h"
#include "screens/ui_control.h"
#include "tools/levelcheck/check.h"

namespace {

// The folder that holds data/, art/, sound/ and fonts/: next to the executable.
std::string resourceFolder() {
    std::string dir = ".";
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string saveFolder(const Options& o) {
    if (!o.save.empty()) return o.save;
    std::string dir;
    if (char* pref = SDL_GetPrefPath("", "Clockhop")) {
        dir = pref;
        SDL_free(pref);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

int runHeadless(const Options& o) {
    Game game;
    eng::HeadlessOptions ho;
    ho.dt = o.dt;
    ho.width = o.width;
    ho.height = o.height;
    eng::HeadlessHost host(game.world, ho);
    GameSetup setup{resourceFolder(), o.save, o.seed, o.seedGiven, nullptr, nullptr, eng::parseIso(o.now)};
    std::string error;
    if (!game.build(std::move(setup), &error)) {
        std::fprintf(stderr, "clockhop: %s\n", error.c_str());
        return 2;
    }
    for (const auto& m : game.storeMessages) std::fprintf(stderr, "clockhop: %s\n", m.c_str());
    if (!o.script.empty()) return runScript(game, host, o.script);

    if (o.level > 0 && !o.screenshot.empty()) {
        // A picture of the level as it plays: started as a level button does, hazards and all.
        game.scene.ui->flow.startLevel(o.level);
        host.runFrames(std::max(o.frames, 60));
        std::printf("%s\n", dumpClocks(game).c_str());
    } else if (o.level > 0) {
        // Load the layout straight into the clock container and let it turn.
        LevelControl* control = game.scene.play.control;
        control->object().setActive(true);
        control->Level = o.level;
        if (!control->GetData()) {
            std::fprintf(stderr, "clockhop: %s\n", control->layoutError.c_str());
            return 1;
        }
        host.runFrames(o.frames);
        std::printf("%s\n", dumpClocks(game).c_str());
    } else {
        host.runFrames(o.frames);
        std::printf("%s\n", dumpState(game).c_str());
    }
    if (!o.screenshot.empty() && !host.screenshot(o.screenshot, &error)) {
        std::fprintf(stderr, "clockhop: screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int runWindow(const Options& o) {
    Game game;
    eng::SdlHostOptions so;
    so.fullscreen = o.fullscreen;
    eng::SdlHost host(game.world, so);
    game.world.resourceDir = resourceFolder();
    std::string error;
    if (!host.open(&error)) {
        std::fprintf(stderr, "clockhop: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    GameSetup setup{resourceFolder(), saveFolder(o), o.seed, o.seedGiven, nullptr, nullptr, eng::parseIso(o.now)};
    if (!game.build(std::move(setup), &error)) {
        std::fprintf(stderr, "clockhop: %s\n", error.c_str());
        return 2;
    }
    for (const auto& m : game.storeMessages) {
        std::fprintf(stderr, "clockhop: %s\n", m.c_str());
        if (game.world.platform().toast) game.world.platform().toast(m);
    }
    UiControl* ui = game.scene.ui;
    host.onFocusChanged = [ui](bool focused) {
        if (!focused && ui) ui->onFocusLost();
    };
    if (o.level > 0) game.scene.ui->flow.startLevel(o.level);
    host.run();
    if (auto* saved = dynamic_cast<eng::SqliteSettings*>(game.store.get())) saved->backupNow();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = parseOptions(args, &error);
    if (!opts) {
        std::fprintf(stderr, "clockhop: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    if (opts->help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    if (opts->checkLevels) {
        levelcheck::CheckOptions c;
        c.play.resourceDir = resourceFolder();
        c.from = opts->checkFrom;
        c.to = opts->checkTo;
        c.seeds = opts->checkSeeds;
        c.jobs = opts->jobs;
        c.writeTables = opts->writeTables;
        c.plot = opts->plot;
        return levelcheck::checkLevels(c, std::cout);
    }
    if (opts->editLevel > 0)
        return runLevelEditor(opts->editLevel, opts->dataDir.empty() ? saveFolder(*opts) : opts->dataDir,
                              resourceFolder());
    if (opts->headless) return runHeadless(*opts);
    return runWindow(*opts);
}
