#pragma once
// Builds level select: ten pages of fifteen level buttons, page dots and arrows.
#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiImage;
class UiText;
class World;
}  // namespace eng

namespace clockhop {

class GameManagerData;
class ScrollSnapRect;

namespace screens::level_select {

// Entering unfolds the pages, lets them scroll and snap, and gives the focus to the highest open
// level; the records shown are the level buttons' own.
class LevelSelectScreen : public eng::Component, public ScreenPart {
public:
    eng::SceneObject* view = nullptr;  // "Scroll View": folded flat while another screen shows
    eng::UiImage* background = nullptr;
    ScrollSnapRect* snap = nullptr;
    GameManagerData* data = nullptr;
    Navigator* navigator = nullptr;
    // "WatchReplay": shown when a level's best run is kept; it turns the pages into a choice of
    // kept runs to watch (the tiles without one are shut), and back.
    eng::SceneObject* watchButton = nullptr;
    eng::UiImage* watchIcon = nullptr;
    eng::UiText* title = nullptr;
    bool watchMode = false;

    void enter() override;
    void leave() override;
    void refresh() override;
    bool wantsFrames() const override { return false; }
    void setWatchMode(bool on);

private:
    void show(bool on);
};

LevelSelectScreen* build(eng::World& w, eng::SceneObject* canvas, GameManagerData* data, Navigator& nav);

}  // namespace screens::level_select

}  // namespace clockhop
