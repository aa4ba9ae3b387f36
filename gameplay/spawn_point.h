#pragma once
// The survival spawn picker: a grid of 24 places around the middle of the
// field; the first `active` entries are the places of the clocks in play.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace clockhop {

class SpawnPoint : public eng::Component {
public:
    static constexpr int Counts = 24;
    float deltaPoint = 5;
    int active = 9;
    float deltaCenter = 0.1f;
    std::vector<eng::Vec3> Points;

    void SetPoint();
    void RandomBeginPoint();
    eng::Vec3 GetRandomPoint(int index);
    bool wantsFrames() const override { return false; }
};

}  // namespace clockhop
