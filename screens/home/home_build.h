#pragma once
// Builds the home screen: the backdrop, the ticking clocks and the title, then (after the mode
// menu has put the play button on it) the totals and the corner buttons.
#include <string>

#include "engine/core/scene.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiButton;
class UiText;
class World;
}  // namespace eng

namespace clockhop {

class GameManagerData;
class FadingButtonGroup;
class TitleSway;

namespace screens::home {

// The home screen's buttons that other screens' windows bind their actions to.
struct Buttons {
    eng::UiButton* optionsButton = nullptr;
    eng::UiButton* shopButton = nullptr;
    eng::UiButton* authorButton = nullptr;
    eng::UiButton* infoButton = nullptr;
    eng::UiButton* soundButton = nullptr;
    eng::UiButton* musicButton = nullptr;
    eng::UiButton* storeButton = nullptr;
    eng::UiButton* achievementsButton = nullptr;
    eng::UiButton* leaderboardsButton = nullptr;
    eng::SceneObject* soundOff = nullptr;  // the switches' off marks
    eng::SceneObject* musicOff = nullptr;
    eng::SceneObject* infoHolder = nullptr;  // where the info window's behaviour sits, by its button
};

// The home screen as the router sees it: entering unfolds it and starts its title and button
// groups; its totals show the stored campaign records.
class HomeScreen : public eng::Component, public ScreenPart {
public:
    eng::SceneObject* root = nullptr;  // "homeScreen": the whole screen folds away with its scale
    TitleSway* title = nullptr;
    FadingButtonGroup* settingsGroup = nullptr;
    FadingButtonGroup* recordsGroup = nullptr;
    eng::UiText* totalScore = nullptr;
    eng::UiText* totalStars = nullptr;

    void enter() override { show(true); }
    void leave() override { show(false); }
    void refresh() override;
    bool wantsFrames() const override { return false; }

private:
    void show(bool on);
};

// The backdrop, the clocks and the title on a new "homeScreen".
HomeScreen* buildTop(eng::World& w, eng::SceneObject* canvas, const GameManagerData& data);
// The totals, the windows' buttons and the two corner groups.
Buttons buildRest(eng::World& w, HomeScreen& home, const std::string& storePackage);

}  // namespace screens::home

}  // namespace clockhop
