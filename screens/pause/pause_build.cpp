// The pause button, and the pause screen that doubles as the "FAILED" screen.
#include "screens/pause/pause_build.h"

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "screens/kit/ui_build.h"
#include "screens/pause/pause.h"
#include "screens/pause/video_continue.h"

namespace clockhop {

namespace screens::pause {

using eng::Vec2;
using namespace screens::kit;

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

bool PauseScreen::paused() const { return pauseToggle && pauseToggle->p; }

void PauseScreen::toggle(bool quiet) {
    if (!pauseToggle) return;
    if (quiet) pauseToggle->dontPlaySound = true;
    pauseToggle->toggle();
}

void PauseScreen::release() {
    if (pauseToggle) pauseToggle->p = false;
}

bool PauseScreen::sliding() const {
    // The slide on the pause button stays enabled until the pause screen has left.
    auto* slide = pauseToggle ? pauseToggle->object().getComponent<PauseSlide>() : nullptr;
    return slide && slide->enabled();
}

void PauseScreen::showPauseLook() {
    if (title) {
        if (auto* text = title->getComponent<eng::UiText>()) text->text = "PAUSE";
        if (auto* rect = title->getComponent<eng::UiRect>()) rect->setOffsetMin({rect->offsetMin().x, 300});
    }
    if (reason) reason->text.clear();
    setActive(playOn, true);
    setActive(lost, false);
    if (pauseToggle) pauseToggle->offsets = {};
}

void PauseScreen::showLossLook(const std::string& why) {
    if (title)
        if (auto* text = title->getComponent<eng::UiText>()) text->text = "FAILED";
    if (reason) reason->text = why;
    setActive(playOn, false);
    setActive(lost, true);
}

bool PauseScreen::showsPlayOn() const { return playOn && playOn->activeInHierarchy(); }

void PauseScreen::showLossButtons(bool on, bool offerContinue, const eng::Color& tint) {
    if (restart) restart->object().setActive(on);
    if (!save) return;
    eng::SceneObject& offer = save->object();
    offer.setActive(on && offerContinue);
    if (!(on && offerContinue)) return;
    if (auto* text = offer.getComponentInChildren<eng::UiText>()) text->color = tint;
    std::vector<eng::UiImage*> images;
    offer.getComponentsInChildren<eng::UiImage>(images);
    if (images.size() > 1) images[1]->color = tint;
}

PauseButton buildButton(eng::World& w, eng::SceneObject* canvas, Navigator& nav) {
    // The pause button's object fills the screen: the pause slide moves the lower edge of the
    // rectangle it sits on, and the button hangs from the top right, out of the slide's way.
    eng::SceneObject* pauseObj = fill(w, canvas, "ButtonMenu", false);
    eng::SceneObject* pauseFace = node(w, pauseObj, "pauseButtonFace", kTopRight, {-100, -90}, {130, 130});
    auto* faceImage = image(pauseFace, "button_round", eng::Color::white(), true);
    image(node(w, pauseFace, "pauseIcon", kCentre, {0, 0}, {70, 70}), "icon_pause");
    auto* toggle = pauseObj->addComponent<PauseToggle>();
    toggle->navigator = &nav;
    auto* slide = pauseObj->addComponent<PauseSlide>();
    slide->toggle = toggle;
    auto* pauseBt = button(pauseObj, [toggle] { toggle->toggle(); });
    pauseBt->setTarget(faceImage);
    return {pauseObj, pauseBt, toggle};
}

PauseScreen* buildScreen(eng::World& w, eng::SceneObject* canvas, PauseToggle* toggle, const std::string& tip,
                         VideoContinue* ads, Navigator& nav) {
    eng::SceneObject* screen = fill(w, canvas, "pauseScreen", false);
    image(screen, kFlat, kShade, true);
    auto* part = screen->addComponent<PauseScreen>();
    part->screen = screen;
    part->pauseToggle = toggle;
    toggle->pauseScreen = screen;
    toggle->object().getComponent<PauseSlide>()->pauseScreen = screen;

    // The title hangs from the top edge: its lower edge (the slide's "title" offset) drops from
    // 300 above the screen to 700 below the top, and the text sits on that edge.
    // A dark ribbon across the screen where the title comes to rest, so that it reads over the
    // clocks of the field behind it.
    eng::SceneObject* ribbon = w.createObject("pauseTitleRibbon", screen);
    auto* ribbonRect = ribbon->addComponent<eng::UiRect>();
    ribbonRect->setAnchors({0, 1}, {1, 1});
    ribbonRect->setPivot({0.5f, 0});
    ribbonRect->setSizeDelta({0, 230});
    ribbonRect->setAnchoredPosition({0, -785});
    image(ribbon, kFlat, {0.02f, 0.04f, 0.10f, 0.78f});
    eng::SceneObject* titleObj = w.createObject("pauseTitle", screen);
    auto* titleRect = titleObj->addComponent<eng::UiRect>();
    titleRect->setAnchors(kTop, kTop);
    titleRect->setOffsetMax({450, 1400});
    titleRect->setOffsetMin({-450, 300});
    text(titleObj, "PAUSE", 110, kInk, eng::UiAlign::LowerCenter);
    part->title = titleObj;
    // Under the title on the loss screen: one line on why ("MISSED", "TIME'S UP"); it rides with
    // the title as it slides.
    part->reason = text(node(w, titleObj, "lossReason", kBottom, {0, -45}, {900, 60}), "", 44, kWarm);

    // The panel fills the screen; its lower edge (the slide's "bottom") rises from 200 below
    // the screen to the screen's edge, and the card rides on it.
    eng::SceneObject* panel = w.createObject("pauseTextAndButtons", screen);
    auto* panelRect = panel->addComponent<eng::UiRect>();
    panelRect->setAnchors({0, 0}, {1, 1});
    panelRect->setOffsetMax({0, 0});
    panelRect->setOffsetMin({0, -200});
    auto* panelSlide = panel->addComponent<PauseSlide>();
    panelSlide->toggle = toggle;
    panelSlide->pauseScreen = screen;
    panelSlide->titleText = titleObj;
    toggle->object().getComponent<PauseSlide>()->titleText = titleObj;
    toggle->pauseTextAndButtons = panel;

    // The card stays low: on screens wider than 16:9 the canvas is shorter, and the title's
    // lowest place (700 below the top) must still clear it.
    eng::SceneObject* card = w.createObject("pauseCard", panel);
    // Two rows of thumb-sized buttons after a loss: it reaches up to 300, under the loss reason.
    place(card, kBottom, {0, 0}, {980, 300}, {0.5f, 0});
    image(card, "panel", {1, 1, 1, 0.96f});
    // Playing on: resume, restart, level select.
    eng::SceneObject* resume = node(w, card, "resumeGroup", kCentre, {0, 0}, {940, 240});
    labelButton(
        w, resume, "resumeButton", kCentre, {-315, 0}, {300, 132}, "PLAY", [toggle] { toggle->toggle(); }, true,
        "icon_play");
    labelButton(
        w, resume, "pauseRestart", kCentre, {0, 0}, {310, 132}, "RESTART",
        [&nav] {
            nav.ResetButton();
            nav.closePauseScreen();
        },
        false, "icon_restart");
    labelButton(
        w, resume, "pauseMenuButton", kCentre, {315, 0}, {300, 132}, "LEVELS", [&nav] { nav.MenuButton(); }, false,
        "icon_menu");
    // After a loss: restart, level select, continue by video.
    eng::SceneObject* lost = node(w, card, "lostGroup", kCentre, {0, 0}, {900, 284}, false);
    auto* restart = labelButton(
        w, lost, "lostRestart", kCentre, {-170, -70}, {300, 132}, "RETRY",
        [&nav] {
            nav.ResetButton();
            nav.closePauseScreen();
        },
        true, "icon_restart");
    labelButton(
        w, lost, "lostMenu", kCentre, {170, -70}, {300, 132}, "LEVELS", [&nav] { nav.MenuButton(); }, false,
        "icon_menu");
    // Continue by watching a video to its end; the listener of the video service plays it.
    auto* save = labelButton(
        w, lost, "continueButton", kCentre, {0, 70}, {420, 132}, "CONTINUE",
        [ads] {
            if (ads) ads->ShowVideos();
        },
        false, "icon_video");
    save->object().setActive(false);
    // Its words and icon take the field's colour, a light one: they stand on a dark pill.
    save->object().getComponent<eng::UiImage>()->sprite = "tab_off";
    // A hint where the continue offer stands when there is none.
    eng::SceneObject* hint = node(w, lost, "lostTip", kCentre, {0, 70}, {860, 60});
    text(hint, tip, 34, kMuted, eng::UiAlign::MiddleCenter, "regular");
    auto* swap = lost->addComponent<TipInPlaceOfOffer>();
    swap->tip = hint;
    swap->offer = &save->object();
    part->restart = restart;
    part->save = save;
    part->playOn = resume;
    part->lost = lost;
    return part;
}

}  // namespace screens::pause

}  // namespace clockhop
