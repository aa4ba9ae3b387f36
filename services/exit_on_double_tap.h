#pragma once
// The back key quits only when pressed twice within a second; each press says so.
#include <string>

#include "engine/core/scene.h"

class exitOnDoubleTap : public eng::Component {
public:
    std::string toastString;
    unsigned int exitCount = 0;

    void onFrame(float dt) override;
    void disableDoubleClick() { exitCount = 0; }
    void showToastOnUiThread(const std::string& text);
};

// The product page of packageId: the store app's own link on a phone, the store's web page
// elsewhere (a desktop has no store app to take the other).
std::string storeUrl(const std::string& packageId, bool phoneStore);

// Opens the game's page in the app store. When it cannot (no package set, no way to open links,
// or the system refuses), a short message says so instead.
class moreGames : public eng::Component {
public:
    std::string packageId;    // the service settings' "storePackage"
    bool phoneStore = false;  // true where the phone's store app takes the link; set with packageId
    // Bound to the store button: the click, then the page.
    void more();
    bool wantsFrames() const override { return false; }
};
