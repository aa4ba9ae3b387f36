#include "scene/scene.h"

#include <string>

#include "engine/render/sprite_view.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_shape_layout.h"
#include "gameplay/level_control.h"
#include "gameplay/run_tape.h"
#include "progress/sound_manager.h"
#include "scene/start_fade.h"
#include "screens/author/author_build.h"
#include "screens/home/home_build.h"
#include "screens/info/info_build.h"
#include "screens/info/info_window.h"
#include "screens/kit/ui_build.h"
#include "screens/level_select/level_select_build.h"
#include "screens/mode_menu/mode_menu.h"
#include "screens/mode_menu/mode_menu_build.h"
#include "screens/options/options_build.h"
#include "screens/options/options_window.h"
#include "screens/pause/pause.h"
#include "screens/pause/pause_build.h"
#include "screens/pause/video_continue.h"
#include "screens/play_hud/play_hud_build.h"
#include "screens/play_hud/restart_fade.h"
#include "screens/purchase_prompt/purchase_prompt_build.h"
#include "screens/records/records_build.h"
#include "screens/results/results.h"
#include "screens/results/results_build.h"
#include "screens/saying/saying_build.h"
#include "screens/shop/grants.h"
#include "screens/shop/shop_build.h"
#include "screens/survival_over/survival_over.h"
#include "screens/survival_over/survival_over_build.h"
#include "screens/ui_control.h"
#include "screens/video_break/video_break_build.h"
#include "services/exit_on_double_tap.h"
#include "services/video_break.h"

