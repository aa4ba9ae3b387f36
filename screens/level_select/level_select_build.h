#pragma once
// Builds level select: ten pages of fifteen level buttons, page dots and arrows.
#include "engine/core/scene.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiImage;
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

    void enter() override;
    void leave() override { show(false); }
    void refresh() override;
    bool wantsFrames() const override { return false; }

private:
    void show(bool on);
};

LevelSelectScreen* build(eng::World& w, eng::SceneObject* canvas, GameManagerData* data, Navigator& nav);

}  // namespace screens::level_select

}  // namespace clockhop
