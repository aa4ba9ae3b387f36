// The how-to-play window: the goal and seven cards.
#include "screens/info/info_build.h"

#include <iterator>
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
    const Vec2 size{1860, 1030};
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
    eng::UiText* goal = words(w, win.panel, "infoGoal", kTop, {0, -145}, {1400, 60},
                              "Reach every bubble before the time runs out.", kTallBody);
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
    // A card is its picture beside its words: wide, in rows of two (the last one alone, in the
    // middle); upright, in one column.
    int i = 0;
    const int count = int(std::size(cards));
    for (const Card& c : cards) {
        const bool alone = i == count - 1 && count % 2 == 1;
        const float x = alone ? 0.0f : (i % 2 == 0 ? -458.0f : 458.0f);
        eng::SceneObject* card = node(w, win.panel, c.name, kTop, {x, -305 - float(i / 2) * 194}, {896, 180});
        image(card, "panel_dark");
        tall.move(card, at(kTop, {0, -390 - float(i) * 194}, {960, 180}));
        eng::SceneObject* picture = node(w, card, std::string(c.name) + "Picture", {0, 0.5f}, {140, 0}, {230, 144});
        image(picture, c.picture);
        tall.move(picture, at({0, 0.5f}, {145, 0}, {240, 150}));
        eng::UiText* caption = paragraph(w, card, std::string(c.name) + "Text", {0, 0.5f}, {580, 0}, {600, 160},
                                         c.caption, kTallBody, kInk, eng::UiAlign::MiddleLeft);
        tall.move(&caption->object(), at({0, 0.5f}, {615, 0}, {640, 160}));
        balanceWhenTall(caption);
        ++i;
    }

    if (infoButton) infoButton->onClick.push_back([info] { info->openInfo(); });
    return info;
}

}  // namespace screens::info

}  // namespace clockhop
