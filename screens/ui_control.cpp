#include "screens/ui_control.h"

#include <string>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/game_data.h"
#include "progress/keys.h"
#include "progress/sound_manager.h"
#include "progress/upgrade.h"
#include "screens/home.h"
#include "screens/level_select.h"
#include "screens/pause.h"
#include "screens/reset_position.h"
#include "screens/results.h"

namespace {

template <class T>
T* componentOn(eng::World& w, const char* name) {
    eng::SceneObject* o = w.find(name);
    return o ? o->getComponent<T>() : nullptr;
}

void enableIf(eng::Component* c, bool on) {
    if (c) c->setEnabled(on);
}

void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

template <class T>
void setActiveOf(T* c, bool on) {
    if (c) c->object().setActive(on);
}

void setText(eng::World& w, const char* name, const std::string& s) {
    if (auto* t = componentOn<eng::UiText>(w, name)) t->text = s;
}

void destroyNamed(eng::World& w, const char* name) {
    if (eng::SceneObject* o = w.find(name)) w.destroy(o);
}

// Every object whose name contains "obstacle", active or not.
void destroyObstacles(eng::World& w, eng::SceneObject& from) {
    for (auto& ch : from.children()) {
        if (ch->name().find("obstacle") != std::string::npos)
            w.destroy(ch.get());
        else
            destroyObstacles(w, *ch);
    }
}

survivalOver* survivalWindow(eng::SceneObject* canvas) {
    return canvas ? canvas->getComponent<survivalOver>() : nullptr;
}

}  // namespace

void UiControl::onStart() {
    auto& store = world().settings();
    world().time().targetFrameRate = 300;
    // A level asked for before this first frame (from the command line) keeps its number.
    const bool levelAsked = flow.t() && flow.menu() == Screen::Campaign;
    if (!levelAsked) gameData->currenLevel = gameData->levelUnlock;
    const std::string& unlockKey = control ? control->keyLevelUnlock : std::string(keys::kLevelUnlockDefault);
    const std::string& bestKey = control ? control->keyHighScore : std::string(keys::kHighScoreDefault);
    if (store.hasKey(unlockKey)) gameData->levelUnlock = store.getInt(unlockKey);
    if (store.hasKey(bestKey)) gameData->highScore = store.getInt(bestKey);

    _playButton = componentOn<playButton>(world(), "playButton");
    _titleAnimation = componentOn<titleAnimation>(world(), "titleMain");
    _showButtons = componentOn<showButtons>(world(), "settingsButton");
    _showButtons2 = componentOn<showButtons>(world(), "ach&leaderButton");
    _showInfo = componentOn<showInfo>(world(), "optionsMenu");
    _textTransparency = componentOn<textTransparentcy>(world(), "title");
    _textTransparency2 = componentOn<textTransparentcy>(world(), "allStats");
    _upgrade = componentOn<Upgrade>(world(), "upgradeWindow");
    if (transitionImage) transImage = transitionImage->getComponent<eng::UiImage>();

    refreshLevelData();

    if (levelSelectBackgroundImage) {
        _levelSelectBackgroundImage = levelSelectBackgroundImage->getComponent<eng::UiImage>();
        scrollRect = levelSelectBackgroundImage->getComponent<ScrollSnapRect>();
    }
    if (canvas) _openOptionsMenu = canvas->getComponent<openOptionsMenu>();
    if (scrollView) scrollViewRect = scrollView->getComponent<eng::UiRect>();
    if (levelAsked) ShowHome(false);  // the home behaviours are known only now

    // Keys and controllers: a submit with no button to focus is a tap on the play field, and the
    // pause button has a key of its own.
    if (auto* focus = world().service<eng::UiFocus>()) {
        if (uiData.Shoot) focus->setField(uiData.Shoot->getComponent<eng::UiButton>());
        if (uiData.Menu) focus->leaveOut(*uiData.Menu);
    }
}

