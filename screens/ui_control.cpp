#include "screens/ui_control.h"

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/ui_image.h"
#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "gameplay/run_tape.h"
#include "progress/game_data.h"
#include "progress/kept_runs.h"
#include "progress/keys.h"
#include "progress/settings_overlay.h"
#include "progress/sound_manager.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

namespace {

void enter(screens::ScreenPart* part, bool on) {
    if (!part) return;
    if (on)
        part->enter();
    else
        part->leave();
}

void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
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

}  // namespace

UiControl::UiControl() = default;
UiControl::~UiControl() = default;

void UiControl::onStart() {
    auto& store = world().settings();
    world().time().targetFrameRate = 300;
    // A level asked for before this first frame (from the command line) keeps its number.
    const bool levelAsked = flow.t() && flow.menu() == Screen::Campaign;
    if (!levelAsked) gameData->currentLevel = gameData->levelUnlock;
    const std::string& unlockKey = control ? control->keyLevelUnlock : std::string(keys::kLevelUnlockDefault);
    const std::string& bestKey = control ? control->keyHighScore : std::string(keys::kHighScoreDefault);
    if (store.hasKey(unlockKey)) gameData->levelUnlock = store.getInt(unlockKey);
    if (store.hasKey(bestKey)) gameData->highScore = store.getInt(bestKey);
    if (transitionImage) transImage_ = transitionImage->getComponent<eng::UiImage>();

    refreshLevelData();
    if (levelAsked) ShowHome(false);
    pauseKeyTurn_.ui = this;
    world().addSystem(&pauseKeyTurn_);
}

void UiControl::onDestroy() { world().removeSystem(&pauseKeyTurn_); }

void UiControl::pauseKey() {
    const bool pressed = world().input().pausePressed();
    // The player's pause key leaves a kept run playing back; the run's own presses play on.
    if (pressed && tape && tape->watching()) {
        tape->stopWatching();
        return;
    }
    if (!(pressed || (tape && tape->pauseKeyNow())) || !parts.pause || !parts.hud) return;
    if (parts.pause->paused()) {
        // Paused: the key plays on, as the pause screen's play button does (not on "FAILED").
        if (canPlay && parts.pause->showsPlayOn()) parts.pause->toggle();
        return;
    }
    // As a tap on the pause button: only while it can be reached (not under a fade or a window).
    parts.hud->pressPauseButton();
}

void UiControl::onFrame(float dt) {
    if (!flow.t()) return;
    timer += dt;
    setActive(transitionImage, true);
    if (!(timer > 0.02f)) return;
    timer = 0;  // at most one tick a frame
    alpha += plus ? 0.3f : -0.07f;
    if (transImage_) transImage_->color = {0, 0, 0, alpha};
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
            ShowHome(false);
            ShowSurvivalOver(false);
            ShowGamePlay(false);
            enter(parts.pause, false);
            ShowLevel(true);
            enter(parts.optionsWindow, false);
            break;
        case Screen::Home:
            if (parts.hud) {
                parts.hud->showSurvivalStrip(false);
                parts.hud->showPauseButton(false);
            }
            ShowLevel(false);
            ShowSurvival(false);
            ShowSurvivalOver(false);
            ShowHome(true);
            if (parts.SurvivalOverWindow) parts.SurvivalOverWindow->stop();
            enter(parts.optionsWindow, true);
            break;
        case Screen::Campaign:
            ShowLevel(false);
            LoadGamePlay();
            break;
        case Screen::Survival:
            if (parts.hud) parts.hud->showSurvivalStrip(true);
            ShowHome(false);
            ShowSurvival(true);
            break;
        case Screen::None:
            break;
    }
}

void UiControl::ShowHome(bool b) {
    enter(parts.modeMenu, b);
    enter(parts.home, b);
    enter(parts.info, b);
    enter(parts.options, b);
    if (b && control) control->object().setActive(false);
}

void UiControl::ShowLevel(bool b) { enter(parts.levelSelect, b); }

void UiControl::ShowGamePlay(bool b) {
    if (parts.hud) parts.hud->showCampaign(b);
    canPlay = true;
    if (parts.pause) parts.pause->showPauseLook();
    if (control) control->object().setActive(b);
    // The shots are refilled only while their figure shows.
    if (loadBullets && control && parts.hud && parts.hud->shotsShown()) {
        numOfBullets() = world().settings().getInt(keys::nb, 0) + 1;
        parts.hud->setShots(numOfBullets());
    }
}

