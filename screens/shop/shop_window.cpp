/*
 * Opens and closes the shop by setting state that the inherited SteppedWindow works from; nothing
 * here moves the window directly.
 */
#include "screens/shop/shop_window.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

void ShopWindow::openShop() {
    exec = true;
    click();
    start = true;
    // The base was given this field's address in the constructor, so it sees the reset.
    alpha = 0;
}

void ShopWindow::closeShop() {
    world().log().info("radi");
    click();
    start = false;
}

}  // namespace clockhop