void UiControl::focusLevelToPlay() {
    // Keys and controllers start on the highest open level when its page is the one shown.
    auto* focus = world().service<eng::UiFocus>();
    if (!focus) return;
    for (eng::SceneObject* o : world().findAllWithTag("level"))
        if (auto* button = o->getComponent<LevelUi>(); button && button->level == gameData->levelUnlock)
            focus->focus(button->uiData.button);
}

void UiControl::pauseKey() {
    if (!world().input().pausePressed() || !uiData.Menu) return;
    class pause* toggle = pauseToggle();
    if (!toggle) return;
    if (toggle->p) {
        // Paused: the key plays on, as the pause screen's play button does (not on "FAILED").
        if (canPlay && playAndAds[0] && playAndAds[0]->activeInHierarchy()) toggle->pauza();
        return;
    }
    // As a tap on the pause button: only while it can be reached (not under a fade or a window).
    auto* focus = world().service<eng::UiFocus>();
    if (uiData.Menu->clickable() && (!focus || focus->reachable(*uiData.Menu))) uiData.Menu->click();
}

void UiControl::onFrame(float dt) {
    pauseKey();
    if (!flow.t()) return;
    timer += dt;
    setActive(transitionImage, true);
    if (!(timer > 0.02f)) return;
    timer = 0;  // at most one tick a frame
    alpha += plus ? 0.3f : -0.07f;
    if (transImage) transImage->color = {0, 0, 0, alpha};
    if (alpha < 0) {
        alpha = 0;
        plus = true;
        flow.finished();
        setActive(transitionImage, false);
    }
    if (alpha >= 1.25f) {
        plus = false;
        alpha = 1;
        // The screen switches at the fade's darkest tick.
        switchScreen(flow.menu());
    }
}

void UiControl::switchScreen(Screen screen) {
    // Level select and home show the records as they stand now: a level won since they were last
    // counted shows its stars, its best score and the level it opened, whichever way play was left.
    if (screen == Screen::LevelSelect || screen == Screen::Home) refreshLevelData();
    switch (screen) {
        case Screen::LevelSelect:
            enableIf(_levelSelectBackgroundImage, true);
            enableIf(scrollRect, true);
            ShowHome(false);
            ShowSuvivalOver(false);
            ShowGamePlay(false);
            setActive(pauseMenu, false);
            ShowLevel(true);
            enableIf(_openOptionsMenu, false);
            focusLevelToPlay();
            break;
        case Screen::Home:
            setActive(survivalData, false);
            setActive(pauseButton, false);
            enableIf(_levelSelectBackgroundImage, false);
            enableIf(scrollRect, false);
            ShowLevel(false);
            ShowSuvival(false);
            ShowSuvivalOver(false);
            ShowHome(true);
            if (auto* so = survivalWindow(canvas)) so->start = false;
            enableIf(_openOptionsMenu, true);
            break;
        case Screen::Campaign:
            enableIf(_levelSelectBackgroundImage, false);
            enableIf(scrollRect, false);
            LoadGamePlay();
            break;
        case Screen::Survival:
            setActive(survivalData, true);
            ShowHome(false);
            ShowSuvival(true);
            break;
        case Screen::None:
            break;
    }
}

void UiControl::ShowHome(bool b) {
    enableIf(_playButton, b);
    enableIf(_titleAnimation, b);
    enableIf(_showButtons, b);
    enableIf(_showButtons2, b);
    enableIf(_showInfo, b);
    enableIf(_textTransparency2, b);
    enableIf(_textTransparency, b);
    enableIf(_upgrade, b);
    if (uiData.TitGameHome) uiData.TitGameHome->setLocalScale(b ? eng::Vec3{1, 1, 0} : eng::Vec3{0, 0, 0});
    setActiveOf(uiData.Survival, b);
    if (b && control) control->object().setActive(false);
}

void UiControl::ShowLevel(bool b) {
    if (scrollViewRect) scrollViewRect->object().setLocalScale(b ? eng::Vec3{1, 1, 1} : eng::Vec3{1, 0, 1});
}

