/*
 * Works out points from the stored star counts in 64 bits, as ten times two ints can pass the int
 * range, and narrows 64-bit values by saturating, not wrapping.
 */
#include "progress/upgrade_points.h"

#include <algorithm>
#include <limits>

#include "engine/core/settings.h"
#include "progress/keys.h"

namespace clockhop {

namespace upgrade_points {

std::int64_t earned(eng::SettingsStore& store) {
    return kPerStar *
           (std::int64_t(store.getInt(keys::allStarsSum, 0)) + std::int64_t(store.getInt(keys::grantedStars, 0)));
}

int clampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace upgrade_points

}  // namespace clockhop
