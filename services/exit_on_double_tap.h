#pragma once
// The back key quits only when pressed twice within a second; each press says so.
#include <string>

#include "engine/core/scene.h"

namespace clockhop {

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
class ExitOnDoubleTap : public eng::Component {
public:
    std::string toastString;
    unsigned int exitCount = 0;

    void onFrame(float dt) override;
    void disableDoubleClick() { exitCount = 0; }
    void showToastOnUiThread(const std::string& text);

private:
    bool takenOnScreen();
};

// The product page of packageId: the store app's own link on a phone, the store's web page
// elsewhere (a desktop has no store app to take the other).
std::string storeUrl(const std::string& packageId, bool phoneStore);

// Opens the game's page in the app store. When it cannot (no package set, no way to open links,
// or the system refuses), a short message says so instead.
class StoreLink : public eng::Component {
public:
    std::string packageId;    // the service settings' "storePackage"
    bool phoneStore = false;  // true where the phone's store app takes the link; set with packageId
    // Bound to the store button: the click, then the page.
    void more();
    bool wantsFrames() const override { return false; }
};

}  // namespace clockhop
