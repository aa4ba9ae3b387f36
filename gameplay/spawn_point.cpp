// The survival spawn picker: nine clocks on a grid of 24 places; a clock left
// moves at once to a place no other clock holds.
#include "gameplay/spawn_point.h"

#include <utility>

#include "engine/core/world.h"

namespace clockhop {

void SpawnPoint::SetPoint() {
    float step = world().camera().orthographicSize / deltaPoint;
    Points.clear();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j) Points.push_back({step * (float(i) - 1.5f), step * (float(j) - 2.5f), 0});
    RandomBeginPoint();
}

void SpawnPoint::RandomBeginPoint() {
    auto& rnd = world().random();
    int n = int(Points.size());
    for (int i = 0; i < active && i < n; ++i) {
        int k = rnd.range(i, n);
        std::swap(Points[std::size_t(i)], Points[std::size_t(k)]);
    }
}

eng::Vec3 SpawnPoint::GetRandomPoint(int index) {
    int n = int(Points.size());
    if (index < 0 || index >= n) return {};
    if (active >= n) return Points[std::size_t(index)];  // no free place to move to
    int k = world().random().range(active, n);
    std::swap(Points[std::size_t(k)], Points[std::size_t(index)]);
    return Points[std::size_t(index)];
}

}  // namespace clockhop
