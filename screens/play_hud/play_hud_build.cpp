// What play shows: the tap area, time and shots, the pause button's place, the survival strip
// and the bonus labels.
#include "screens/play_hud/play_hud_build.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_focus.h"
#include "gameplay/level_control.h"
#include "screens/kit/ui_build.h"

namespace clockhop {

namespace screens::play_hud {

using eng::Vec2;
using namespace screens::kit;

namespace {

void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void HudScreen::showCampaign(bool on) {
    setActive(longShotLabel, false);
    setActive(quickShotLabel, false);
    setActive(panel, on);
    showTime(on);
    showPauseButton(on);
    showTapArea(on);
}

void HudScreen::showSurvival(bool on) {
    setActive(longShotLabel, true);
    setActive(quickShotLabel, true);
    showTime(on);
    showTapArea(on);
}

void HudScreen::showTime(bool on) {
    if (time) time->object().setActive(on);
}

void HudScreen::showLossPanel(bool on) {
    showTime(on);
    setActive(panel, on);
    showPauseButton(on);
}

void HudScreen::showTapArea(bool on) { setActive(tapArea, on); }
void HudScreen::showPauseButton(bool on) { setActive(pauseButton, on); }
void HudScreen::showSurvivalStrip(bool on) { setActive(survivalStrip, on); }

void HudScreen::setTime(const std::string& text) {
    if (time) time->text = text;
}

void HudScreen::setShots(int n) {
    if (shots) shots->text = std::to_string(n);
}

void HudScreen::setScore(int n) {
    if (score) score->text = "SCORE: " + std::to_string(n);
}

bool HudScreen::pauseButtonShown() const { return pauseButton && pauseButton->activeInHierarchy(); }
bool HudScreen::shotsShown() const { return shots && shots->object().activeInHierarchy(); }

void HudScreen::pressPauseButton() {
    if (!pauseTap) return;
    auto* focus = world().service<eng::UiFocus>();
    if (pauseTap->clickable() && (!focus || focus->reachable(*pauseTap))) pauseTap->click();
}

void HudScreen::setPauseButton(eng::SceneObject* button, eng::UiButton* tap) {
    pauseButton = button;
    pauseTap = tap;
    // The pause button has a key of its own: it never takes the focus.
    if (auto* focus = world().service<eng::UiFocus>(); focus && tap) focus->leaveOut(*tap);
}

HudScreen* buildTop(eng::World& w, eng::SceneObject* canvas, LevelControl* control) {
    eng::SceneObject* shoot = fill(w, canvas, "Shoot", false);
    image(shoot, "", {0, 0, 0, 0}, true);
    auto* tap = shoot->addComponent<eng::UiButton>();
    tap->normalColor = tap->pressedColor = {1, 1, 1, 1};
    tap->onPress.push_back([control] { control->InputControl(); });
    auto* hud = shoot->addComponent<HudScreen>();
    hud->tapArea = shoot;
    if (auto* focus = w.service<eng::UiFocus>()) focus->setField(tap);

    // The time and the shots left, each figure after its own icon (a stopwatch, a shot) with room
    // for three digits of time before the shots begin.
    eng::SceneObject* panel = node(w, canvas, "timeAndBullets", kTopLeft, {40 + 220, -75}, {440, 110}, false);
    image(panel, "panel_dark", {1, 1, 1, 0.9f});
    eng::SceneObject* timeIcon = node(w, panel, "timeIcon", {0, 0.5f}, {55, 0}, {60, 60});
    image(timeIcon, "icon_time");
    eng::SceneObject* bulletsIcon = node(w, panel, "bulletsIcon", {0, 0.5f}, {285, 0}, {56, 56});
    image(bulletsIcon, "icon_shot");
    hud->shots =
        text(node(w, panel, "bullets", {0, 0.5f}, {375, 0}, {90, 80}), "1", 52, kWarm, eng::UiAlign::MiddleLeft);
    hud->panel = panel;

    // The time figure stands on the canvas (survival shows the best score in it, without the
    // panel), over the panel's gap between the two icons.
    eng::SceneObject* timeText = node(w, canvas, "TimeGame", kTopLeft, {40 + 100 + 70, -75}, {140, 90}, false);
    hud->time = text(timeText, "0", 58, kInk, eng::UiAlign::MiddleLeft);
    return hud;
}

void buildRest(eng::World& w, eng::SceneObject* canvas, HudScreen& hud) {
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
    hud.score = text(node(w, scorePanel, "survivalCurrentScore", kCentre, {0, 0}, {500, 90}), "SCORE: 0", 50);
    text(node(w, survival, "survivalBestCaption", kTopLeft, {40 + 100 + 70, -140}, {160, 40}), "BEST", 34, kMuted,
         eng::UiAlign::MiddleLeft);
    hud.survivalStrip = survival;
    eng::SceneObject* quick = node(w, canvas, "quickShotLabel", kBottomLeft, {220, 60}, {400, 60}, false);
    text(quick, "QUICK SHOT +2", 40, kWarm);
    eng::SceneObject* longLabel = node(w, canvas, "longShotLabel", kBottomRight, {-220, 60}, {400, 60}, false);
    text(longLabel, "LONG SHOT +3", 40, kWarm);
    hud.quickShotLabel = quick;
    hud.longShotLabel = longLabel;
}

}  // namespace screens::play_hud

}  // namespace clockhop
