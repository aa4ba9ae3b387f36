// clockhop: the game, and its headless runs for scripts and tests.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifdef CLOCKHOP_BROWSER_PAGE
#include "app/browser.h"
#endif
#include "app/options.h"
#include "app/paths.h"
#include "app/player_folder.h"
#include "app/script.h"
#include "engine/store/sqlite_settings.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_offscreen.h"
#include "replay/player.h"
#include "replay_format/replay.h"
#include "scene/game.h"
#include "screens/ui_control.h"
#ifdef CLOCKHOP_ONLINE
#include "services/curl_transport.h"
#endif

using namespace clockhop;

namespace {

namespace fs = std::filesystem;

// Can the settings database be kept in this folder? Made when it is missing;
// asked with a real file, as permission bits tell nothing to the super-user
// or on a read-only disk. Empty when it can, else why not.
std::string saveFolderProblem(const std::string& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "it is not a folder";
    return eng::SqliteSettings::folderProblem(dir);
}

// The folder of the saved progress: --save DIR, or the per-user folder SDL
// gives (~/.local/share/Clockhop/ on Linux). Empty, with *error, when there is none.
std::string saveFolder(const Options& o, std::string* error) {
    if (!o.save.empty()) return o.save;
    std::string why;
    std::string dir = playerFolder(&why);
    if (dir.empty() && error)
        *error = "there is no folder for the saved progress (" + why + "); give one with --save DIR";
    return dir;
}

// A script played in the window: the same frames of the same frame time as
// headless, at the pace of real time, so a person can watch a bug report play.
// The window's own input is set aside meanwhile; closing it ends the script.
class WindowFrames final : public ScriptFrames {
public:
    WindowFrames(eng::SdlHost& host, float dt) : host_(host), dt_(dt) {}

    bool step() override {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return false;
        host_.world().step(dt_);
        host_.world().input().beginFrame();
        double spent = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        if (double wait = double(dt_) - spent; wait > 0.001) SDL_Delay(Uint32(wait * 1000.0));
        return true;
    }

    bool screenshot(const std::string& path, std::string* error) override {
        // A window reads its frame back as it presents: draw the frame once
        // more, and see that the file is there (an old one is removed first).
        std::error_code ec;
        fs::remove(path, ec);
        if (!host_.graphics() || !host_.graphics()->saveScreenshot(path)) {
            if (error) *error = "cannot write the screenshot " + path;
            return false;
        }
        host_.renderer().draw(host_.world());
        if (!fs::exists(path, ec)) {
            if (error) *error = "cannot write the screenshot " + path;
            return false;
        }
        return true;
    }

private:
    eng::SdlHost& host_;
    float dt_;
};

// The shared boards' part of the setup: the server and name given, and a way to reach it.
void addOnline(GameSetup& setup, const Options& o) {
    setup.server = o.server;
    setup.playerName = o.name;
#ifdef CLOCKHOP_ONLINE
    setup.transport = std::make_unique<services::CurlTransport>();
#endif
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "clockhop: %s\n", message.c_str());
    return 2;
}

// The level checker and the level editor are programs of their own, built and
// installed beside this one: their options hand them the whole command line.
int runTool(const Options& o, int argc, char** argv) {
    const std::string path = paths::besideThisProgram(o.tool);
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec))
        return refuse(o.toolOption + " is " + o.tool + "'s, which is not installed beside clockhop (no " +
                      (path.empty() ? o.tool : path) + ")");
    std::vector<char*> args{const_cast<char*>(path.c_str())};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    return refuse("cannot run " + path + ": " + std::strerror(errno));
}

// A replay played headless on a fresh game of its own, as the server plays it: one line of its
// outcome, score and state hash. 0 when it played a finished run, 1 when its frames ran out first.
int playReplayHeadless(const Options& o, const std::string& resources) {
    std::string error;
    auto run = replay::readFile(o.replay, &error);
    if (!run) return refuse(error);
    const replay::Result result = replay::play(*run, resources);
    if (!result.ok) return refuse("cannot play the replay " + o.replay + ": " + result.error);
    std::printf("%s %d %s\n", replay::outcomeName(result.outcome), result.score, result.hash.c_str());
    if (result.outcome != replay::Outcome::Unfinished) return 0;
    std::fprintf(stderr, "clockhop: the replay %s ran out of frames before its run ended\n", o.replay.c_str());
    return 1;
}