void UiControl::ShowGamePlay(bool b) {
    setActive(longShot, false);
    setActive(quickShoot, false);
    setActive(timeAndBullets, b);
    canPlay = true;
    if (title) {
        if (auto* text = title->getComponent<eng::UiText>()) text->text = "PAUSE";
        if (auto* rect = title->getComponent<eng::UiRect>()) rect->setOffsetMin({rect->offsetMin().x, 300});
    }
    setActive(playAndAds[0], true);
    setActive(playAndAds[1], false);
    if (auto* toggle = pauseToggle()) toggle->offsets = {};
    setActiveOf(uiData.TimeGame, b);
    setActiveOf(uiData.Menu, b);
    setActive(uiData.Shoot, b);
    if (control) control->object().setActive(b);
    if (loadBullets) {
        if (auto* bullets = componentOn<eng::UiText>(world(), "bullets")) {
            numOfBullets() = world().settings().getInt(keys::nb, 0) + 1;
            bullets->text = std::to_string(numOfBullets());
        }
    }
}

void UiControl::ShowSuvival(bool b) {
    setActive(longShot, true);
    setActive(quickShoot, true);
    setActiveOf(uiData.TimeGame, b);
    setActive(uiData.Shoot, b);
    if (control) control->object().setActive(b);
    if (b) {
        if (auto* so = survivalWindow(canvas)) so->start = false;
        setActive(pauseButton, true);
        if (control) control->SuvivalGame();
    }
}

void UiControl::ShowSuvivalOver(bool b) {
    setActiveOf(uiData.TimeGame, b);
    if (!b) return;
    if (auto* so = survivalWindow(canvas)) so->setEnabled(true);
    int score = control ? control->score : 0;
    setText(world(), "survivalScore", "SCORE: " + std::to_string(score));
    setText(world(), "survivalHighScore", "HIGH SCORE: " + std::to_string(gameData->highScore));
    if (soungMana) soungMana->PlayAudio(score > gameData->highScore ? gameData->winClip : gameData->gameoverClup);
}

void UiControl::ShowWin(bool /*b*/) {
    auto& store = world().settings();
    const std::string& unlockKey = control ? control->keyLevelUnlock : std::string(keys::kLevelUnlockDefault);
    if (store.hasKey(unlockKey)) gameData->levelUnlock = store.getInt(unlockKey);
    // After the last level there is no next one to offer.
    if (uiData.Next) uiData.Next->object().setActive(gameData->currenLevel <= keys::kLevelCount);
    if (_levelComplete) {
        _levelComplete->setEnabled(true);
        _levelComplete->openOptions();
    }
}

void UiControl::ShowGameOver(bool b) {
    showGameOverButtons(b);
    if (b && soungMana) soungMana->PlayAudio(gameData->gameoverClup);
}

void UiControl::showGameOverButtons(bool b) {
    auto& store = world().settings();
    const std::string& unlockKey = control ? control->keyLevelUnlock : std::string(keys::kLevelUnlockDefault);
    if (store.hasKey(unlockKey)) gameData->levelUnlock = store.getInt(unlockKey);
    setActiveOf(uiData.Restart, b);
    setActiveOf(uiData.TimeGame, b);
    // The time figure stands over its panel: the loss shows them together, icons and all.
    setActive(timeAndBullets, b);
    setActiveOf(uiData.Menu, b);
    if (!uiData.Save) return;
    eng::SceneObject& save = uiData.Save->object();
    // The continue is offered only with time left and a video ready; an offer
    // from an earlier loss never stays behind.
    const bool offer = b && control && control->timeGame > 0 && ads && ads->isInitialized() && ads->isReady();
    save.setActive(offer);
    if (!offer) return;
    eng::Color tint = backGround ? backGround->color : eng::Color::white();
    if (auto* text = save.getComponentInChildren<eng::UiText>()) text->color = tint;
    std::vector<eng::UiImage*> images;
    save.getComponentsInChildren<eng::UiImage>(images);
    if (images.size() > 1) images[1]->color = tint;
}

void UiControl::WinGame() {
    ShowGamePlay(false);
    ShowWin(false);
    if (soungMana) soungMana->PlayAudio(gameData->winClip);
}