void UiControl::ShowSurvival(bool b) {
    if (parts.hud) parts.hud->showSurvival(b);
    if (control) control->object().setActive(b);
    if (b) {
        if (parts.SurvivalOverWindow) parts.SurvivalOverWindow->stop();
        if (parts.hud) parts.hud->showPauseButton(true);
        if (control) control->SurvivalGame();
    }
}

void UiControl::ShowSurvivalOver(bool b) {
    if (parts.hud) parts.hud->showTime(b);
    if (!b) return;
    int score = control ? control->score : 0;
    if (parts.SurvivalOverWindow) parts.SurvivalOverWindow->open(score, gameData->highScore);
    if (soundManager) soundManager->PlayAudio(score > gameData->highScore ? gameData->winClip : gameData->gameoverClip);
}

void UiControl::ShowWin() {
    auto& store = world().settings();
    const std::string& unlockKey = control ? control->keyLevelUnlock : std::string(keys::kLevelUnlockDefault);
    if (store.hasKey(unlockKey)) gameData->levelUnlock = store.getInt(unlockKey);
    // After the last level there is no next one to offer.
    if (parts.results) parts.results->open(gameData->currentLevel <= keys::kLevelCount);
}

void UiControl::ShowGameOver(bool b) {
    showGameOverButtons(b);
    if (b && soundManager) soundManager->PlayAudio(gameData->gameoverClip);
}

void UiControl::showGameOverButtons(bool b) {
    auto& store = world().settings();
    const std::string& unlockKey = control ? control->keyLevelUnlock : std::string(keys::kLevelUnlockDefault);
    if (store.hasKey(unlockKey)) gameData->levelUnlock = store.getInt(unlockKey);
    // The time figure stands over its panel: the loss shows them together, icons and all.
    if (parts.hud) parts.hud->showLossPanel(b);
    // The continue is offered only with time left and a video ready; an offer
    // from an earlier loss never stays behind.
    const bool offer = b && control && control->timeGame > 0 && ads && ads->isInitialized() && ads->isReady();
    const eng::Color tint = background ? background->color : eng::Color::white();
    if (parts.pause) parts.pause->showLossButtons(b, offer, tint);
}

void UiControl::WinGame() {
    ShowGamePlay(false);
    // A kept run playing back ends where it began, with no window of its own.
    if (tape && tape->watching()) return;
    ShowWin();
    if (soundManager) soundManager->PlayAudio(gameData->winClip);
}

void UiControl::GameOver() {
    ShowGamePlay(false);
    if (tape && tape->watching()) return;
    if (control && control->survival) {
        ShowSurvivalOver(true);
        return;
    }
    if (eng::SoundSource* over = screens::kit::componentOf<eng::SoundSource>(world().find("gameover"))) {
        over->setPlayPosition(0.3f);
        over->play();
    }
    destroyNamed(world(), "Engine(Clone)");
    if (parts.pause) {
        parts.pause->toggle(true);
        // The clock ran out, or the last shot flew past every clock.
        parts.pause->showLossLook(control && control->timeGame <= 0 ? "TIME'S UP" : "MISSED");
    }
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
        if (parts.restartFade) parts.restartFade->run();
        return;
    }
    // Play shows again as after the restart fade, then the shots, the pause screen and the clock.
    Reset();
    if (control && parts.hud && parts.hud->shotsShown()) {
        if (numOfBullets() <= 0) numOfBullets() += 1;
        parts.hud->setShots(numOfBullets());
    }
    if (parts.pause) parts.pause->toggle();
    if (control) startRoutine(control->UpdateTime());
}

void UiControl::continueAfterVideo() {
    fromAds = true;
    RestartSave();
}

void UiControl::Reset() {
    loadBullets = false;
    ShowGameOver(false);
    flow.cancel();
    ShowGamePlay(true);
    if (parts.hud) {
        parts.hud->showTapArea(true);
        parts.hud->showTime(true);
    }
    if (parts.pause) parts.pause->showLossButtons(false, false, eng::Color::white());
    if (parts.hud) parts.hud->showLossPanel(true);
    if (control) {
        control->object().setActive(true);
        if (control->point && control->point->currentClock) control->point->currentClock->object().setActive(true);
    }
}

void UiControl::restartVariables() {
    fromAds = false;
    loadBullets = true;
}