namespace clockhop {

namespace scene {

using eng::Vec2;
using namespace screens::kit;

namespace {

// Keeps the safe area of the field in view on any window, with room for the largest clock
// (radius 0.8 at scale 0.08) around a centre on its edge: on windows narrower than the box the
// camera sees more height instead of cutting clocks off the sides.
class CameraFit : public eng::Component {
public:
    eng::SceneObject* background = nullptr;
    void onFrame(float) override { fit(); }
    void onStart() override { fit(); }
    void fit() {
        auto& cam = world().camera();
        // A tall screen shows the field turned a quarter, so that it fills the screen; the field
        // itself, and everything played on it, stays as it is.
        eng::Vec2 out = cam.outputSize();
        cam.setQuarterTurn(out.y > out.x);
        float aspect = cam.aspect();
        const float halfWidth = 6.5f + 0.8f, halfHeight = 5.0f;  // 4.2 + 0.8 fits the usual 5
        cam.orthographicSize = aspect > 0 && halfHeight * aspect < halfWidth ? halfWidth / aspect : halfHeight;
        if (background) {
            // The 17.8 x 10 unit picture covers the view whatever its shape.
            float k = std::max(cam.orthographicSize / 5.0f, cam.halfWidth() / (5.0f * 16.0f / 9.0f));
            background->setLocalScale({k * 1.02f, k * 1.02f, 1});
        }
    }
};

// A short message at the bottom of the screen for about two seconds: what the
// platform's toast is on the desktop.
class ToastView : public eng::Component {
public:
    eng::UiText* label = nullptr;
    eng::SceneObject* panel = nullptr;
    void show(const std::string& message) {
        if (!label || !panel) return;
        label->text = message;
        panel->setActive(true);
        stopAllRoutines();
        startRoutine(hideLater());
    }
    bool wantsFrames() const override { return false; }

private:
    eng::Routine hideLater() {
        co_await eng::waitRealSeconds(2.2);
        panel->setActive(false);
    }
};

}  // namespace

// A short message near the top of the screen: the platform's toast on the desktop. It is drawn
// as the windows are, a card of the window panel with bold words, and stands clear of every
// button of every screen (the loss screen's and the home screen's lie at the bottom, the level
// tiles in the middle): on a wide screen in the row of the corner buttons, between them; on a
// tall one, whose width the corner buttons share, just under that row.
void buildToast(eng::World& w, eng::SceneObject* canvas) {
    eng::SceneObject* holder = fill(w, canvas, "toast");
    auto* view = holder->addComponent<ToastView>();
    eng::SceneObject* panel = node(w, holder, "toastPanel", kTop, {0, -100}, {900, 120}, false);
    image(panel, "panel", {1, 1, 1, 1});
    auto* shape = holder->addComponent<eng::UiShapeLayout>();
    shape->add(panel->getComponent<eng::UiRect>(), {kTop, {0, -100}, {900, 120}}, {kTop, {0, -250}, {960, 120}});
    view->panel = panel;
    view->label = text(node(w, panel, "toastText", kCentre, {0, 0}, {840, 104}), "", 42, kInk,
                       eng::UiAlign::MiddleCenter, "bold");
    shape->add(view->label->object().getComponent<eng::UiRect>(), {kCentre, {0, 0}, {840, 104}},
               {kCentre, {0, 0}, {900, 104}});
    view->label->horizontalFit = eng::UiHorizontalFit::Wrap;
    view->label->bestFit = true;
    view->label->minSize = 38;  // 14 dp on a phone
    w.platform().toast = [view](const std::string& m) { view->show(m); };
}

// The effect sources and the music, under "audio".
SoundManager* buildSounds(eng::World& w, eng::SceneObject* root, GameManagerData* data) {
    // The effect sources at the volumes the sound switch gives them (it sets them all at start);
    // the clip player's own source is the one on "Canvas", so that switching effects off
    // silences the shots and hits too.
    eng::SceneObject* audio = w.createObject("audio", root);
    eng::SceneObject* mgr = w.createObject("soundManager", audio);
    auto* sm = mgr->addComponent<SoundManager>();
    sm->gameData = data;
    sound(w, audio, "buttonClick", "click", 1.0f);
    sound(w, audio, "upgrade", "upgrade", 0.5f);
    sound(w, audio, "gameover", "gameover");
    sound(w, audio, "level", "page", 0.7f);
    sound(w, audio, "starSound", "star1", 0.45f);
    sound(w, audio, "starSound1", "star2", 0.45f);
    sound(w, audio, "starSound2", "star3", 0.45f);
    // The music loops from start-up; its switch sets it to 0.3 or to 0 when first enabled.
    auto* music = sound(w, audio, "Cool Struttin", "music", 0.3f);
    music->setLoop(true);
    music->playOnEnable = true;
    return sm;
}

// The restart fade and the router's black fade, over the screens.
void buildOverlays(eng::World& w, eng::SceneObject* canvas, UiControl* router) {
    eng::SceneObject* restartFade = fill(w, canvas, "restartOverlay", false);
    image(restartFade, kFlat, {0, 0, 0, 0}, true);
    auto* rp = canvas->addComponent<RestartFade>();
    rp->transitionImage = restartFade;
    rp->navigator = router;
    rp->setEnabled(false);
    router->parts.restartFade = rp;

    eng::SceneObject* fade = fill(w, canvas, "transitionImage", false);
    image(fade, kFlat, {0, 0, 0, 0}, true);
    router->transitionImage = fade;
}

Handles buildPlayOnly(eng::World& w, Config& cfg) {
    Handles h;
    w.beginBuild();
    registerPlayTemplates(w, &cfg.gameData, cfg);
    h.play = buildPlayfield(w, &cfg.gameData, cfg, nullptr);
    w.createObject("cameraFit")->addComponent<CameraFit>()->background = h.play.background;
    w.endBuild();
    return h;
}

Handles build(eng::World& w, Config& cfg, const Services& services) {
    Handles h;
    GameManagerData* data = &cfg.gameData;
    w.beginBuild();
    h.sounds = buildSounds(w, &w.root(), data);
    registerPlayTemplates(w, data, cfg);
    h.play = buildPlayfield(w, data, cfg, h.sounds);
    w.createObject("cameraFit")->addComponent<CameraFit>()->background = h.play.background;

    eng::SceneObject* canvas = w.createObject("Canvas");
    canvas->addComponent<eng::UiRect>();
    // Phones in either orientation and desktop windows of any shape: see DESIGN.md's layout rule.
    canvas->addComponent<eng::UiCanvas>()->fitShorterSide = true;
    h.sounds->audioSound = canvas->addComponent<eng::SoundSource>();
    auto* router = canvas->addComponent<UiControl>();
    router->control = h.play.control;
    router->gameData = data;
    router->soundManager = h.sounds;
    router->background = h.play.background->getComponent<eng::SpriteView>();
    router->totalScoreLeaderboard = cfg.leaderboardTotalScore;
    router->gameService = services.gameService;
    h.play.control->gameService = services.gameService;
    router->tape = services.tape;
    h.play.control->tape = services.tape;
    if (services.tape) {
        services.tape->control = h.play.control;
        services.tape->screenCovered = [router] { return router->flow.t(); };
    }
    auto* optionsMenu = canvas->addComponent<OptionsWindow>();
    router->parts.optionsWindow = optionsMenu;
    h.play.control->uiControl = router;
    h.play.control->survivalLeaderboard = cfg.leaderboardSurvival;
    if (cfg.achievementIds.size() > 4) h.play.control->survivalAchievement = cfg.achievementIds[4];
    ScreenParts& parts = router->parts;

    // The rewarded video: the local break and its listener, which the loss screen's continue calls.
    eng::SceneObject* videoAds = w.createObject("videoAds");
    auto* videoBreak = videoAds->addComponent<LocalVideoBreak>();
    videoBreak->settings = cfg.videoBreak;
    auto* listener = videoAds->addComponent<VideoContinue>();
    listener->listClock = h.play.listClock;
    listener->navigator = router;
    listener->gameId = cfg.adsGameId;
    listener->ads = videoBreak;
    router->ads = videoBreak;

    // The screens, in the order they are drawn: each later one over the ones before it.
    screens::play_hud::HudScreen* hud = screens::play_hud::buildTop(w, canvas, h.play.control);
    screens::pause::PauseButton pauseButton = screens::pause::buildButton(w, canvas, *router);
    hud->setPauseButton(pauseButton.object, pauseButton.tap);
    screens::play_hud::buildRest(w, canvas, *hud);
    parts.hud = hud;
    h.shoot = hud->tapArea;
    h.pauseToggle = pauseButton.toggle;
    pauseButton.toggle->tape = services.tape;
    // While a kept run plays back, a mark says so (the bonus labels stay below it, the pause
    // button and the survival score above it).
    eng::SceneObject* mark = node(w, canvas, "ReplayMark", kBottom, {0, 150}, {300, 80}, false);
    image(mark, "panel_dark", {1, 1, 1, 0.9f});
    text(node(w, mark, "replayMarkText", kCentre, {0, 0}, {280, 70}), "REPLAY", 48, kWarm);
    router->replayMark = mark;
    h.replayMark = mark;

    screens::home::HomeScreen* home = screens::home::buildTop(w, canvas, *data);
    screens::mode_menu::ModeMenu* modeMenu = screens::mode_menu::build(w, home->root, *router);
    h.home = screens::home::buildRest(w, *home, cfg.storePackage);
    parts.home = home;
    parts.modeMenu = modeMenu;
    InfoWindow* info = screens::info::addBehaviour(h.home.infoHolder);
    parts.info = info;

    parts.levelSelect = screens::level_select::build(w, canvas, data, *router);

    const std::string tip =
        cfg.tips.gameOverTip.empty() ? "Watch the hand, not the bubble." : cfg.tips.gameOverTip.front();
    parts.pause = screens::pause::buildScreen(w, canvas, pauseButton.toggle, tip, listener, *router);

    screens::results::Setup results{cfg.levelsThreshold, &h.play.control->state, services.gameService,
                                    cfg.achievementIds};
    LevelCompleteWindow* won = screens::results::build(w, canvas, results, *router);
    parts.results = won;
    h.nextButton = won->next ? &won->next->object() : nullptr;
    SurvivalOverWindow* over = screens::survival_over::build(w, canvas, *router);
    over->closesWith = won;
    parts.SurvivalOverWindow = over;

    parts.options = screens::options::build(w, canvas, optionsMenu, data, h.home.optionsButton);
    StarGrants* grants = screens::shop::build(w, canvas, services.purchase, h.home.shopButton);
    screens::author::build(w, canvas, h.home.authorButton);
    screens::info::build(w, canvas, h.home.infoHolder, h.home.infoButton);
    screens::purchase_prompt::build(
        w, canvas, services.purchase, [grants] { grants->refreshUpgradePoints(); }, grants);

    screens::records::build(w, canvas,
                            {h.home.achievementsButton, h.home.leaderboardsButton, services.gameService,
                             services.localService, cfg.leaderboardTotalScore, router, services.onlineService});
    screens::saying::build(w, canvas, cfg.quotes, modeMenu->play);
    buildOverlays(w, canvas, router);
    pauseButton.toggle->restartFade = parts.restartFade;
    buildToast(w, canvas);
    // Last: over everything, taking every tap while it shows.
    screens::video_break::build(w, canvas, videoBreak);
    w.createObject("exitOnDoubleTap")->addComponent<ExitOnDoubleTap>();
    // The scene fades in from black over its first GUI passes.
    w.createObject("cameraFade")->addComponent<StartFade>();

    h.ui = router;
    h.canvas = canvas;
    w.endBuild();
    return h;
}

}  // namespace scene

}  // namespace clockhop
