// Level select: ten pages of fifteen level buttons, page dots and arrows.
#include <string>

#include "screens/level_select/level_select_build.h"

#include "engine/core/world.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_shape_layout.h"
#include "progress/game_data.h"
#include "progress/keys.h"
#include "screens/kit/ui_build.h"
#include "screens/level_select/level_select.h"

namespace clockhop {

namespace screens::level_select {

using eng::Vec2;
using namespace screens::kit;

void LevelSelectScreen::show(bool on) {
    if (background) background->setEnabled(on);
    if (snap) snap->setEnabled(on);
    if (view) view->setLocalScale(on ? eng::Vec3{1, 1, 1} : eng::Vec3{1, 0, 1});
}

void LevelSelectScreen::enter() {
    show(true);
    // Keys and controllers start on the highest open level when its page is the one shown.
    auto* focus = world().service<eng::UiFocus>();
    if (!focus || !data) return;
    for (eng::SceneObject* o : world().findAllWithTag("level"))
        if (auto* button = o->getComponent<LevelUi>(); button && button->level == data->levelUnlock)
            focus->focus(button->uiData.button);
}

void LevelSelectScreen::leave() {
    show(false);
    if (watchMode) setWatchMode(false);
}

void LevelSelectScreen::refresh() {
    // The watch button shows while some level's best run is kept.
    bool anyKept = false;
    for (int level = 1; level <= keys::kLevelCount && navigator && !anyKept; ++level)
        anyKept = navigator->hasKeptRun(false, level);
    if (watchButton) watchButton->setActive(anyKept);
    if (!anyKept) watchMode = false;
    if (title) title->text = watchMode ? "CHOOSE A REPLAY" : "CHOOSE A LEVEL";
    if (watchIcon) watchIcon->sprite = watchMode ? "icon_close" : "icon_video";
    for (eng::SceneObject* o : world().findAllWithTag("level"))
        if (auto* button = o->getComponent<LevelUi>()) button->refresh();
}

void LevelSelectScreen::setWatchMode(bool on) {
    watchMode = on;
    refresh();
}

namespace {

// A text whose size follows the canvas's shape, beside the elements a shape layout moves.
class ShapeFontSize : public eng::Component {
public:
    eng::UiShapeLayout* shape = nullptr;
    eng::UiText* text = nullptr;
    int wide = 0, tall = 0;
    void onStart() override { apply(); }
    void onFrame(float) override { apply(); }
    void apply() {
        if (shape && text) text->fontSize = shape->tall() ? tall : wide;
    }
};

}  // namespace

LevelSelectScreen* build(eng::World& w, eng::SceneObject* canvas, GameManagerData* data, Navigator& nav) {
    eng::SceneObject* view = fill(w, canvas, "Scroll View");
    // On a tall screen a page is upright: three columns of five rows, the arrows beside the dots.
    auto* shape = view->addComponent<eng::UiShapeLayout>();
    using Spot = eng::UiShapeLayout::Spot;
    eng::SceneObject* back = fill(w, view, "levelSelectBackground");
    auto* backImage = image(back, "bg_menu", eng::Color::white(), true);
    backImage->cropToFill = true;
    backImage->setEnabled(false);
    auto* scroll = back->addComponent<eng::UiScroll>();
    scroll->vertical = false;
    scroll->horizontal = true;
    scroll->inertia = false;
    eng::SceneObject* content = w.createObject("Content", back);
    auto* contentRect = place(content, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    scroll->setContent(contentRect);

    // The title, the dots and the arrows hang from the middle, where the pages stand, so that on
    // a screen taller than a page (4:3, a long phone) they stay by the tiles.
    eng::SceneObject* titleNode = node(w, view, "levelSelectTitle", kCentre, {0, 460}, {900, 90});
    eng::UiText* title = text(titleNode, "CHOOSE A LEVEL", 58);
    shape->add(titleNode->getComponent<eng::UiRect>(), Spot{kCentre, {0, 460}, {900, 90}},
               Spot{kCentre, {0, 880}, {900, 90}});

    auto* snap = back->addComponent<ScrollSnapRect>();
    auto* part = view->addComponent<LevelSelectScreen>();
    part->view = view;
    part->background = backImage;
    part->snap = snap;
    part->data = data;
    part->navigator = &nav;
    part->title = title;
    snap->setEnabled(false);
    snap->unselectedPage = "page_dot_off";
    snap->selectedPage = "page_dot_on";
    auto* menu = back->addComponent<LevelPagesAtStart>();

    const char* pageNames[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    for (int c = 1; c <= 10; ++c) {
        eng::SceneObject* page = w.createObject("Page" + std::to_string(c), content);
        place(page, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        // The snap sets where the pages stand, one viewport apart; their size follows the shape.
        shape->addSize(page->getComponent<eng::UiRect>(), {1920, 1080}, {1080, 1920});
        snap->scrollPages.push_back(page);
        menu->chapter.push_back(page);
        for (int k = 0; k < 15; ++k) {
            int col = k % 5, row = k / 5;
            eng::SceneObject* b = w.createObject("levelButton", page);
            // Wide: the tiles as large as the arrows beside them allow, so that the best score reads.
            Vec2 wideAt{float(col - 2) * 310.0f, 190.0f - float(row) * 250.0f};
            // Tall: larger tiles, so that the best score on them reads at a phone's sizes.
            Vec2 tallAt{float(k % 3 - 1) * 340.0f, 530.0f - float(k / 3) * 270.0f};
            place(b, kCentre, wideAt, {290, 235});
            shape->add(b->getComponent<eng::UiRect>(), Spot{kCentre, wideAt, {290, 235}},
                       Spot{kCentre, tallAt, {300, 250}});
            b->setTag("level");
            auto* face = image(b, "level_button", eng::Color::white(), true);
            auto* lu = b->addComponent<LevelUi>();
            lu->chapter = c;
            lu->navigator = &nav;
            lu->watchMode = &part->watchMode;
            lu->uiData.data = data;
            lu->uiData.levelImage = face;
            eng::SceneObject* number = node(w, b, "number", kCentre, {0, 52}, {180, 80});
            // Dark on the open tiles' light faces; a locked tile's number fades (its button is off).
            lu->uiData.textLevel = text(number, "", 64, kOnCool);
            for (int s = 0; s < 3; ++s) {
                eng::SceneObject* star =
                    node(w, b, "star" + std::to_string(s + 1), kCentre, {float(s - 1) * 48.0f, -8}, {40, 40});
                image(star, "star_on", {0.15f, 0.18f, 0.3f, 0.9f});
            }
            // The best score on a dark band, readable on every tile's colour (the current one is gold).
            // A caption's size does not leave room for "HIGH SCORE: 2800" on one line of a tile: the
            // band holds two, and the score goes under the words when it does not fit beside them.
            eng::SceneObject* score = node(w, b, "scoreText", kCentre, {0, -72}, {270, 84});
            shape->add(score->getComponent<eng::UiRect>(), Spot{kCentre, {0, -72}, {270, 84}},
                       Spot{kCentre, {0, -76}, {280, 88}});
            image(score, "panel_dark", {1, 1, 1, 0.95f});
            auto* scoreSize = score->addComponent<ShapeFontSize>();
            scoreSize->shape = shape;
            scoreSize->text = text(score, "HIGH SCORE: 0", 34, kInk, eng::UiAlign::MiddleCenter, "regular");
            scoreSize->text->horizontalFit = eng::UiHorizontalFit::Wrap;
            scoreSize->text->verticalFit = eng::UiVerticalFit::Truncate;
            scoreSize->wide = 34;
            scoreSize->tall = 34;
            image(node(w, b, "lock", kCentre, {0, -50}, {60, 60}, false), "icon_lock", {1, 1, 1, 0.85f});
            auto* bt = button(b, [lu] { lu->ButtonLevel(); });
            lu->uiData.button = bt;
        }
        // After the buttons: a button's level comes from its place among its siblings.
        text(node(w, page, "chapterName", kTop, {0, -160}, {600, 50}), std::string("CHAPTER ") + pageNames[c - 1], 40,
             kMuted);
    }

    snap->prevButton = &iconButton(w, view, "prevPage", {0, 0.5f}, {110, 0}, 140, "arrow_left", nullptr)->object();
    snap->nextButton = &iconButton(w, view, "nextPage", {1, 0.5f}, {-110, 0}, 140, "arrow_right", nullptr)->object();
    shape->add(snap->prevButton->getComponent<eng::UiRect>(), Spot{{0, 0.5f}, {110, 0}, {140, 140}},
               Spot{kCentre, {-380, -870}, {140, 140}});
    shape->add(snap->nextButton->getComponent<eng::UiRect>(), Spot{{1, 0.5f}, {-110, 0}, {140, 140}},
               Spot{kCentre, {380, -870}, {140, 140}});
    eng::SceneObject* dots = node(w, view, "pageIcons", kCentre, {0, -450}, {10 * 44.0f, 40});
    shape->add(dots->getComponent<eng::UiRect>(), Spot{kCentre, {0, -450}, {10 * 44.0f, 40}},
               Spot{kCentre, {0, -870}, {10 * 44.0f, 40}});
    for (int i = 0; i < 10; ++i) {
        eng::SceneObject* dot =
            node(w, dots, "dot" + std::to_string(i), {0, 0.5f}, {22 + 44.0f * float(i), 0}, {32, 32});
        image(dot, "page_dot_off");
    }
    snap->pageSelectionIcons = dots;
    iconButton(w, view, "levelSelectHome", kTopLeft, {100, -100}, 132, "icon_home", [&nav] { nav.LoadHome(); });
    eng::UiButton* watch = iconButton(w, view, "WatchReplay", kTopRight, {-100, -100}, 132, "icon_video",
                                      [part] { part->setWatchMode(!part->watchMode); });
    part->watchButton = &watch->object();
    if (eng::SceneObject* icon = part->watchButton->findChild("WatchReplayIcon"))
        part->watchIcon = icon->getComponent<eng::UiImage>();
    part->watchButton->setActive(false);
    return part;
}

}  // namespace screens::level_select

}  // namespace clockhop