void UiControl::refreshLevelData() {
    if (parts.levelSelect) parts.levelSelect->refresh();
    auto& store = world().settings();
    long long total = 0;
    int stars = 0;
    for (int n = 1; n <= keys::kLevelCount; ++n) {
        total += store.getInt(keys::levelHighScore(n), 0);
        stars += store.getInt(keys::levelStars(n), 0);
    }
    int totalInt = total > 2147483647LL ? 2147483647 : int(total);
    store.setInt(keys::totalScore, totalInt);
    if (gameService) gameService->reportScore(totalScoreLeaderboard, totalInt, [](bool) {});
    store.setInt(keys::allStarsSum, stars);
    // The home screen's totals read what was just stored.
    if (parts.home) parts.home->refresh();
}

void UiControl::LoadGamePlay() {
    ShowLevel(false);
    ShowGamePlay(true);
    if (!control || control->LoadScene()) return;
    // A level whose layout cannot be loaded is not played: say so and go back.
    std::string message = "Level " + std::to_string(gameData->currentLevel) + " could not be loaded.";
    world().log().warn(control->layoutError);
    if (world().platform().toast) world().platform().toast(message);
    switchScreen(Screen::LevelSelect);
}

void UiControl::closePauseScreen() {
    // The slide components take the screen out; play runs at normal speed meanwhile.
    if (parts.pause) parts.pause->release();
    world().time().timeScale = 1;
}

void UiControl::onFocusLost() {
    bool playing = control && control->object().activeInHierarchy();
    if (!playing || !parts.pause || parts.pause->paused() || !canPlay || flow.t()) return;
    if (parts.restartFade && parts.restartFade->running()) return;
    if (!parts.hud || !parts.hud->pauseButtonShown()) return;
    // As the pause key pauses, where it can: a recorded run's replay gives its pauses by the key.
    parts.hud->pressPauseButton();
    if (parts.pause->paused()) return;
    // The button cannot be reached yet (the pause screen is still sliding away): the game pauses
    // all the same, in a way no replay's key repeats.
    if (tape) tape->cannotRecord("the game paused when its window lost focus, where the pause key could not");
    parts.pause->toggle();
}

