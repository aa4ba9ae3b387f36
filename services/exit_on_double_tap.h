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

// Opens the game's page in the app store.
class moreGames : public eng::Component {
public:
    std::string packageId;  // from the service settings
    void more();
    bool wantsFrames() const override { return false; }
};
