#pragma once
// The points the upgrades are bought with: every star, earned or granted, is worth 10.
#include <cstdint>

namespace eng {
class SettingsStore;
}

namespace clockhop {

namespace upgrade_points {

inline constexpr int kPerStar = 10;

// Points earned so far, earned and granted stars together; what was spent is not taken off.
std::int64_t earned(eng::SettingsStore& store);

// The nearest int.
int clampToInt(std::int64_t v);

}  // namespace upgrade_points

}  // namespace clockhop
