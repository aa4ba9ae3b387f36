#include "tools/levelcheck/play.h"

#include <algorithm>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/store/sqlite_settings.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/hazards.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "platform/headless/headless_host.h"
#include "progress/keys.h"
#include "scene/game.h"
#include "scene/level_bot.h"
#include "screens/ui_control.h"
#include "tools/levelcheck/geometry.h"

using namespace clockhop;

namespace levelcheck {

namespace {

// Extra seconds given to every run, so that the time used is measured in
// full whatever the level's current limit; the limit is applied afterwards.
constexpr int kMeasureSeconds = 600;

// Starts the level on a fresh game as a level button does; false with *error
// when it does not start.
bool startLevel(Game& game, eng::HeadlessHost& host, int level, std::string* error) {
    LevelControl* control = game.scene.play.control;
    game.config.gameData.levelUnlock = std::max(game.config.gameData.levelUnlock, level);
    game.scene.ui->flow.startLevel(level);
    for (int i = 0; i < 600 && !control->object().activeSelf(); ++i) host.step();
    if (!control->object().activeSelf() || control->Level != level) {
        *error = control->layoutError.empty() ? "the level did not start" : control->layoutError;
        return false;
    }
    return true;
}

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
    store->setInt(keys::nb, std::max(0, options.shots - 1));
    GameSetup setup{options.resourceDir, "", seed, true, std::move(store)};
    std::string error;
    if (!game.build(std::move(setup), &error)) {
        r.error = error;
        return r;
    }
    if (!startLevel(game, host, level, &r.error)) return r;
    LevelControl* control = game.scene.play.control;
    const auto hz = hazards::hazardFootprints(level);
    const Rules rules = rulesFor(level);
    const double start = game.world.time().time;
    const float pointRadius = 0.5f * game.scene.play.point->object().lossyScale().x;
    eng::Random rng(seed * 2654435761u + unsigned(level));
    // A standard normal draw as the sum of twelve uniform draws less six (within 6 of 0): the
    // game's own draws and additions only, so every platform draws the same person.
    auto normal = [](eng::Random& draws) {
        float sum = 0;
        for (int i = 0; i < 12; ++i) sum += draws.unit();
        return sum - 6.0f;
    };
    const bool person = player == Player::Person;
    auto reaction = [&] {
        return person ? std::clamp(options.reactionMean + options.reactionSpread * normal(rng), options.reactionLeast,
                                   options.reactionMost)
                      : 0.0f;
    };
    double readyAt = start + reaction();
    double tapAt = -1;  // the person's planned tap
    ClockControl* sitting = game.scene.play.point->currentClock;
    const int& shots = control->state.numOfBullets;
    int shotsBefore = shots;