int runHeadless(const Options& o, const std::string& resources) {
    if (!o.replay.empty()) return playReplayHeadless(o, resources);
    Game game;
    eng::HeadlessOptions ho;
    ho.dt = o.dt;
    ho.width = o.width;
    ho.height = o.height;
    ho.offscreen = eng::sdlOffscreen();
    eng::HeadlessHost host(game.world, ho);
    std::string error;
    std::optional<std::string> script;
    if (!o.script.empty() && !(script = readScript(o.script, &error))) return refuse(error);
    GameSetup setup{resources, o.save, o.seed, o.seedGiven, nullptr, nullptr, eng::parseIso(o.now)};
    addOnline(setup, o);
    if (!game.build(std::move(setup), &error)) return refuse(error);
    for (const auto& m : game.storeMessages) std::fprintf(stderr, "clockhop: %s\n", m.c_str());
    if (script) return runScriptText(game, host, *script, o.script, std::cout);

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

int runWindow(const Options& o, const std::string& resources) {
    std::string error;
    std::optional<std::string> script;
    if (!o.script.empty() && !(script = readScript(o.script, &error))) return refuse(error);
    std::optional<replay::Replay> watched;
    if (!o.replay.empty() && !(watched = replay::readFile(o.replay, &error))) return refuse(error);
    if (watched && watched->game != replay::gameVersion())
        return refuse("cannot play the replay " + o.replay + ": it was recorded by version " + watched->game +
                      " of the game; this is version " + replay::gameVersion());
    // A script or a replay plays on a game of its own, as it does headless: its progress is not the player's.
    const bool ownGame = script || watched;
    std::string save = ownGame ? o.save : saveFolder(o, &error);
    if (!o.save.empty()) {
        // A folder named on the command line that cannot hold the progress is a bad value.
        if (std::string why = saveFolderProblem(save); !why.empty())
            return refuse("cannot keep the saved progress in " + save + ": " + why);
    }
    std::string notice;
    if (o.save.empty() && !ownGame) {
        // The player's own folder is missing or unusable: the game still plays, and says once
        // that this run's progress will not be kept.
        if (std::string why = save.empty() ? error : saveFolderProblem(save); !why.empty()) {
            notice = "your progress cannot be kept in " + (save.empty() ? std::string("a per-user folder") : save) +
                     " (" + why + "); playing without saving";
            save.clear();
        }
    }
    Game game;
    eng::SdlHostOptions so;
    so.fullscreen = o.fullscreen;
    if (o.sizeGiven) {
        so.width = o.width;
        so.height = o.height;
    }
    so.frames = o.frames;
    // Every run is a row of equal frames, so that its replay plays it again.
    so.equalFrames = true;
    eng::SdlHost host(game.world, so);
    game.world.resourceDir = resources;
    if (!host.open(&error)) {
        std::fprintf(stderr, "clockhop: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    GameSetup setup{resources, save, o.seed, o.seedGiven, nullptr, nullptr, eng::parseIso(o.now)};
    addOnline(setup, o);
    if (!game.build(std::move(setup), &error)) return refuse(error);
    if (!notice.empty()) game.storeMessages.insert(game.storeMessages.begin(), notice);
    for (const auto& m : game.storeMessages) {
        std::fprintf(stderr, "clockhop: %s\n", m.c_str());
        if (game.world.platform().toast) game.world.platform().toast(m);
    }
    UiControl* ui = game.scene.ui;
    host.onFocusChanged = [ui](bool focused) {
        if (!focused && ui) ui->focusLostBetweenFrames();
    };
    if (script) {
        WindowFrames frames(host, o.dt);
        return runScriptText(game, frames, *script, o.script, std::cout);
    }
    if (watched) {
        // The run plays at its own frame time, at the pace of real time; then the game goes on.
        if (!ui->watchRun(*watched, Screen::Home)) return refuse("cannot play the replay " + o.replay);
        WindowFrames frames(host, watched->frameTime);
        while (game.tape.watching())
            if (!frames.step()) return 0;
    } else if (o.level > 0) {
        game.scene.ui->flow.startLevel(o.level);
    }
    host.run();
    if (auto* saved = dynamic_cast<eng::SqliteSettings*>(game.store.get())) saved->backupNow();
    // Everything is saved: the game ends without waiting for the sound device to close.
    host.leaveSoundForExit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = parseOptions(args, &error);
    if (!opts) {
        std::fprintf(stderr, "clockhop: %s\nTry 'clockhop --help' for more information.\n", error.c_str());
        return 2;
    }
    if (!opts->tool.empty()) return runTool(*opts, argc, argv);
    if (opts->help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    if (opts->version) {
        std::printf("%s\n", versionText().c_str());
        return 0;
    }
#ifdef CLOCKHOP_BROWSER_PAGE
    // The page unpacked the data into /clockhop and mounted the browser's storage on /save.
    if (!opts->headless) return runInBrowser(*opts, "/clockhop", "/save");
#endif
    std::string looked;
    const std::string resources = paths::resourceFolder(&looked);
    if (resources.empty()) return refuse("cannot find the game's data (looked in " + looked + ")");
    if (opts->headless && !opts->save.empty()) {
        if (std::string why = saveFolderProblem(opts->save); !why.empty())
            return refuse("cannot keep the saved progress in " + opts->save + ": " + why);
    }
    if (opts->headless) return runHeadless(*opts, resources);
    return runWindow(*opts, resources);
}
