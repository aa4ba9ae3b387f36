/*
 * Compares the stored star sum and hit count with fixed thresholds and reports each one reached,
 * with a callback that raises its flag in the settings. The flags are not read here, so a later
 * call reports the same milestones again.
 */
#include "progress/achievements.h"

#include "engine/core/world.h"
#include "progress/keys.h"

namespace clockhop {

namespace {

// Indexed by the number given to done(), so the order must match the four tests in
// CheckAchievements.
constexpr const char* kFlags[] = {keys::ach1, keys::ach2, keys::ach3, keys::ach4};

}  // namespace

const services::GameService::Done& AchievementChecks::done(std::size_t which) {
    if (!done_[which]) {
        done_[which] = [this, alive = std::weak_ptr<int>(alive_), flag = kFlags[which]](bool /*ok*/) {
            if (alive.expired()) return;
            world().settings().setInt(flag, 1);
        };
    }
    return done_[which];
}

void AchievementChecks::CheckAchievements() {
    if (!gameService) return;
    eng::SettingsStore& store = world().settings();
    // Four tests apart from each other, each reading the store afresh.
    if (store.getInt(keys::allStarsSum) >= 50) gameService->reportProgress(stars50Id, 100.0, done(0));
    if (store.getInt(keys::allStarsSum) >= 450) gameService->reportProgress(stars450Id, 100.0, done(1));
    if (store.getInt(keys::hits) >= 100) gameService->reportProgress(hits100Id, 100.0, done(2));
    if (store.getInt(keys::hits) >= 9000) gameService->reportProgress(hits9000Id, 100.0, done(3));
}

}  // namespace clockhop
