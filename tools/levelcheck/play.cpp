#include "tools/levelcheck/play.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "engine/physics/physics.h"
#include "engine/store/sqlite_settings.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "platform/headless/headless_host.h"
#include "progress/keys.h"
#include "scene/game.h"
#include "scene/level_bot.h"
#include "screens/ui_control.h"

namespace levelcheck {

namespace {

// Extra seconds given to every run, so that the time used is measured in
// full whatever the level's current limit; the limit is applied afterwards.
constexpr int kMeasureSeconds = 600;

}  // namespace

RunResult playLevel(int level, unsigned seed, Player player, const PlayOptions& options) {
    RunResult r;
    r.level = level;
    r.seed = seed;
    r.player = player;
    Game game;
    eng::HeadlessOptions ho;
    ho.dt = options.dt;
    eng::HeadlessHost host(game.world, ho);
    auto store = eng::SqliteSettings::openInMemory();
    store->setInt(keys::time, kMeasureSeconds);
    GameSetup setup{options.resourceDir, "", seed, true, std::move(store)};
    std::string error;
    if (!game.build(std::move(setup), &error)) {
        r.error = error;
        return r;
    }
    LevelControl* control = game.scene.play.control;
    // As a level button does: the level, and the fade to play.
    game.config.gameData.levelUnlock = std::max(game.config.gameData.levelUnlock, level);
    game.scene.ui->flow.startLevel(level);
    for (int i = 0; i < 600 && !control->object().activeSelf(); ++i) host.step();
    if (!control->object().activeSelf() || control->Level != level) {
        r.error = control->layoutError.empty() ? "the level did not start" : control->layoutError;
        return r;
    }
    const double start = game.world.time().time;
    eng::Random rng(seed * 2654435761u + unsigned(level));
    double readyAt = start + (player == Player::Person ? options.reaction : 0);
    double tapAt = -1;  // a late tap on its way
    ClockControl* sitting = game.scene.play.point->currenClock;
    const int& shots = control->state.numOfBullets;
    int shotsBefore = shots;

    auto tap = [&] {
        eng::Vec2 c{float(game.world.camera().pixelWidth) / 2, float(game.world.camera().pixelHeight) / 2};
        game.world.input().pointerDown(c);
        host.step();
        game.world.input().pointerUp(c);
    };
    while (control->object().activeSelf() && game.world.time().time - start < options.giveUpAfter) {
        double now = game.world.time().time;
        ClockControl* on = game.scene.play.point->currenClock;
        if (on != sitting) {  // landed: a person takes a moment to look
            sitting = on;
            readyAt = now + (player == Player::Person ? options.reaction : 0);
            tapAt = -1;
        }
        bool fire = false;
        if (tapAt >= 0) {
            if (now >= tapAt) {
                fire = perfectWouldFire(game);  // too late: let it go and wait for the next chance
                tapAt = -1;
            }
        } else if (now >= readyAt && perfectWouldFire(game)) {
            if (player == Player::Person && rng.unit() < options.lateChance)
                tapAt = now + options.lateBy * (0.5f + 0.5f * rng.unit());
            else
                fire = true;
        }
        if (fire) tap();
        host.step();
        if (shots < shotsBefore) {
            r.shotsLost += shotsBefore - shots;
            shotsBefore = shots;
        }
    }
    r.seconds = game.world.time().time - start;
    r.won = !control->object().activeSelf() && game.config.gameData.currenLevel == level + 1;
    if (!r.won) {
        for (std::size_t i = 0; i < std::size_t(control->CountClockConst) && i < control->object().childCount(); ++i) {
            eng::SceneObject* c = control->object().child(i);
            auto* cc = c->getComponent<ClockControl>();
            if (c->activeSelf() && cc && !cc->clockData.isActive) r.unreached.push_back(int(i));
        }
    }
    return r;
}

std::vector<RunResult> playAll(const std::vector<Job>& jobs, const PlayOptions& options, int parallel) {
    // Every run is a game of its own; the threads only share the next job's index.
    std::vector<RunResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            PlayOptions mine = options;
            if (jobs[i].giveUpAfter > 0) mine.giveUpAfter = jobs[i].giveUpAfter;
            results[i] = playLevel(jobs[i].level, jobs[i].seed, jobs[i].player, mine);
        }
    };
    std::vector<std::thread> threads;
    int n = std::max(1, std::min(parallel, int(jobs.size())));
    for (int t = 1; t < n; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    return results;
}

}  // namespace levelcheck
