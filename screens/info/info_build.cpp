// The how-to-play window: the goal and seven cards.
#include "screens/info/info_build.h"

#include <string>

#include "engine/core/world.h"
#include "screens/info/info_window.h"
#include "screens/kit/windows.h"

namespace clockhop {

namespace screens::info {

using eng::Vec2;
using namespace screens::kit;

InfoWindow* addBehaviour(eng::SceneObject* holder) { return holder->addComponent<InfoWindow>(); }

InfoWindow* build(eng::World& w, eng::SceneObject* canvas, eng::SceneObject* holder, eng::UiButton* infoButton) {
    auto* info = holder->getComponent<InfoWindow>();
    const Vec2 size{1680, 900};
    // Upright, the cards stand in a column, each its picture beside its words.
    Window win = makeWindow(w, canvas, "info", size, {1030, 1690});
    TallArrangement& tall = *win.tall;
    // The info window never touches its backdrop's taps: the backdrop takes them while it shows,
    // and it shows only while the window is open.
    win.backdrop->getComponent<eng::UiImage>()->catchesTaps = true;
    win.backdrop->setActive(false);
    info->window = win.panel;
    info->options = win.backdrop;

    eng::UiText* title = words(w, win.panel, "infoTitle", kTop, {0, -65}, {900, 80}, "HOW TO PLAY", 54, kWarm,
                               eng::UiAlign::MiddleCenter, "bold");
    tall.move(&title->object(), at(kTop, {0, -90}, {640, 90}));
    tall.font(title, 60);
    eng::UiText* goal = words(w, win.panel, "infoGoal", kTop, {0, -130}, {1300, 50},
                              "Reach every bubble before the time runs out.", 32);
    tall.move(&goal->object(), at(kTop, {0, -205}, {860, 110}));
    tall.font(goal, kTallBody, true);
    balanceWhenTall(goal);
    closeButton(w, win.panel, "infoClose", [info] { info->closeInfo(); });

    struct Card {
        const char* name;
        const char* picture;
        const char* caption;
    };
    const Card cards[] = {
        {"infoTap", "info_tap", "One tap: the shot flies along the hand"},
        {"infoBar", "info_bar", "Bars stop the shot: aim past them"},
        {"infoPropeller", "info_propeller", "Propellers turn: fire through a gap"},
        {"infoLaser", "info_laser", "Lasers blink: fire while they are off"},
        {"infoFade", "info_fade", "Fading bubbles can't be hit while faint"},
        {"infoPulse", "info_pulse", "Pulsing bubbles shrink and grow again"},
        {"infoStars", "info_stars", "Every star gives 10 points for upgrades"},
    };
    int i = 0;
    for (const Card& c : cards) {
        const bool first = i < 4;
        const float x = first ? -600 + float(i) * 400 : -400 + float(i - 4) * 400;
        eng::SceneObject* card = node(w, win.panel, c.name, kTop, {x, first ? -320.0f : -630.0f}, {380, 300});
        image(card, "panel_dark");
        tall.move(card, at(kTop, {0, -390 - float(i) * 194}, {960, 180}));
        eng::SceneObject* picture = node(w, card, std::string(c.name) + "Picture", kTop, {0, -100}, {272, 170});
        image(picture, c.picture);
        tall.move(picture, at({0, 0.5f}, {145, 0}, {240, 150}));
        eng::UiText* caption =
            paragraph(w, card, std::string(c.name) + "Text", kBottom, {0, 58}, {350, 90}, c.caption, 28);
        tall.move(&caption->object(), at({0, 0.5f}, {615, 0}, {640, 160}));
        tall.font(caption, kTallBody, true, eng::UiAlign::MiddleLeft, false);
        balanceWhenTall(caption);
        ++i;
    }

    if (infoButton) infoButton->onClick.push_back([info] { info->openInfo(); });
    return info;
}

}  // namespace screens::info

}  // namespace clockhop
