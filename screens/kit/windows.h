#pragma once
// What the home screen's windows are made of: a backdrop with a panel that fits the screen, words,
// paragraphs and the close button.
#include <functional>
#include <string>

#include "screens/kit/balanced_lines.h"
#include "screens/kit/tall_arrangement.h"
#include "screens/kit/ui_build.h"

namespace clockhop {

namespace screens::kit {

// Words that break into lines on a tall screen: balanced there, no word alone on the last line.
inline void balanceWhenTall(eng::UiText* t) {
    auto* lines = t->object().addComponent<BalancedLines>();
    lines->text = t;
    lines->tallOnly = true;
}

struct Window {
    eng::SceneObject* backdrop = nullptr;
    eng::SceneObject* panel = nullptr;
    TallArrangement* tall = nullptr;  // the panel's arrangement on a tall screen, when it has one
};

// A closed window: a clear backdrop over the whole screen and, centred on it, the panel at scale 0
// inside a holder that shrinks it to fit the screen. Given a tall size, the panel takes that size
// on a tall screen, and the window's elements are given their places there through `tall`.
inline Window makeWindow(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 size,
                         eng::Vec2 tallSize = {}) {
    Window win;
    win.backdrop = fill(w, parent, name + "Backdrop");
    image(win.backdrop, kFlat, eng::Color::clear(), false);
    eng::SceneObject* fit = fill(w, win.backdrop, name + "Fit");
    auto* fits = fit->addComponent<WindowFit>();
    fits->size = size;
    fits->tallSize = tallSize;
    win.panel = node(w, fit, name + "Window", kCentre, {0, 0}, size);
    image(win.panel, "panel");
    win.panel->setLocalScale({0, 0, 0});
    if (tallSize.x > 0) {
        win.tall = win.panel->addComponent<TallArrangement>();
        win.tall->move(win.panel, at(kCentre, {0, 0}, tallSize));
    }
    return win;
}

inline eng::UiText* words(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor,
                          eng::Vec2 pos, eng::Vec2 size, const std::string& s, int fontSize, eng::Color color = kInk,
                          eng::UiAlign align = eng::UiAlign::MiddleCenter, const char* font = "regular") {
    return text(node(w, parent, name, anchor, pos, size), s, fontSize, color, align, font);
}

// Several lines of words, broken at the rectangle's width.
inline eng::UiText* paragraph(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor,
                              eng::Vec2 pos, eng::Vec2 size, const std::string& s, int fontSize,
                              eng::Color color = kInk, eng::UiAlign align = eng::UiAlign::MiddleCenter) {
    eng::UiText* t = words(w, parent, name, anchor, pos, size, s, fontSize, color, align);
    t->horizontalFit = eng::UiHorizontalFit::Wrap;
    return t;
}

inline eng::UiButton* closeButton(eng::World& w, eng::SceneObject* panel, const std::string& name,
                                  std::function<void()> onClick) {
    // A thumb's size on either shape of screen: 48 dp and more, in the panel's corner.
    return iconButton(w, panel, name, kTopRight, {-82, -82}, kTallTouch + 4, "icon_close", std::move(onClick));
}

}  // namespace screens::kit

}  // namespace clockhop
