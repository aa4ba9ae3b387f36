// What play shows: the tap area, time and shots, the pause button, the survival
// panel, and the pause screen that doubles as the "FAILED" screen.
#include <string>

#include "gameplay/level_control.h"
#include "scene/builder.h"
#include "screens/pause.h"
#include "screens/ui_control.h"
#include "screens/video_ads.h"

namespace scene {

using eng::Vec2;
using namespace scene::ui;

namespace {

// The loss screen's hint and its continue offer share one place: the hint shows
// only while there is no offer.
class TipInPlaceOfOffer : public eng::Component {
public:
    eng::SceneObject* tip = nullptr;
    eng::SceneObject* offer = nullptr;
    void onFrame(float /*dt*/) override {
        if (tip && offer && tip->activeSelf() == offer->activeSelf()) tip->setActive(!offer->activeSelf());
    }
};

}  // namespace

void Builder::hud(eng::SceneObject* canvas) {
    eng::SceneObject* shoot = fill(w, canvas, "Shoot", false);
    image(shoot, "", {0, 0, 0, 0}, true);
    auto* tap = shoot->addComponent<eng::UiButton>();
    tap->normalColor = tap->pressedColor = {1, 1, 1, 1};
    LevelControl* control = h.play.control;
    tap->onPress.push_back([control] { control->InputControl(); });
    uc->uiData.Shoot = shoot;

    // The time and the shots left, each figure after its own icon (a stopwatch, a shot) with room
    // for three digits of time before the shots begin.
    eng::SceneObject* panel = node(w, canvas, "timeAndBullets", kTopLeft, {40 + 220, -75}, {440, 110}, false);
    image(panel, "panel_dark", {1, 1, 1, 0.9f});
    eng::SceneObject* timeIcon = node(w, panel, "timeIcon", {0, 0.5f}, {55, 0}, {60, 60});
    image(timeIcon, "icon_time");
    eng::SceneObject* bulletsIcon = node(w, panel, "bulletsIcon", {0, 0.5f}, {285, 0}, {56, 56});
    image(bulletsIcon, "icon_shot");
    text(node(w, panel, "bullets", {0, 0.5f}, {375, 0}, {90, 80}), "1", 52, kWarm, eng::UiAlign::MiddleLeft);
    uc->timeAndBullets = panel;

    // The time figure stands on the canvas (survival shows the best score in it, without the
    // panel), over the panel's gap between the two icons.
    eng::SceneObject* timeText = node(w, canvas, "TimeGame", kTopLeft, {40 + 100 + 70, -75}, {140, 90}, false);
    uc->uiData.TimeGame = text(timeText, "0", 58, kInk, eng::UiAlign::MiddleLeft);

    // The pause button's object fills the screen: the pause slide moves the lower edge of the
    // rectangle it sits on, and the button hangs from the top right, out of the slide's way.
    eng::SceneObject* pauseObj = fill(w, canvas, "ButtonMenu", false);
    eng::SceneObject* pauseFace = node(w, pauseObj, "pauseButtonFace", kTopRight, {-100, -90}, {130, 130});
    auto* faceImage = image(pauseFace, "button_round", eng::Color::white(), true);
    image(node(w, pauseFace, "pauseIcon", kCentre, {0, 0}, {70, 70}), "icon_pause");
    auto* toggle = pauseObj->addComponent<class pause>();
    toggle->uiControl = uc;
    auto* slide = pauseObj->addComponent<stopGame>();
    slide->toggle = toggle;
    auto* pauseBt = button(pauseObj, [toggle] { toggle->pauza(); });
    pauseBt->setTarget(faceImage);
    uc->pauseButton = pauseObj;
    uc->uiData.Menu = pauseBt;
    h.pauseToggle = toggle;

    // Survival: the running score and the bonus labels.
    // A strip along the top: the score in the middle, and "BEST" under the time figure at the top
    // left, which shows the best score during survival.
    eng::SceneObject* survival = w.createObject("survivalData", canvas, false);
    auto* strip = survival->addComponent<eng::UiRect>();
    strip->setAnchors({0, 1}, {1, 1});
    strip->setPivot({0.5f, 1});
    strip->setSizeDelta({0, 160});
    strip->setAnchoredPosition({0, 0});
    eng::SceneObject* scorePanel = node(w, survival, "survivalScorePanel", kTop, {0, -70}, {520, 100});
    image(scorePanel, "panel_dark", {1, 1, 1, 0.9f});
    text(node(w, scorePanel, "survivalCurrentScore", kCentre, {0, 0}, {500, 90}), "SCORE: 0", 50);
    text(node(w, survival, "survivalBestCaption", kTopLeft, {40 + 100 + 70, -138}, {140, 30}), "BEST", 26, kMuted,
         eng::UiAlign::MiddleLeft);
    uc->survivalData = survival;
    eng::SceneObject* quick = node(w, canvas, "quickShotLabel", kBottomLeft, {200, 60}, {360, 60}, false);
    text(quick, "QUICK SHOT +2", 30, kWarm);
    eng::SceneObject* longLabel = node(w, canvas, "longShotLabel", kBottomRight, {-200, 60}, {360, 60}, false);
    text(longLabel, "LONG SHOT +3", 30, kWarm);
    uc->quickShoot = quick;
    uc->longShot = longLabel;
}

void Builder::pauseScreen(eng::SceneObject* canvas) {
    eng::SceneObject* screen = fill(w, canvas, "pauseScreen", false);
    image(screen, kFlat, kShade, true);
    uc->pauseMenu = screen;
    h.pauseToggle->pauseScreen = screen;
    h.pauseToggle->object().getComponent<stopGame>()->pauseScreen = screen;

    // The title hangs from the top edge: its lower edge (the slide's "title" offset) drops from
    // 300 above the screen to 700 below the top, and the text sits on that edge.
    // A dark ribbon across the screen where the title comes to rest, so that it reads over the
    // clocks of the field behind it.
    eng::SceneObject* ribbon = w.createObject("pauseTitleRibbon", screen);
    auto* ribbonRect = ribbon->addComponent<eng::UiRect>();
    ribbonRect->setAnchors({0, 1}, {1, 1});
    ribbonRect->setPivot({0.5f, 0});
    ribbonRect->setSizeDelta({0, 170});
    ribbonRect->setAnchoredPosition({0, -725});
    image(ribbon, kFlat, {0.02f, 0.04f, 0.10f, 0.78f});
    eng::SceneObject* titleObj = w.createObject("pauseTitle", screen);
    auto* titleRect = titleObj->addComponent<eng::UiRect>();
    titleRect->setAnchors(kTop, kTop);
    titleRect->setOffsetMax({450, 1400});
    titleRect->setOffsetMin({-450, 300});
    text(titleObj, "PAUSE", 110, kInk, eng::UiAlign::LowerCenter);
    uc->title = titleObj;

    // The panel fills the screen; its lower edge (the slide's "bottom") rises from 200 below
    // the screen to the screen's edge, and the card rides on it.
    eng::SceneObject* panel = w.createObject("pauseTextAndButtons", screen);
    auto* panelRect = panel->addComponent<eng::UiRect>();
    panelRect->setAnchors({0, 0}, {1, 1});
    panelRect->setOffsetMax({0, 0});
    panelRect->setOffsetMin({0, -200});
    auto* panelSlide = panel->addComponent<stopGame>();
    panelSlide->toggle = h.pauseToggle;
    panelSlide->pauseScreen = screen;
    panelSlide->titleText = titleObj;
    h.pauseToggle->object().getComponent<stopGame>()->titleText = titleObj;
    h.pauseToggle->pauseTextAndButtons = panel;

    // The card stays low: on screens wider than 16:9 the canvas is shorter, and the title's
    // lowest place (700 below the top) must still clear it.
    eng::SceneObject* card = w.createObject("pauseCard", panel);
    place(card, kBottom, {0, 20}, {980, 262}, {0.5f, 0});
    image(card, "panel", {1, 1, 1, 0.96f});
    class pause* toggle = h.pauseToggle;
    // Playing on: resume, restart, level select.
    eng::SceneObject* resume = node(w, card, "resumeGroup", kCentre, {0, 0}, {900, 240});
    labelButton(
        w, resume, "resumeButton", kCentre, {-310, 0}, {290, 120}, "PLAY", [toggle] { toggle->pauza(); }, true,
        "icon_play");
    labelButton(
        w, resume, "pauseRestart", kCentre, {0, 0}, {290, 120}, "RESTART",
        [uc = uc] {
            uc->ResetButton();
            uc->closePauseScreen();
        },
        false, "icon_restart");
    labelButton(
        w, resume, "pauseMenuButton", kCentre, {310, 0}, {290, 120}, "LEVELS", [uc = uc] { uc->MenuButton(); }, false,
        "icon_menu");
    // After a loss: restart, level select, continue by video.
    eng::SceneObject* lost = node(w, card, "lostGroup", kCentre, {0, 0}, {900, 240}, false);
    auto* restart = labelButton(
        w, lost, "lostRestart", kCentre, {-170, -58}, {300, 104}, "RETRY",
        [uc = uc] {
            uc->ResetButton();
            uc->closePauseScreen();
        },
        true, "icon_restart");
    labelButton(
        w, lost, "lostMenu", kCentre, {170, -58}, {300, 104}, "LEVELS", [uc = uc] { uc->MenuButton(); }, false,
        "icon_menu");
    // Continue by watching a video to its end; the listener of the video service plays it.
    eng::SceneObject* adsObj = w.root().findChild("videoAds");
    VideoAdsExample* ads = adsObj ? adsObj->getComponent<VideoAdsExample>() : nullptr;
    auto* save = labelButton(
        w, lost, "continueButton", kCentre, {0, 58}, {380, 100}, "CONTINUE",
        [ads] {
            if (ads) ads->ShowVideos();
        },
        false, "icon_video");
    save->object().setActive(false);
    // A hint where the continue offer stands when there is none.
    std::string tip = cfg.tips.gameOverTip.empty() ? "Watch the hand, not the bubble." : cfg.tips.gameOverTip.front();
    eng::SceneObject* hint = node(w, lost, "lostTip", kCentre, {0, 58}, {860, 60});
    text(hint, tip, 34, kMuted, eng::UiAlign::MiddleCenter, "regular");
    auto* swap = lost->addComponent<TipInPlaceOfOffer>();
    swap->tip = hint;
    swap->offer = &save->object();
    uc->uiData.Restart = restart;
    uc->uiData.Save = save;
    uc->playAndAds[0] = resume;
    uc->playAndAds[1] = lost;
}

}  // namespace scene
