/*
 * Opens and closes the author window by setting flags; the inherited stepping does the zoom.
 */
#include "screens/author/author_window.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/widget_steps.h"

namespace clockhop {

using namespace screens::kit;

void AuthorWindow::openMenu() {
    setActive(options, true);
    exec = true;
    click();
    start = true;
}

void AuthorWindow::closeMenu() {
    click();
    // The exec flag stays set, since the closing steps need it.
    start = false;
}

}  // namespace clockhop
