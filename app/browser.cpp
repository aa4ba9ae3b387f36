// The game in a browser page: the page calls a frame whenever the display is
// ready for one (a page cannot wait inside a call), so the game and its window
// live on the heap and outlive main. The page (cmake/web/page.js) has mounted
// the save folder on the browser's storage and loaded it before main starts;
// every change the settings store commits is copied back there at once.
#include "app/browser.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "app/script.h"
#include "engine/store/commit_listener.h"
#include "engine/store/sqlite_settings.h"
#include "platform/sdl/sdl_host.h"
#include "scene/game.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace {

// The page's answers (cmake/web/page.js).
// clang-format off
EM_JS(int, pageKeepsProgress, (), { return Module.clockhopSaving ? 1 : 0; });
EM_JS(char*, pageStorageProblem, (), { return stringToNewUTF8(Module.clockhopStorageProblem || "it was refused"); });
EM_JS(void, pageCopyProgress, (), { if (Module.clockhopKeepProgress) Module.clockhopKeepProgress(); });
EM_JS(void, pageOpenLink, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(void, pageQuit, (), { if (Module.clockhopQuit) Module.clockhopQuit(); });
EM_JS(void, pageFirstFrame, (), { if (Module.clockhopFirstFrame) Module.clockhopFirstFrame(); });
EM_JS(int, pageWidth, (), { return window.innerWidth; });
EM_JS(int, pageHeight, (), { return window.innerHeight; });
// clang-format on

// Copies the save folder to the browser's storage after each committed change.
class StorageCopy final : public eng::CommitListener {
public:
    void committed() override { pageCopyProgress(); }
};

// A script played in the page: its frames as fast as the page can draw them
// (the page cannot wait between them), then the game plays on.
class PageFrames final : public ScriptFrames {
public:
    explicit PageFrames(eng::SdlHost& host, float dt) : host_(host), dt_(dt) {}
    bool step() override {
        // The page's own input is set aside meanwhile, as in a window.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        host_.world().step(dt_);
        host_.world().input().beginFrame();
        return true;
    }
    bool screenshot(const std::string& path, std::string* error) override {
        if (host_.graphics() && host_.graphics()->saveScreenshot(path)) {
            host_.renderer().draw(host_.world());
            return true;
        }
        if (error) *error = "cannot write the screenshot " + path;
        return false;
    }

private:
    eng::SdlHost& host_;
    float dt_;
};

struct PageGame {
    Game game;
    std::optional<eng::SdlHost> host;
    StorageCopy storage;
    bool saving = false;
    bool storageRefusedTold = false;
    bool firstFrameTold = false;
    unsigned long long frames = 0;
};

PageGame* running = nullptr;

void say(PageGame& page, const std::string& message) {
    std::fprintf(stderr, "clockhop: %s\n", message.c_str());
    if (page.game.world.platform().toast) page.game.world.platform().toast(message);
}

// Quitting in a browser: the progress is saved (and copied to the browser's
// storage), the frames stop, and the page says the game has closed and offers
// to start it again. A page cannot close its own tab.
void quit(PageGame& page) {
    emscripten_cancel_main_loop();
    if (auto* saved = dynamic_cast<eng::SqliteSettings*>(page.game.store.get())) saved->backupNow();
    if (page.saving) pageCopyProgress();
    pageQuit();
}

void frame(void* arg) {
    auto& page = *static_cast<PageGame*>(arg);
    if (!page.host->runFrame()) {
        quit(page);
        return;
    }
    ++page.frames;
    if (!page.firstFrameTold) {
        page.firstFrameTold = true;
        pageFirstFrame();
    }
}

}  // namespace

// The page could not write the browser's storage (its quota was refused, the
// storage went away): play goes on, said once.
extern "C" EMSCRIPTEN_KEEPALIVE void clockhop_storage_refused(const char* why) {
    if (!running || running->storageRefusedTold) return;
    running->storageRefusedTold = true;
    say(*running, std::string("your progress cannot be kept in this browser (") + (why ? why : "refused") +
                      "); playing without saving");
}

// The play state as the scenario scripts' dumps give it (JSON), for the page's own tests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* clockhop_state() {
    static std::string state;
    // With the frames the page has run, so that a test can tell time standing still from slow frames.
    state = running ? "{\"pageFrames\":" + std::to_string(running->frames) + "," + dumpState(running->game).substr(1)
                    : std::string("{}");
    return state.c_str();
}

int runInBrowser(const Options& o, const std::string& resources, const std::string& saveDir) {
    std::string error;
    std::optional<std::string> script;
    if (!o.script.empty() && !(script = readScript(o.script, &error))) {
        std::fprintf(stderr, "clockhop: %s\n", error.c_str());
        return 2;
    }
    // Made once and never freed: the page runs it until the tab goes.
    auto* page = new PageGame;
    running = page;
    page->saving = pageKeepsProgress() != 0;
    std::string notice;
    if (!page->saving) {
        char* why = pageStorageProblem();
        notice = std::string("your progress cannot be kept in this browser (") + why + "); playing without saving";
        std::free(why);
    }
    // The canvas fills the page (its style says so) and follows it as it changes.
    eng::SdlHostOptions so;
    so.width = o.sizeGiven ? o.width : pageWidth();
    so.height = o.sizeGiven ? o.height : pageHeight();
    // Every run is a row of equal frames, so that its replay plays it again.
    so.equalFrames = true;
    page->host.emplace(page->game.world, so);
    eng::SdlHost& host = *page->host;
    page->game.world.resourceDir = resources;
    if (!host.open(&error)) {
        std::fprintf(stderr, "clockhop: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    GameSetup setup{resources,           page->saving ? saveDir : std::string(), o.seed, o.seedGiven, nullptr, nullptr,
                    eng::parseIso(o.now)};
    if (!page->game.build(std::move(setup), &error)) {
        std::fprintf(stderr, "clockhop: %s\n", error.c_str());
        return 2;
    }
    page->game.world.platform().openUrl = [](const std::string& url) {
        pageOpenLink(url.c_str());
        return true;
    };
    if (auto* saved = dynamic_cast<eng::SqliteSettings*>(page->game.store.get()); saved && page->saving) {
        saved->setCommitListener(&page->storage);
        pageCopyProgress();  // what opening the store wrote (a new file, its backup)
    }
    if (!notice.empty()) page->game.storeMessages.insert(page->game.storeMessages.begin(), notice);
    for (const auto& m : page->game.storeMessages) say(*page, m);
    UiControl* ui = page->game.scene.ui;
    host.onFocusChanged = [ui](bool focused) {
        if (!focused && ui) ui->focusLostBetweenFrames();
    };
    if (script) {
        // The script's outcome is the page's last line about it; the game plays on afterwards.
        PageFrames frames(host, o.dt);
        int rc = runScriptText(page->game, frames, *script, o.script, std::cout);
        std::cout << "clockhop: script " << (rc == 0 ? "passed" : "failed") << std::endl;
    } else if (o.level > 0) {
        page->game.scene.ui->flow.startLevel(o.level);
    }
    emscripten_set_main_loop_arg(frame, page, 0, false);
    return 0;
}
