#include "scene/scene.h"

#include <string>

#include "engine/render/sprite_view.h"
#include "engine/ui/ui_canvas.h"
#include "gameplay/level_control.h"
#include "progress/sound_manager.h"
#include "scene/builder.h"
#include "scene/video_break_ui.h"
#include "screens/home.h"
#include "screens/reset_position.h"
#include "screens/ui_control.h"
#include "screens/video_ads.h"
#include "services/exit_on_double_tap.h"
#include "services/video_break.h"

namespace scene {

using eng::Vec2;
using namespace scene::ui;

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

void Builder::overlays(eng::SceneObject* canvas) {
    eng::SceneObject* restartFade = fill(w, canvas, "restartOverlay", false);
    image(restartFade, kFlat, {0, 0, 0, 0}, true);
    auto* rp = canvas->addComponent<resetPosition>();
    rp->transitionImage = restartFade;
    rp->setEnabled(false);

    eng::SceneObject* fade = fill(w, canvas, "transitionImage", false);
    image(fade, kFlat, {0, 0, 0, 0}, true);
    uc->transitionImage = fade;
}

void Builder::toast(eng::SceneObject* canvas) {
    eng::SceneObject* holder = fill(w, canvas, "toast");
    auto* view = holder->addComponent<ToastView>();
    eng::SceneObject* panel = node(w, holder, "toastPanel", kBottom, {0, 150}, {1100, 90}, false);
    image(panel, "panel_dark", {1, 1, 1, 0.95f});
    view->panel = panel;
    view->label = text(node(w, panel, "toastText", kCentre, {0, 0}, {1040, 80}), "", 34, kInk,
                       eng::UiAlign::MiddleCenter, "regular");
    view->label->horizontalFit = eng::UiHorizontalFit::Wrap;
    view->label->bestFit = true;
    view->label->minSize = 20;
    w.platform().toast = [view](const std::string& m) { view->show(m); };
}

void Builder::sounds(eng::SceneObject* root) {
    // The effect sources at the volumes the sound switch gives them (it sets them all at start);
    // the clip player's own source is the one on "Canvas", so that switching effects off
    // silences the shots and hits too.
    eng::SceneObject* audio = w.createObject("audio", root);
    eng::SceneObject* mgr = w.createObject("soundManager", audio);
    auto* sm = mgr->addComponent<SoundManager>();
    sm->gameData = data;
    h.sounds = sm;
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
    w.beginBuild();
    Builder b{w, cfg, &cfg.gameData, {}, services};
    b.sounds(&w.root());
    registerPlayTemplates(w, &cfg.gameData, cfg);
    b.h.play = buildPlayfield(w, &cfg.gameData, cfg, b.h.sounds);
    w.createObject("cameraFit")->addComponent<CameraFit>()->background = b.h.play.background;

    eng::SceneObject* canvas = w.createObject("Canvas");
    canvas->addComponent<eng::UiRect>();
    // Phones in either orientation and desktop windows of any shape: see DESIGN.md's layout rule.
    canvas->addComponent<eng::UiCanvas>()->fitShorterSide = true;
    b.h.sounds->audioSound = canvas->addComponent<eng::SoundSource>();
    b.uc = canvas->addComponent<UiControl>();
    b.uc->canvas = canvas;
    b.uc->control = b.h.play.control;
    b.uc->gameData = &cfg.gameData;
    b.uc->soungMana = b.h.sounds;
    b.uc->backGround = b.h.play.background->getComponent<eng::SpriteView>();
    b.uc->totalScoreLeaderboard = cfg.leaderboardTotalScore;
    b.uc->gameService = services.gameService;
    b.h.play.control->gameService = services.gameService;
    canvas->addComponent<openOptionsMenu>();
    b.h.play.control->uiControl = b.uc;
    b.h.play.control->survivalLeaderboard = cfg.leaderboardSurvival;
    if (cfg.achievementIds.size() > 4) b.h.play.control->survivalAchievement = cfg.achievementIds[4];

    // The rewarded video: the local break and its listener, which the loss screen's continue calls.
    eng::SceneObject* videoAds = w.createObject("videoAds");
    auto* videoBreak = videoAds->addComponent<LocalVideoBreak>();
    videoBreak->settings = cfg.videoBreak;
    auto* listener = videoAds->addComponent<VideoAdsExample>();
    listener->listClock = b.h.play.listClock;
    listener->uiControl = b.uc;
    listener->gameId = cfg.adsGameId;
    listener->ads = videoBreak;
    b.uc->ads = videoBreak;

    b.hud(canvas);
    b.home(canvas);
    b.levelSelect(canvas);
    b.pauseScreen(canvas);
    b.results(canvas);
    b.windows(canvas);
    b.records(canvas);
    b.quote(canvas);
    b.overlays(canvas);
    b.toast(canvas);
    buildVideoBreakUi(w, canvas, videoBreak);  // last: over everything, taking every tap while it shows
    w.createObject("exitOnDoubleTap")->addComponent<exitOnDoubleTap>();
    // The scene fades in from black over its first GUI passes.
    w.createObject("cameraFade")->addComponent<camFade>();

    b.h.ui = b.uc;
    b.h.canvas = canvas;
    w.endBuild();
    return b.h;
}

}  // namespace scene
