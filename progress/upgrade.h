#pragma once
// The upgrade window's behaviour: the shop where stars buy more shots, more
// time, a faster shot, bigger clocks and a calmer hand.
#include "engine/core/scene.h"

class Upgrade : public eng::Component {
public:
    bool wantsFrames() const override { return false; }
};
