/*
 * Turns releases of the back key into closing a screen or quitting, and opens the store page.
 * onFrame first offers a release to the scene's BackKeyTaker components. One that nobody takes
 * shows a toast and raises exitCount, which a timer sets back to 0; reaching 2 quits. StoreLink
 * works apart from this, showing a toast when no page could be opened.
 */
#include "services/exit_on_double_tap.h"

#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"

namespace clockhop {

bool ExitOnDoubleTap::takenOnScreen() {
    std::vector<BackKeyTaker*> takers;
    world().root().getComponentsInChildren<BackKeyTaker>(takers);
    for (BackKeyTaker* t : takers) {
        // BackKeyTaker is not a Component itself, hence the cross cast. A disabled component is
        // passed over, so a hidden screen cannot swallow the press.
        auto* c = dynamic_cast<eng::Component*>(t);
        if (c && !c->isActiveAndEnabled()) continue;
        if (t->takeBack()) return true;
    }
    return false;
}

void ExitOnDoubleTap::onFrame(float /*dt*/) {
    if (world().input().keyReleased(eng::Key::Back) && !takenOnScreen()) {
        showToastOnUiThread("press back button again to exit");
        exitCount += 1;
        // The second runs from the first press and is not restarted by a later one.
        if (!isPending("disableDoubleClick")) schedule("disableDoubleClick", 1.0, [this] { disableDoubleClick(); });
    }
    if (exitCount == 2) {
        cancel("disableDoubleClick");
        if (world().platform().quit) world().platform().quit();
    }
}

void ExitOnDoubleTap::showToastOnUiThread(const std::string& text) {
    toastString = text;
    // On the desktop the toast is drawn by the game itself.
    if (world().platform().toast) world().platform().toast(toastString);
}

std::string storeUrl(const std::string& packageId, bool phoneStore) {
    return (phoneStore ? "market://details?id=" : "https://play.google.com/store/apps/details?id=") + packageId;
}

void StoreLink::more() {
    if (eng::SceneObject* click = world().find("buttonClick"))
        if (auto* src = click->getComponent<eng::SoundSource>()) src->play();
    eng::Platform& platform = world().platform();
    bool opened = false;
    if (packageId.empty()) {
        world().log().warn("the store link has no package id to open");
    } else {
        const std::string url = storeUrl(packageId, phoneStore);
        // openUrl may be unset on a platform, which counts as not opened.
        opened = platform.openUrl && platform.openUrl(url);
        if (!opened) world().log().warn("could not open the store page " + url);
    }
    if (!opened && platform.toast) platform.toast("The store page could not be opened.");
}

}  // namespace clockhop
