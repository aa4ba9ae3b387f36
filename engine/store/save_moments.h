#pragma once
// Moments worth a fresh backup of the saved progress (a won level, a purchase).
// The game tells them through this, whatever store it was given; a store that
// keeps backups decides when the copy is made.
#include "engine/core/settings.h"

namespace eng {

class SaveMoments {
public:
    // Something worth keeping was just saved.
    virtual void momentWorthKeeping() = 0;

protected:
    SaveMoments() = default;
    SaveMoments(const SaveMoments&) = default;
    SaveMoments& operator=(const SaveMoments&) = default;
    ~SaveMoments() = default;
};

// Tells `store` of such a moment when it keeps backups; other stores ignore it.
inline void momentWorthKeeping(SettingsStore& store) {
    if (auto* moments = dynamic_cast<SaveMoments*>(&store)) moments->momentWorthKeeping();
}

}  // namespace eng
