// The mode menu: the play button that unfolds the two modes beside it (under it, upright).
#include "screens/mode_menu/mode_menu_build.h"

#include "engine/ui/ui_shape_layout.h"
#include "screens/kit/ui_build.h"
#include "screens/mode_menu/mode_menu.h"

namespace clockhop {

namespace screens::mode_menu {

using eng::Vec2;
using namespace screens::kit;

// This leaves the play button's start and scale as they are, so hiding the menu does not fold it.
// The campaign button is not switched here.
void ModeMenu::show(bool on) {
    if (play) play->setEnabled(on);
    if (survival) survival->object().setActive(on);
}

// homeRoot must already carry a UiShapeLayout, as the spots are added to it. The click handlers
// keep nav by reference, so it has to outlive both buttons.
ModeMenu* build(eng::World& w, eng::SceneObject* homeRoot, Navigator& nav) {
    auto* shape = homeRoot->getComponent<eng::UiShapeLayout>();
    auto spot = [](Vec2 anchor, Vec2 at, Vec2 size) { return eng::UiShapeLayout::Spot{anchor, at, size}; };
    eng::SceneObject* pb = node(w, homeRoot, "playButton", kCentre, {0, -90}, {230, 230});
    image(pb, "button_round_warm", eng::Color::white(), true);
    image(node(w, pb, "playIcon", kCentre, {8, 0}, {120, 120}), "icon_play");
    auto* play = pb->addComponent<UnfoldingPlayButton>();
    auto* menu = pb->addComponent<ModeMenu>();
    button(pb, [play] { play->onPlayClick(); });

    auto* story = labelButton(
        w, homeRoot, "campaignButton", kCentre, {-400, -90}, {400, 132}, "CAMPAIGN", [&nav] { nav.LoadLevelMenu(); },
        false, "icon_campaign");
    auto* survival = labelButton(
        w, homeRoot, "survivalButton", kCentre, {400, -90}, {400, 132}, "SURVIVAL", [&nav] { nav.SurvivalButton(); },
        false, "icon_survival");
    // UnfoldingPlayButton::onStart finds its rects and images through these two pointers and the
    // two lines, so all four must be set before it runs.
    play->story = story;
    play->survival = survival;
    menu->play = play;
    menu->survival = survival;
    play->leftLine = node(w, homeRoot, "leftLine", kCentre, {-160, -90}, {60, 6});
    // Clear at first, to match a scale of 0; the unfolding steps raise the opacity.
    image(play->leftLine, kFlat, {1, 1, 1, 0});
    play->rightLine = node(w, homeRoot, "rightLine", kCentre, {160, -90}, {60, 6});
    image(play->rightLine, kFlat, {1, 1, 1, 0});
    // Tall: campaign and survival stacked under the play button, the lines joining them downwards.
    shape->add(story->object().getComponent<eng::UiRect>(), spot(kCentre, {-400, -90}, {400, 132}),
               spot(kCentre, {0, -330}, {440, 132}));
    // The first spot repeats the figures the node was built with, so a change to one belongs in
    // both.
    shape->add(survival->object().getComponent<eng::UiRect>(), spot(kCentre, {400, -90}, {400, 132}),
               spot(kCentre, {0, -500}, {440, 132}));
    shape->add(play->leftLine->getComponent<eng::UiRect>(), spot(kCentre, {-160, -90}, {60, 6}),
               spot(kCentre, {0, -238}, {6, 44}));
    shape->add(play->rightLine->getComponent<eng::UiRect>(), spot(kCentre, {160, -90}, {60, 6}),
               spot(kCentre, {0, -415}, {6, 28}));

    return menu;
}

}  // namespace screens::mode_menu

}  // namespace clockhop
