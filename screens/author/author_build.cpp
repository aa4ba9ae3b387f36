// The author window: who made the game, the font's licence, the version.
#include "screens/author/author_build.h"

#include <string>

#include "engine/core/world.h"
#include "screens/author/author_window.h"
#include "screens/kit/windows.h"

#ifndef CLOCKHOP_VERSION
// Used when the build defines no version, so the window then reads "Version unknown".
#define CLOCKHOP_VERSION "unknown"
#endif

namespace clockhop {

namespace screens::author {

using eng::Vec2;
using namespace screens::kit;

// Each element is created at its place in the wide window, then given a second place, and for
// texts a second font setting, through the tall arrangement.
void build(eng::World& w, eng::SceneObject* canvas, eng::UiButton* opener) {
    // The behaviour stays on an object of its own: the backdrop it switches off when closed.
    eng::SceneObject* holder = fill(w, canvas, "authorMenu");
    auto* menu = holder->addComponent<AuthorWindow>();
    const Vec2 size{1700, 900};
    // Upright, one column: the mark over the words.
    Window win = makeWindow(w, holder, "author", size, {1030, 1190});
    TallArrangement& tall = *win.tall;
    // The window starts closed; openMenu switches this same object on again through the options
    // pointer set below.
    win.backdrop->setActive(false);
    menu->window = win.panel;
    menu->options = win.backdrop;

    eng::UiText* title = words(w, win.panel, "authorTitle", kTop, {0, -70}, {900, 80}, "ABOUT CLOCKHOP", 54, kWarm,
                               eng::UiAlign::MiddleCenter, "bold");
    tall.move(&title->object(), at(kTop, {0, -90}, {660, 90}));
    tall.font(title, 58);
    // The handler keeps a plain pointer to the component, so the holder must live as long as the
    // button.
    closeButton(w, win.panel, "authorClose", [menu] { menu->closeMenu(); });
    // Wide, the mark on the left of the words.
    eng::SceneObject* mark = node(w, win.panel, "studioMark", kCentre, {-580, -65}, {320, 320});
    image(mark, "studio_mark");
    tall.move(mark, at(kTop, {0, -330}, {280, 280}));
    // Centred on 200 and 1140 wide, the column runs from -370 to 770: clear of the mark, whose
    // right edge is at -420, and inside the panel's edge at 850.
    const float x = 200, width = 1140;
    const auto left = eng::UiAlign::MiddleLeft;
    const auto centred = eng::UiAlign::MiddleCenter;
    eng::UiText* studio = words(w, win.panel, "authorStudio", kCentre, {x, 160}, {width, 70},
                                "Made by the Clockhop team", 48, kInk, left, "bold");
    tall.move(&studio->object(), at(kTop, {0, -540}, {900, 70}));
    tall.font(studio, 48, false, centred, false);
    eng::UiText* made = paragraph(
        w, win.panel, "authorMade", kCentre, {x, 30}, {width, 120},
        "The art, the sound and music, and all 150 levels were made for this game by the team.", kTallBody, kInk, left);
    tall.move(&made->object(), at(kTop, {0, -690}, {900, 170}));
    tall.font(made, kTallBody, true, centred, false);
    balanceWhenTall(made);
    eng::UiText* font = paragraph(w, win.panel, "authorFont", kCentre, {x, -145}, {width, 170},
                                  "Text is set in Comfortaa by Johan Aakerlund, under the SIL Open Font License 1.1 "
                                  "(Debian's fonts-comfortaa package).",
                                  kTallBody, kInk, left);
    tall.move(&font->object(), at(kTop, {0, -905}, {900, 220}));
    tall.font(font, kTallBody, true, centred, false);
    balanceWhenTall(font);
    // The std::string is needed because two string literals can't be joined with a plus.
    eng::UiText* version = words(w, win.panel, "authorVersion", kCentre, {x, -295}, {width, 60},
                                 std::string("Version ") + CLOCKHOP_VERSION, kTallBody, kMuted, left);
    // Upright, the boxes stack by their centres: the font text ends at -1015, this line spans
    // -1070 to -1130, and the panel ends at -1190. A taller box above means moving those below it.
    tall.move(&version->object(), at(kTop, {0, -1100}, {900, 60}));
    tall.font(version, kTallBody, false, centred, false);

    // Added beside whatever handlers the button already has; with no opener the window is still
    // built, but nothing here opens it.
    if (opener) opener->onClick.push_back([menu] { menu->openMenu(); });
}

}  // namespace screens::author

}  // namespace clockhop
