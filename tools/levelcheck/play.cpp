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

// The clock a shot fired now meets first, and how far off its centre the
// path passes (as a share of the radius); nullptr when it meets none.
eng::SceneObject* firstClock(Game& game, float* offCentre, float* distance) {
    LevelControl* control = game.scene.play.control;
    Pont* point = game.scene.play.point;
    ClockControl* from = point->currenClock;
    if (!from || !from->hand()) return nullptr;
    eng::Vec2 o = from->object().position().xy(), dir = from->hand()->up();
    eng::SceneObject* best = nullptr;
    float bestAlong = 1e9f;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        eng::Vec2 oc = child->position().xy() - o;
        float along = oc.x * dir.x + oc.y * dir.y;
        float r = 10.0f * std::fabs(child->lossyScale().x);
        float miss = std::sqrt(std::max(0.0f, oc.x * oc.x + oc.y * oc.y - along * along));
        if (along > 0 && miss < r && along < bestAlong) {
            bestAlong = along;
            best = child.get();
            *offCentre = r > 0 ? miss / r : 1;
            *distance = along - r;
        }
    }
    return best;
}

// Whether the clock the shot would meet is still solid and large enough when
// the shot gets there: a fading clock may be passing through, a pulsing one shrinking.
bool stillThereOnArrival(Game& game) {
    float off = 1, distance = 0;
    eng::SceneObject* target = firstClock(game, &off, &distance);
    if (!target) return false;
    // The point takes its speed when it is fired: 9 units a second and the upgrade.
    float speed = 9.0f + float(game.world.settings().getInt(keys::bullSpeed, 0));
    float flight = std::max(0.0f, distance) / speed + 0.1f;
    // Step the modifier on through the flight, as its frame hook will.
    int steps = int(std::ceil(flight / bubbleDisappear::kStepTime)) + 1;
    if (auto* fade = target->getComponent<bubbleDisappear>()) {
        if (auto* trigger = target->getComponent<eng::CircleTrigger>(); trigger && !trigger->enabled()) return false;
        float alpha = fade->alpha, least = alpha;
        bool up = fade->up;
        // From a little before the shot is due until it is there, the clock must stay hittable.
        int from = std::max(0, steps - 8);
        least = 1;
        for (int i = 0; i<steps; ++i, least = i> from ? std::min(least, alpha) : least) {
            if (up) {
                alpha += fade->speed;
                if (alpha >= 1) up = false;
            } else {
                alpha -= fade->speed;
                if (alpha <= 0) up = true;
            }
        }
        if (std::min(least, alpha) < bubbleDisappear::kHittable + 0.08f) return false;
    }
    if (auto* pulse = target->getComponent<bubbleScaleUpDown>(); pulse && pulse->started()) {
        float scaler = pulse->scaler, least = scaler;
        bool up = pulse->up;
        for (int i = 0; i < steps; ++i) {
            if (up) {
                scaler += pulse->speed;
                if (scaler >= pulse->startX) up = false;
            } else {
                scaler -= pulse->speed;
                if (scaler <= pulse->startX * 0.5f) up = true;
            }
            least = std::min(least, scaler);
        }
        if (off > 0.8f * least / std::max(pulse->scaler, 1e-4f)) return false;
    }
    return true;
}

// The cheap look along the hand first: the bot's full question (which walks
// the scene for obstacles) only when the hand points at a clock at all.
bool worthFiring(Game& game) {
    if (game.scene.play.point->object().activeSelf()) return false;
    return stillThereOnArrival(game) && aimNow(game) == Aim::Clock;
}

}  // namespace

bool perfectWouldFire(Game& game) { return worthFiring(game); }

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
                fire = worthFiring(game);  // too late: let it go and wait for the next chance
                tapAt = -1;
            }
        } else if (now >= readyAt && worthFiring(game)) {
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