    auto tap = [&] {
        eng::Vec2 c{float(game.world.camera().pixelWidth) / 2, float(game.world.camera().pixelHeight) / 2};
        game.world.input().pointerDown(c);
        host.step();
        game.world.input().pointerUp(c);
    };
    // The person's plan: while the hand crosses the middle of the clock it
    // comes to next, the first moment the way looks clear a little either side
    // of it; -1 while there is none yet.
    auto plan = [&]() -> double {
        float centre = 0;
        eng::SceneObject* target = nextInLine(game, &centre);
        if (!target || !sitting) return -1;
        eng::Vec2 from = sitting->object().position().xy(), to = target->position().xy();
        float distance = (to - from).length();
        float reach = 10.0f * std::fabs(target->lossyScale().x) + pointRadius;
        float speed = std::fabs(sitting->_speed);
        if (distance <= reach || speed <= 0) return -1;
        // Seconds the hand takes over the middle half of the clock's width.
        float half = 0.5f * std::asin(std::min(1.0f, reach / distance)) * eng::kRadToDeg / speed;
        float earliest = std::max(0.0f, centre - half);
        if (earliest > options.planAhead) return -1;
        for (float lead = earliest; lead <= centre + half; lead += options.dt) {
            if (!::perfectWouldFire(game, lead)) continue;
            if (!pathPasses(game, from, to, std::max(0.0f, lead - options.hazardMargin)) ||
                !pathPasses(game, from, to, lead + options.hazardMargin))
                continue;
            float miss = std::clamp(options.timingSpread * normal(rng), -options.timingMost, options.timingMost);
            return game.world.time().time + std::max(0.0f, lead + miss);
        }
        return -1;
    };
    // A hop that got past anything at all was timed: a still hazard lets nothing by.
    auto countHop = [&](ClockControl* on) {
        if (!on || !sitting || on == sitting) return;
        ++r.shots;
        if (levelcheck::pathKind(sitting->object().position().xy(), on->object().position().xy(), hz, rules) !=
            PathKind::Clear)
            ++r.timedShots;
    };
    const float halfFrame = options.dt / 2;
    while (control->object().activeSelf() && game.world.time().time - start < options.giveUpAfter) {
        double now = game.world.time().time;
        ClockControl* on = game.scene.play.point->currentClock;
        if (on != sitting) {  // landed: a person takes a moment to look
            countHop(on);
            sitting = on;
            readyAt = now + reaction();
            tapAt = -1;
        }
        bool waiting = !game.scene.play.point->object().activeSelf();
        bool fire = false;
        if (!person) {
            fire = now >= readyAt && ::perfectWouldFire(game);
        } else if (waiting && tapAt >= 0) {
            if (now + halfFrame >= tapAt) {
                fire = true;  // the planned tap goes off, whatever the hand and the blades do now
                tapAt = -1;
            }
        } else if (waiting && now >= readyAt && sitting) {
            tapAt = plan();
            if (tapAt >= 0 && now + halfFrame >= tapAt) fire = true, tapAt = -1;
        }
        if (fire) tap();
        host.step();
        if (shots < shotsBefore) {
            r.shotsLost += shotsBefore - shots;
            shotsBefore = shots;
        }
    }
    countHop(game.scene.play.point->currentClock);  // the winning hop ends the loop before it is seen
    r.seconds = game.world.time().time - start;
    r.won = !control->object().activeSelf() && game.config.gameData.currentLevel == level + 1;
    if (!r.won) {
        for (std::size_t i = 0; i < std::size_t(control->CountClockConst) && i < control->object().childCount(); ++i) {
            eng::SceneObject* c = control->object().child(i);
            auto* cc = c->getComponent<ClockControl>();
            if (c->activeSelf() && cc && !cc->clockData.isActive) r.unreached.push_back(int(i));
        }
    }
    return r;
}

std::vector<PairWindow> measureWindows(int level, const std::vector<std::pair<int, int>>& pairs,
                                       const PlayOptions& options, std::string* error) {
    std::vector<PairWindow> out;
    if (pairs.empty()) return out;
    Game game;
    eng::HeadlessOptions ho;
    ho.dt = options.dt;
    eng::HeadlessHost host(game.world, ho);
    auto store = eng::SqliteSettings::openInMemory();
    store->setInt(keys::time, kMeasureSeconds);
    GameSetup setup{options.resourceDir, "", 1, true, std::move(store)};
    if (!game.build(std::move(setup), error) || !startLevel(game, host, level, error)) return out;
    // One cycle of the hazards: a beam's on and off, or a propeller's turn
    // from one blade to the next.
    float cycle = 0;
    for (const auto& h : hazards::hazardFootprints(level)) {
        if (h.asset == "obstacle2") cycle = std::max(cycle, 2 * Laser::kPhase);
        if (h.asset == "propeller") cycle = std::max(cycle, 120.0f / std::fabs(hazards::Propeller::kSpeed));
    }
    constexpr int kSamples = 72;
    const eng::SceneObject& container = game.scene.play.control->object();
    const float pointRadius = 0.5f * game.scene.play.point->object().lossyScale().x;
    for (auto [i, j] : pairs) {
        const eng::SceneObject* a = container.child(std::size_t(i));
        const eng::SceneObject* b = container.child(std::size_t(j));
        if (!a || !b) continue;
        eng::Vec2 from = a->position().xy(), to = b->position().xy(), d = to - from;
        float length = d.length();
        // The shot ends where it meets the far bubble.
        float r = 10.0f * std::fabs(b->lossyScale().x) + pointRadius;
        eng::Vec2 end = length > r ? from + d * ((length - r) / length) : from;
        int open = 0;
        for (int k = 0; k < kSamples; ++k)
            if (pathPasses(game, from, end, cycle * float(k) / float(kSamples))) ++open;
        out.push_back({i, j, float(open) / float(kSamples)});
    }
    return out;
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
            results[i].counted = jobs[i].counted;
            results[i].forCurve = jobs[i].forCurve;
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