void UiControl::ResetButton() {
    if (tape) tape->left();
    if (control) control->stopAllRoutines();
    restartVariables();
    playClick();
    destroyNamed(world(), "Engine(Clone)");
    if (parts.results) parts.results->stop();
    ShowGameOver(false);
    ShowSurvivalOver(false);
    if (control && control->survival) {
        ShowHome(false);
        ShowSurvival(true);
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
    if (parts.results) parts.results->stop();
    ShowWin();
    ShowGamePlay(true);
    if (control) control->LoadScene();
}

void UiControl::MenuButton() {
    if (tape) tape->left();
    if (control && control->survival) {
        flow.request(Screen::Home);
        control->survival = false;
        if (parts.SurvivalOverWindow) parts.SurvivalOverWindow->stop();
        if (parts.pause) parts.pause->release();
        world().time().timeScale = 1;
        playClick();
    } else {
        clearLevelHazards();
        if (control) {
            control->RemoveBubbleScaler();
            control->RemoveInvisibleBubbles();
        }
        flow.request(Screen::LevelSelect);
        if (parts.pause) parts.pause->release();
        world().time().timeScale = 1;
        if (parts.results) parts.results->stop();
    }
    if (eng::SceneObject* point = world().find("Point")) point->setActive(false);
}

void UiControl::clearLevelHazards() { destroyObstacles(world(), world().root()); }

void UiControl::LoadLevelMenu() {
    if (tape) tape->left();
    if (control && control->survival) {
        control->survival = false;
        if (parts.SurvivalOverWindow) parts.SurvivalOverWindow->stop();
        destroyObstacles(world(), world().root());
        playClick();
        flow.request(Screen::Home);
    } else {
        destroyObstacles(world(), world().root());
        playClick();
        if (parts.results) parts.results->stop();
        flow.request(Screen::LevelSelect);
    }
}

void UiControl::SurvivalButton() {
    playClick();
    // The survival game is asked for: it is recorded from here.
    if (tape) tape->asked(replay::Board::endless());
    flow.request(Screen::Survival);
}

void UiControl::LoadHome() {
    if (tape) tape->left();
    playClick();
    flow.request(Screen::Home);
}

void UiControl::levelWinReset() {
    if (control) control->levelWinReset();
}

int& UiControl::numOfBullets() { return control->state.numOfBullets; }

void UiControl::showTime(const std::string& text) {
    if (parts.hud) parts.hud->setTime(text);
}

void UiControl::showShotsLeft(int shots) {
    if (parts.hud) parts.hud->setShots(shots);
}

void UiControl::showScore(int score) {
    if (parts.hud) parts.hud->setScore(score);
}

bool UiControl::pauseInProgress() const { return parts.pause && parts.pause->sliding(); }

void ScreenFlow::startLevel(int n) {
    // As if chosen on the level-select page: the home screen folds away, shots are refilled. A
    // start straight from another level (the command line's tools do it) first clears what that
    // level left, as its menu button would.
    ui_.clearLevelHazards();
    ui_.ShowHome(false);
    ui_.restartVariables();
    ui_.gameData->currentLevel = n;
    // The level is asked for: it is recorded from here (or plays a kept run back).
    if (ui_.tape) ui_.tape->asked(replay::Board::campaign(n));
    request(Screen::Campaign);
}

bool UiControl::hasKeptRun(bool survival, int level) {
    if (!survival && (level < 1 || level > keys::kLevelCount)) return false;
    return progress::keptRun(world().settings(), survival ? replay::Board::endless() : replay::Board::campaign(level))
        .has_value();
}

bool UiControl::watchKept(bool survival, int level) {
    if (!survival && (level < 1 || level > keys::kLevelCount)) return false;
    const replay::Board board = survival ? replay::Board::endless() : replay::Board::campaign(level);
    auto kept = progress::keptRun(world().settings(), board);
    if (!kept) return false;
    // Survival's best is watched from the records on the home screen, a level's from level select.
    return watchRun(kept->replay, survival ? Screen::Home : Screen::LevelSelect);
}

bool UiControl::watchRun(const replay::Replay& run, Screen back) {
    if (!tape || !control || tape->watching() || watchStore_ || flow.t()) return false;
    const bool survival = run.board.survival;
    std::string why;
    if (!tape->watch(run, &why)) {
        world().log().warn(why);
        if (world().platform().toast) world().platform().toast("This replay cannot be played.");
        return false;
    }
    // Play reads the run's own upgrades and writes nothing that lasts; it reports to no service.
    beforeWatch_ = {&world().settings(),
                    gameData->currentLevel,
                    gameData->levelUnlock,
                    gameData->highScore,
                    control->gameService,
                    gameService,
                    back};
    watchStore_ = std::make_unique<progress::SettingsOverlay>(world().settings());
    const replay::Upgrades& u = run.upgrades;
    watchStore_->setInt(keys::nb, u.shots);
    watchStore_->setInt(keys::time, u.time);
    watchStore_->setInt(keys::shotSpeed, u.shotSpeed);
    watchStore_->setInt(keys::bubbleScale, u.bubbleSize);
    watchStore_->setInt(keys::arrowSpeed, u.handSpeed);
    world().setSettings(watchStore_.get());
    control->gameService = nullptr;
    gameService = nullptr;
    setActive(replayMark, true);
    if (survival) {
        ShowHome(false);
        SurvivalButton();
    } else {
        flow.startLevel(run.board.level);
    }
    return true;
}

void UiControl::replayEnded() {
    if (!watchStore_) return;
    // Play stops at once: nothing more of the run happens while the screen fades back.
    if (control) {
        control->stopAllRoutines();
        control->object().setActive(false);
        if (control->point) control->point->object().setActive(false);
        control->RemoveBubbleScaler();
        control->RemoveInvisibleBubbles();
        control->survival = false;
    }
    destroyNamed(world(), "Engine(Clone)");
    clearLevelHazards();
    world().setSettings(beforeWatch_.store);
    watchStore_.reset();
    gameData->currentLevel = beforeWatch_.currentLevel;
    gameData->levelUnlock = beforeWatch_.levelUnlock;
    gameData->highScore = beforeWatch_.highScore;
    if (control) control->gameService = beforeWatch_.playService;
    gameService = beforeWatch_.service;
    setActive(replayMark, false);
    if (parts.pause) parts.pause->release();
    if (parts.SurvivalOverWindow) parts.SurvivalOverWindow->stop();
    if (parts.results) parts.results->stop();
    world().time().timeScale = 1;
    flow.request(beforeWatch_.from);
}

bool UiControl::takeBack() {
    if (!tape || !tape->watching()) return false;
    tape->stopWatching();
    return true;
}

void UiControl::playClick() { screens::kit::play(screens::kit::clickSound(world())); }

}  // namespace clockhop
