#include "gameplay/level_control.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/render/sprite_view.h"
#include "engine/resources/text_assets.h"
#include "engine/store/save_moments.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/hazards.h"
#include "gameplay/layout.h"
#include "gameplay/point.h"
#include "gameplay/run_tape.h"
#include "gameplay/spawn_point.h"
#include "progress/game_data.h"
#include "services/game_service.h"

namespace clockhop {

void LevelControl::onCreate() {
    _transform = &object();
    // The survival spawn picker lives on the same scene object.
    spawnPoint = object().getComponent<SpawnPoint>();
}

hazards::HazardSetUp LevelControl::hazardSetUp() { return {world(), *_transform}; }

// Level 1 sits at index 0. A level outside the table gets 0 seconds plus the bought extra time.
int LevelControl::timeLimit(int level) const {
    int idx = level - 1;
    int limit = idx >= 0 && idx < int(gameData->timeLevel.size()) ? gameData->timeLevel[std::size_t(idx)] : 0;
    return limit + world().settings().getInt(keys::time, 0);
}

bool LevelControl::LoadScene() {
    if (gameData->currentLevel < 1 || gameData->currentLevel > keys::kLevelCount) {
        layoutError = "there is no level " + std::to_string(gameData->currentLevel);
        return false;
    }
    survival = false;
    Level = gameData->currentLevel;
    // The next level from the level-complete window comes into play without being asked for.
    const bool unasked = !tape || !tape->asking();
    if (tape && unasked) tape->startsUnasked(replay::Board::campaign(Level));
    return startBoard(unasked, true);
}

void LevelControl::RestartScene() {
    // The level starts again as a fresh board of it starts: its layout and its clock modifiers
    // put on anew, its obstacles put back as they were placed (a propeller's turn, a beam's
    // phase), nothing of the run before carried over, so that the run is recorded as a fresh game
    // plays it.
    if (tape) tape->startsUnasked(replay::Board::campaign(Level));
    hazardSetUp().removeForRestart(Level);
    const bool kept = putObstaclesBack();
    if (!kept) removeObstacles();
    startBoard(true, !kept);
}

bool LevelControl::startBoard(bool unasked, bool placeObstacles) {
    // Whatever the level played before left on the clocks goes before they restart, and the shot
    // point waits where it waits in a fresh game, not where the last shot left it.
    hazards::clearClockModifiers(*_transform);
    restPoint();
    if (!GetData()) {
        if (tape) tape->left();
        return false;
    }
    if (tape) tape->boardStarts();
    Reset();
    state.level = Level;
    int idx = Level - 1;
    if (idx >= 0 && idx < int(timeInLevels.size())) {
        if (int(gameData->timeLevel.size()) < int(timeInLevels.size())) gameData->timeLevel.resize(timeInLevels.size());
        gameData->timeLevel[std::size_t(idx)] = timeInLevels[std::size_t(idx)];
    }
    timeGame = float(timeLimit(Level));
    SetTime();
    // A board asked for comes into play at the fade's darkest tick, in a frame's hooks, once that
    // frame's time has passed. One started otherwise (a button, inside a frame or between frames)
    // is put where such a board stands: its first second counts from that frame's start.
    const auto& time = world().time();
    const bool inFrameHooks = !unasked;
    startRoutine(UpdateTime(unasked && world().inFrame() ? 1.0 - double(time.deltaTime) : 1.0));
    if (!placeObstacles) {
        // The obstacles stand as they were placed: only the clock modifiers go on again.
        for (const hazards::Step& step : hazards::rowFor(Level)) {
            if (step.kind == hazards::Step::Kind::InvisibleBubbles)
                InvisibleBubbles();
            else if (step.kind == hazards::Step::Kind::BubbleScaler)
                BubbleScaler();
            else if (step.kind == hazards::Step::Kind::Level56)
                Level56();
        }
        return true;
    }
    const std::vector<eng::SceneObject*> before = unasked ? obstacles() : std::vector<eng::SceneObject*>{};
    hazardSetUp().addHazards(Level);
    if (!inFrameHooks) catchUpNewObstacles(before);
    placed_.clear();
    for (eng::SceneObject* o : obstacles())
        if (std::find(before.begin(), before.end(), o) == before.end())
            placed_.push_back({o, o->position(), o->rotation(), o->localScale()});
    return true;
}

bool LevelControl::putObstaclesBack() {
    std::vector<eng::SceneObject*> now = obstacles();
    std::vector<eng::SceneObject*> kept;
    for (const PlacedObstacle& p : placed_)
        if (eng::SceneObject* o = p.object.get()) kept.push_back(o);
    std::vector<eng::SceneObject*> sortedNow = now, sortedKept = kept;
    std::sort(sortedNow.begin(), sortedNow.end());
    std::sort(sortedKept.begin(), sortedKept.end());
    if (sortedNow != sortedKept) return false;  // not the ones this level placed: placed anew
    // Started already, they take the physics steps and frame hooks of the frame they are put back
    // in, as a fresh board's do the frame after it is placed; a frame whose time stands still
    // runs the hooks with no time, and a beam's fade counts frames: it is put a step back.
    const bool stillFrame = world().inFrame() && world().time().deltaTime == 0;
    for (const PlacedObstacle& p : placed_) {
        eng::SceneObject* o = p.object.get();
        o->setPosition(p.position);
        o->setRotation(p.rotation);
        o->setLocalScale(p.scale);
        std::vector<Laser*> beams;
        o->getComponentsInChildren<Laser>(beams);
        for (Laser* b : beams) {
            // As the gate is built: the beam off, unseen, its on phase about to begin.
            b->timer = 0;
            b->t = true;
            b->alpha = stillFrame ? -Laser::kFadeStep : 0;
            if (b->laserSprite) {
                b->laserSprite->setActive(false);
                if (auto* sprite = b->laserSprite->getComponent<eng::SpriteView>()) sprite->color = {1, 1, 1, 0};
            }
        }
    }
    return true;
}

void LevelControl::restPoint() {
    if (!point) return;
    if (!pointRest_)
        pointRest_ = point->object().position();
    else
        point->object().setPosition(*pointRest_);
}

std::vector<eng::SceneObject*> LevelControl::obstacles() {
    std::vector<eng::SceneObject*> found;
    std::vector<eng::SceneObject*> open{&world().root()};
    while (!open.empty()) {
        eng::SceneObject* o = open.back();
        open.pop_back();
        for (auto& ch : o->children()) {
            if (ch->name().find("obstacle") != std::string::npos)
                found.push_back(ch.get());
            else
                open.push_back(ch.get());
        }
    }
    return found;
}

void LevelControl::catchUpNewObstacles(const std::vector<eng::SceneObject*>& before) {
    // Obstacles placed before a frame's physics steps start only after them (a board asked for
    // places them after the steps, and they start before the next frame's): the propellers take
    // the turns of the steps they miss now, as a board asked for would have them by its next
    // frame's end. A frame whose time stands still (play resumed from the pause screen inside it)
    // takes no step, but its frame hooks run: a beam, whose fade counts frames, is put a step back.
    const auto& time = world().time();
    const bool stillFrame = world().inFrame() && time.deltaTime == 0;
    double left = time.fixedAccumulator + (world().inFrame() ? double(time.deltaTime) : double(time.unscaledDeltaTime));
    int steps = 0;
    while (left + 1e-9 >= time.fixedDeltaTime && steps < 10) {
        left -= time.fixedDeltaTime;
        ++steps;
    }
    for (eng::SceneObject* o : obstacles()) {
        if (std::find(before.begin(), before.end(), o) != before.end()) continue;
        std::vector<PropellerRotation*> propellers;
        o->getComponentsInChildren<PropellerRotation>(propellers);
        for (PropellerRotation* p : propellers)
            for (int i = 0; i < steps; ++i) p->onPhysicsStep(time.fixedDeltaTime);
        if (!stillFrame) continue;
        std::vector<Laser*> beams;
        o->getComponentsInChildren<Laser>(beams);
        for (Laser* b : beams) b->alpha -= Laser::kFadeStep;
    }
}

void LevelControl::removeObstacles() {
    // Every obstacle, active or not, as leaving the level removes them.
    for (eng::SceneObject* o : obstacles()) world().destroy(o);
}

void LevelControl::Reset() {
    if (CountClock <= 0 || _transform->childCount() == 0) return;
    int k = world().random().range(0, CountClock);
    eng::SceneObject* start = _transform->child(std::size_t(k));
    currentClock = start ? start->getComponent<ClockControl>() : nullptr;
    if (point) point->currentClock = currentClock;
    if (currentClock) currentClock->StartClock();
    if (point) point->object().setActive(false);
}

eng::Routine LevelControl::UpdateTime(double firstWait) {
    co_await eng::waitSeconds(firstWait);
    timeGame -= 1;
    if (timeGame > 0) {
        SetTime();
        startRoutine(UpdateTime());
        co_return;
    }
    // Time is up, unless the pause screen is in or still sliding away.
    if (uiControl && uiControl->pauseInProgress()) co_return;
    if (point) point->object().setActive(false);
    if (uiControl) uiControl->showTime("0");
    stopAllRoutines();
    if (tape) tape->ended(false, survival ? score : 0);
    if (uiControl) uiControl->GameOver();
    if (survival) SetHighScore();
    object().setActive(false);
}

void LevelControl::SetTime() {
    if (uiControl) uiControl->showTime(std::to_string(int(timeGame)));
}

void LevelControl::CheckWinGame() {
    if (CountClock > 1) return;
    gameData->currentLevel += 1;
    if (gameData->currentLevel > gameData->levelUnlock) {
        gameData->levelUnlock = gameData->currentLevel;
        world().settings().setInt(keyLevelUnlock, gameData->levelUnlock);
    }
    eng::momentWorthKeeping(world().settings());
    state.timeLeft = timeGame;
    // The score the level-complete window counts up to.
    if (tape) tape->ended(true, int(state.timeLeft * 200.0f));
    LoadWinGame();
    stopAllRoutines();
}

void LevelControl::LoadWinGame() {
    if (uiControl) uiControl->WinGame();
    object().setActive(false);
}

void LevelControl::LoadGameOver() {
    if (survival) state.numOfBullets = 0;
    state.numOfBullets -= 1;
    if (uiControl) uiControl->showShotsLeft(state.numOfBullets);
    if (state.numOfBullets < 1 || timeGame <= 0) {
        if (tape) tape->ended(false, survival ? score : 0);
        if (uiControl) uiControl->GameOver();
        if (survival) SetHighScore();
        object().setActive(false);
        return;
    }
    if (eng::SceneObject* trail = world().find("Engine(Clone)")) {
        trail->setParent(nullptr, true);
        world().destroy(trail);
    }
    if (uiControl) uiControl->RestartSave();
}

void LevelControl::SetHighScore() {
    if (!survival || score <= gameData->highScore) return;
    gameData->highScore = score;
    world().settings().setInt(keyHighScore, score);
}

void LevelControl::levelWinReset() { gameData->currentLevel -= 1; }

void LevelControl::InputControl() {
    // While a kept run plays back, only its own taps reach play.
    if (tape && tape->watching() && !tape->replayTapping()) return;
    if (tape) tape->tap();
    if (!point || point->object().activeSelf()) return;  // a shot is in flight
    auto& store = world().settings();
    store.setInt(keys::totalBullets, keys::addSaturating(store.getInt(keys::totalBullets, 0), 1));
    point->object().setActive(true);
    point->SetPoint();
    if (survival && currentClock && spawnPoint) {
        eng::SceneObject& left = currentClock->object();
        left.setActive(true);
        left.setPosition(spawnPoint->GetRandomPoint(left.siblingIndex()));
        currentClock->randomSurvival(spawnPoint->deltaCenter, nullptr);
    }
}

// ---- survival ----

void LevelControl::SurvivalGame() {
    int active = spawnPoint ? spawnPoint->active : 9;
    if (tape && !tape->asking())
        tape->startsUnrecorded(
            "a survival game played again starts from the places the last one left its clocks on, which a replay "
            "does not hold");
    // The grid is built afresh for a game asked for from the menu, as a fresh game builds it (so
    // that its replay starts from the same places); a game played again from the survival-over
    // window starts where the previous game left its clocks.
    if (spawnPoint && (spawnPoint->Points.empty() || (tape && tape->asking()))) spawnPoint->SetPoint();
    // Survival clocks neither fade nor pulse, whatever level was played before.
    hazards::clearClockModifiers(*_transform);
    int c = int(_transform->childCount());
    if (c < active) instantiateObject(active - c);
    for (std::size_t i = 0; i < _transform->childCount(); ++i) {
        eng::SceneObject* ch = _transform->child(i);
        if (int(i) < active) {
            ch->setActive(true);
            if (spawnPoint && i < spawnPoint->Points.size()) ch->setPosition(spawnPoint->Points[i]);
            if (auto* cc = ch->getComponent<ClockControl>())
                cc->randomSurvival(spawnPoint ? spawnPoint->deltaCenter : 0.1f, nullptr);
        } else {
            ch->setActive(false);
        }
    }
    CountClock = active;
    if (tape) tape->boardStarts();
    Reset();
    score = 0;
    survival = true;
    AddScore(0);
    // The time text shows the best score during survival.
    if (uiControl && gameData) uiControl->showTime(std::to_string(gameData->highScore));
}

void LevelControl::AddScore(int addScore) {
    score += addScore;
    if (uiControl) uiControl->showScore(score);
    if (!gameService) return;
    if (score >= 100) {
        eng::World* w = &world();
        std::string flag = survivalAchievementFlag;
        gameService->reportProgress(survivalAchievement, 100.0, [w, flag](bool) { w->settings().setInt(flag, 1); });
    }
    gameService->reportScore(survivalLeaderboard, score, [](bool) {});
}

// ---- layouts ----

bool LevelControl::GetData() {
    layoutError.clear();
    auto* assets = world().service<eng::TextAssets>();
    std::string name = std::to_string(Level);
    std::optional<std::string> text = assets ? assets->load(name) : std::nullopt;
    if (!text) {
        layoutError = "level " + name + ": no layout was found";
        world().log().warn(layoutError);
        return false;
    }
    // The whole layout is checked before any clock moves.
    auto clocks = parseLayout(Level, *text, &layoutError);
    if (!clocks) {
        world().log().warn(layoutError);
        return false;
    }
    int n = int(clocks->size());
    CountClock = CountClockConst = n;
    int c = int(_transform->childCount());
    if (c < n) {
        instantiateObject(n - c);
    } else if (n < c) {
        deactivateClocksFrom(n);
    }
    float bonus = float(world().settings().getInt(keys::bubbleScale, 0)) / 400.0f;
    for (int i = 0; i < n; ++i) {
        const DataObject& d = (*clocks)[i];
        eng::SceneObject* child = _transform->child(i);
        child->setActive(true);
        child->setPosition(d.position);
        // The size upgrade grows both axes; the depth scale of a campaign clock is 0.
        child->setLocalScale({bonus + d.scale.x, bonus + d.scale.y, 0});
        if (auto* cc = child->getComponent<ClockControl>()) cc->Restart();
    }
    return true;
}

void LevelControl::instantiateObject(int countObject) {
    for (int i = 0; i < countObject; ++i) {
        eng::SceneObject* o = world().instantiate(clock, _transform->position(), _transform->rotation());
        if (!o) return;
        o->setParent(_transform, true);
    }
}

void LevelControl::deactivateClocksFrom(int startChild) {
    for (std::size_t i = std::size_t(std::max(0, startChild)); i < _transform->childCount(); ++i) {
        eng::SceneObject* ch = _transform->child(i);
        if (ch->activeSelf()) ch->setActive(false);
    }
}

bool LevelControl::createData() {
    std::vector<ClockControl*> found;
    _transform->getComponentsInChildren<ClockControl>(found);
    std::vector<LevelData> records;
    for (std::size_t i = 0; i < found.size() && i < _transform->childCount(); ++i)
        records.emplace_back(*_transform->child(i));
    std::string text = layoutToText(records);

    std::filesystem::path dir = std::filesystem::path(dataFolder) / "Resources";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path target = dir / (std::to_string(Level) + ".json");
    std::filesystem::path tmp = target;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            world().log().warn("could not write " + tmp.string());
            return false;
        }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        world().log().warn("could not replace " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// ---- clock modifiers ----

void LevelControl::InvisibleBubbles() { hazardSetUp().fadeWaitingClocks(); }

void LevelControl::BubbleScaler() { hazardSetUp().pulseWaitingClocks(); }

void LevelControl::Level56() { hazardSetUp().fadeThirdPulseOthers(); }

void LevelControl::RemoveInvisibleBubbles() { hazardSetUp().removeFading(); }

void LevelControl::RemoveBubbleScaler() { hazardSetUp().removePulsing(); }

}  // namespace clockhop
