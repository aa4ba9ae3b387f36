#include "services/exit_on_double_tap.h"

#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"

bool exitOnDoubleTap::takenOnScreen() {
    std::vector<BackKeyTaker*> takers;
    world().root().getComponentsInChildren<BackKeyTaker>(takers);
    for (BackKeyTaker* t : takers) {
        auto* c = dynamic_cast<eng::Component*>(t);
        if (c && !c->isActiveAndEnabled()) continue;
        if (t->takeBack()) return true;
    }
    return false;
}

void exitOnDoubleTap::onFrame(float /*dt*/) {
    if (world().input().keyReleased(eng::Key::Back) && !takenOnScreen()) {
        showToastOnUiThread("press back button again to exit");
        exitCount += 1;
        if (!isPending("disableDoubleClick")) schedule("disableDoubleClick", 1.0, [this] { disableDoubleClick(); });
    }
    if (exitCount == 2) {
        cancel("disableDoubleClick");
        if (world().platform().quit) world().platform().quit();
    }
}

void exitOnDoubleTap::showToastOnUiThread(const std::string& text) {
    toastString = text;
    // On the desktop the toast is drawn by the game itself.
    if (world().platform().toast) world().platform().toast(toastString);
}

void moreGames::more() {
    if (eng::SceneObject* click = world().find("buttonClick"))
        if (auto* src = click->getComponent<eng::SoundSource>()) src->play();
    std::string url = "market://details?id=" + packageId;
    auto& open = world().platform().openUrl;
    bool opened = open && open(url);
    if (!opened && world().platform().toast) world().platform().toast("The store page could not be opened.");
}
