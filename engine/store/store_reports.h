#pragma once
// What the settings store tells while the game runs: a change that could not
// be saved (once for each stretch of failures) and saving that works again.
// The game shows it to the player; the store knows nothing of how.
#include <string>

namespace eng {

class StoreReports {
public:
    // A sentence a player can read.
    virtual void storeSays(const std::string& message) = 0;

protected:
    StoreReports() = default;
    StoreReports(const StoreReports&) = default;
    StoreReports& operator=(const StoreReports&) = default;
    ~StoreReports() = default;
};

}  // namespace eng
