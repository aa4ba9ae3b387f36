#pragma once
// The back key quits only when pressed twice within a second; each press says so.
#include <string>

#include "engine/core/scene.h"

// A component of something the back key closes (a screen drawn over the home
// screen). A press it takes closes that and does not count towards quitting.
class BackKeyTaker {
public:
    virtual ~BackKeyTaker() = default;
    // Closes what is open and returns true; false when nothing of it is open.
    virtual bool takeBack() = 0;

protected:
    BackKeyTaker() = default;
    BackKeyTaker(const BackKeyTaker&) = default;
    BackKeyTaker& operator=(const BackKeyTaker&) = default;
};

// Each press goes first to the active components of the scene that take the
// back key, in hierarchy order; only a press none of them takes counts.
class exitOnDoubleTap : public eng::Component {
public:
    std::string toastString;
    unsigned int exitCount = 0;

    void onFrame(float dt) override;
    void disableDoubleClick() { exitCount = 0; }
    void showToastOnUiThread(const std::string& text);

private:
    bool takenOnScreen();
};

// Opens the game's page in the app store.
class moreGames : public eng::Component {
public:
    std::string packageId;  // from the service settings
    void more();
    bool wantsFrames() const override { return false; }
};
