// Survival: nine clocks on a grid of places, endless until the first lost shot.
#include <utility>

#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/hazards.h"
#include "gameplay/level_control.h"
#include "gameplay/spawn_point.h"
#include "progress/game_data.h"
#include "services/game_service.h"

void SpawmPoint::SetPoint() {
    float step = world().camera().orthographicSize / deltaPoint;
    Points.clear();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j) Points.push_back({step * (float(i) - 1.5f), step * (float(j) - 2.5f), 0});
    RandomBeginPoint();
}

void SpawmPoint::RandomBeginPoint() {
    auto& rnd = world().random();
    int n = int(Points.size());
    for (int i = 0; i < active && i < n; ++i) {
        int k = rnd.range(i, n);
        std::swap(Points[std::size_t(i)], Points[std::size_t(k)]);
    }
}

eng::Vec3 SpawmPoint::GetRandomPoint(int index) {
    int n = int(Points.size());
    if (index < 0 || index >= n) return {};
    if (active >= n) return Points[std::size_t(index)];  // no free place to move to
    int k = world().random().range(active, n);
    std::swap(Points[std::size_t(k)], Points[std::size_t(index)]);
    return Points[std::size_t(index)];
}

void LevelControl::SuvivalGame() {
    int active = spawmPoint ? spawmPoint->active : 9;
    // The grid is built by the first survival game and kept for later ones,
    // which start where the previous game left its clocks.
    if (spawmPoint && spawmPoint->Points.empty()) spawmPoint->SetPoint();
    // Survival clocks neither fade nor pulse, whatever level was played before.
    hazards::clearClockModifiers(*_transform);
    int c = int(_transform->childCount());
    if (c < active) InstantiteObject(active - c);
    for (std::size_t i = 0; i < _transform->childCount(); ++i) {
        eng::SceneObject* ch = _transform->child(i);
        if (int(i) < active) {
            ch->setActive(true);
            if (spawmPoint && i < spawmPoint->Points.size()) ch->setPosition(spawmPoint->Points[i]);
            if (auto* cc = ch->getComponent<ClockControl>())
                cc->RandomSuvival(spawmPoint ? spawmPoint->deltaCenter : 0.1f, nullptr);
        } else {
            ch->setActive(false);
        }
    }
    CountClock = active;
    Reset();
    score = 0;
    suvival = true;
    AddScore(0);
    // The time text shows the best score during survival.
    if (uiControl && gameData) uiControl->showTime(std::to_string(gameData->highScore));
}

void LevelControl::AddScore(int addScore) {
    score += addScore;
    if (eng::SceneObject* shown = world().find("survivalCurrentScore"))
        if (auto* text = shown->getComponent<eng::UiText>()) text->text = "SCORE: " + std::to_string(score);
    if (!gameService) return;
    if (score >= 100) {
        eng::World* w = &world();
        std::string flag = survivalAchievementFlag;
        gameService->reportProgress(survivalAchievement, 100.0, [w, flag](bool) { w->settings().setInt(flag, 1); });
    }
    gameService->reportScore(survivalLeaderboard, score, [](bool) {});
}