void UiControl::GameOver() {
    ShowGamePlay(false);
    if (control && control->suvival) {
        ShowSuvivalOver(true);
        return;
    }
    if (auto* over = componentOn<eng::SoundSource>(world(), "gameover")) {
        over->setPlayPosition(0.3f);
        over->play();
    }
    destroyNamed(world(), "Engine(Clone)");
    if (auto* toggle = pauseToggle()) {
        toggle->dontPlaySound = true;
        toggle->pauza();
    }
    if (title)
        if (auto* text = title->getComponent<eng::UiText>()) text->text = "FAILED";
    setActive(playAndAds[0], false);
    setActive(playAndAds[1], true);
    // Every loss brings back the retry button (a restart fade or a retry hid it) and offers the
    // continue when it can. The loss has sounded already through "gameover": no second clip.
    showGameOverButtons(true);
    world().time().timeScale = 1;
    canPlay = false;
}

void UiControl::RestartSave() {
    // The direct path resumes from the "FAILED" screen after a finished video;
    // a later lost shot in the same level takes the restart fade like any other.
    if (!fromAds || canPlay) {
        if (auto* fade = object().getComponent<resetPosition>()) fade->setEnabled(true);
        return;
    }
    // Play shows again as after the restart fade, then the shots, the pause screen and the clock.
    Reset();
    if (auto* bullets = componentOn<eng::UiText>(world(), "bullets")) {
        if (numOfBullets() <= 0) numOfBullets() += 1;
        bullets->text = std::to_string(numOfBullets());
    }
    if (auto* toggle = pauseToggle()) toggle->pauza();
    if (control) startRoutine(control->UpdateTime());
}

void UiControl::Reset() {
    loadBullets = false;
    ShowGameOver(false);
    flow.cancel();
    ShowGamePlay(true);
    setActive(uiData.Shoot, true);
    setActiveOf(uiData.TimeGame, true);
    setActiveOf(uiData.Menu, true);
    setActiveOf(uiData.Save, false);
    if (control) {
        control->object().setActive(true);
        if (control->point && control->point->currenClock) control->point->currenClock->object().setActive(true);
    }
}

void UiControl::restartVariables() {
    fromAds = false;
    loadBullets = true;
}

void UiControl::refreshLevelData() {
    for (eng::SceneObject* o : world().findAllWithTag("level"))
        if (auto* button = o->getComponent<LevelUi>()) button->refresh();
    auto& store = world().settings();
    long long total = 0;
    int stars = 0;
    for (int n = 1; n <= keys::kLevelCount; ++n) {
        total += store.getInt(keys::levelHighScore(n), 0);
        stars += store.getInt(keys::levelStars(n), 0);
    }
    int totalInt = total > 2147483647LL ? 2147483647 : int(total);
    store.setInt(keys::totalScore, totalInt);
    setText(world(), "totalScore", "TOTAL SCORE: " + std::to_string(totalInt));
    if (gameService) gameService->reportScore(totalScoreLeaderboard, totalInt, [](bool) {});
    store.setInt(keys::allStarsSum, stars);
    setText(world(), "totalStars", std::to_string(stars));
}

void UiControl::LoadGamePlay() {
    ShowLevel(false);
    ShowGamePlay(true);
    if (!control || control->LoadScene()) return;
    // A level whose layout cannot be loaded is not played: say so and go back.
    std::string message = "Level " + std::to_string(gameData->currenLevel) + " could not be loaded.";
    world().log().warn(control->layoutError);
    if (world().platform().toast) world().platform().toast(message);
    switchScreen(Screen::LevelSelect);
}

void UiControl::closePauseScreen() {
    // The slide components take the screen out; play runs at normal speed meanwhile.
    if (auto* toggle = pauseToggle()) toggle->p = false;
    world().time().timeScale = 1;
}

