// The author window: who made the game, the font's licence, the version.
#include "screens/author/author_build.h"

#include <string>

#include "engine/core/world.h"
#include "screens/author/author_window.h"
#include "screens/kit/windows.h"

#ifndef CLOCKHOP_VERSION
#define CLOCKHOP_VERSION "unknown"
#endif

namespace clockhop {

namespace screens::author {

using eng::Vec2;
using namespace screens::kit;

void build(eng::World& w, eng::SceneObject* canvas, eng::UiButton* opener) {
    // The behaviour stays on an object of its own: the backdrop it switches off when closed.
    eng::SceneObject* holder = fill(w, canvas, "authorMenu");
    auto* menu = holder->addComponent<AuthorWindow>();
    const Vec2 size{1400, 720};
    Window win = makeWindow(w, holder, "author", size);
    win.backdrop->setActive(false);
    menu->window = win.panel;
    menu->options = win.backdrop;

    words(w, win.panel, "authorTitle", kTop, {0, -70}, {900, 80}, "ABOUT CLOCKHOP", 54, kWarm,
          eng::UiAlign::MiddleCenter, "bold");
    closeButton(w, win.panel, "authorClose", [menu] { menu->closeMenu(); });
    image(node(w, win.panel, "studioMark", kCentre, {-440, -60}, {300, 300}), "studio_mark");
    const float x = 190, width = 880;
    const auto left = eng::UiAlign::MiddleLeft;
    words(w, win.panel, "authorStudio", kCentre, {x, 130}, {width, 60}, "Made by the Clockhop team", 42, kInk, left,
          "bold");
    paragraph(w, win.panel, "authorMade", kCentre, {x, 35}, {width, 90},
              "The art, the sound and music, and all 150 levels were made for this game by the team.", 30, kInk, left);
    paragraph(w, win.panel, "authorFont", kCentre, {x, -95}, {width, 130},
              "Text is set in Comfortaa by Johan Aakerlund, under the SIL Open Font License 1.1 "
              "(Debian's fonts-comfortaa package).",
              30, kInk, left);
    words(w, win.panel, "authorVersion", kCentre, {x, -220}, {width, 50}, std::string("Version ") + CLOCKHOP_VERSION,
          32, kMuted, left);

    if (opener) opener->onClick.push_back([menu] { menu->openMenu(); });
}

}  // namespace screens::author

}  // namespace clockhop