void UiControl::onFocusLost() {
    bool playing = control && control->object().activeInHierarchy();
    class pause* toggle = pauseToggle();
    if (!playing || !toggle || toggle->p || !canPlay || flow.t()) return;
    if (auto* fade = object().getComponent<resetPosition>(); fade && fade->enabled()) return;
    if (pauseButton->activeInHierarchy()) toggle->pauza();
}

void UiControl::ResetButton() {
    if (control) control->stopAllRoutines();
    restartVariables();
    playClick();
    destroyNamed(world(), "Engine(Clone)");
    if (_levelComplete) _levelComplete->start = false;
    ShowGameOver(false);
    ShowSuvivalOver(false);
    if (control && control->suvival) {
        ShowHome(false);
        ShowSuvival(true);
    } else {
        ShowGamePlay(true);
        if (control) control->RestartScene();
    }
}

void UiControl::NextButton() {
    restartVariables();
    playClick();
    refreshLevelData();
    destroyObstacles(world(), world().root());
    if (_levelComplete) _levelComplete->start = false;
    ShowWin(false);
    ShowGamePlay(true);
    if (control) control->LoadScene();
}

void UiControl::MenuButton() {
    class pause* toggle = pauseToggle();
    if (control && control->suvival) {
        flow.request(Screen::Home);
        control->suvival = false;
        if (auto* so = survivalWindow(canvas)) so->start = false;
        if (toggle) toggle->p = false;
        world().time().timeScale = 1;
        playClick();
    } else {
        clearLevelHazards();
        if (control) {
            control->RemoveBubbleScaller();
            control->RemoveInvisibleBubbles();
        }
        flow.request(Screen::LevelSelect);
        if (toggle) toggle->p = false;
        world().time().timeScale = 1;
        if (_levelComplete) _levelComplete->start = false;
    }
    if (eng::SceneObject* point = world().find("Point")) point->setActive(false);
}

void UiControl::clearLevelHazards() { destroyObstacles(world(), world().root()); }

void UiControl::LoadLevelMenu() {
    if (control && control->suvival) {
        control->suvival = false;
        if (auto* so = survivalWindow(canvas)) so->start = false;
        destroyObstacles(world(), world().root());
        playClick();
        flow.request(Screen::Home);
    } else {
        destroyObstacles(world(), world().root());
        playClick();
        if (_levelComplete) _levelComplete->start = false;
        flow.request(Screen::LevelSelect);
    }
}

void UiControl::SurvivalButton() {
    playClick();
    flow.request(Screen::Survival);
}

void UiControl::LoaHome() {
    playClick();
    flow.request(Screen::Home);
}

void UiControl::levelWinReset() {
    if (control) control->levelWinReset();
}

int& UiControl::numOfBullets() { return control->state.numOfBullets; }

class pause* UiControl::pauseToggle() const {
    return pauseButton ? pauseButton->getComponent<class pause>() : nullptr;
}

void UiControl::showTime(const std::string& text) {
    if (uiData.TimeGame) uiData.TimeGame->text = text;
}

void UiControl::showShotsLeft(int shots) {
    if (auto* bullets = componentOn<eng::UiText>(world(), "bullets")) bullets->text = std::to_string(shots);
}

void UiControl::showScore(int score) {
    if (auto* shown = componentOn<eng::UiText>(world(), "survivalCurrentScore"))
        shown->text = "SCORE: " + std::to_string(score);
}

bool UiControl::pauseInProgress() const {
    // The slide on the pause button stays enabled until the pause screen has left.
    auto* slide = pauseButton ? pauseButton->getComponent<stopGame>() : nullptr;
    return slide && slide->enabled();
}

void ScreenFlow::startLevel(int n) {
    // As if chosen on the level-select page: the home screen folds away, shots are refilled. A
    // start straight from another level (the command line's tools do it) first clears what that
    // level left, as its menu button would.
    ui_.clearLevelHazards();
    ui_.ShowHome(false);
    ui_.restartVariables();
    ui_.gameData->currenLevel = n;
    request(Screen::Campaign);
}

void UiControl::playClick() {
    if (auto* click = componentOn<eng::SoundSource>(world(), "buttonClick")) click->play();
}
