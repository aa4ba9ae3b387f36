#pragma once
// The level editor: one level's clocks in the real clock container, moved,
// resized, added and removed by hand, saved through the level controller's
// export and loaded again through the game's own loader, so that what it
// shows after a save is what the game will load (the loader reads the scale
// fraction in five-hundredths, the export writes hundredths: a saved size
// comes back with a fifth of its fraction).
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace clockhop {
class Game;
}  // namespace clockhop
namespace eng {
class SceneObject;
}

class LevelEditor {
public:
    // The game must be built with "<dataFolder>/Resources" as its first layout folder.
    LevelEditor(clockhop::Game& game, std::string dataFolder);

    // Loads the level's layout and shows the obstacles and propellers its hazard table places,
    // where the game will place them. False with error() when the layout does not load or has a
    // clock larger than the campaign's largest or of no or negative size.
    bool load(int level);
    const std::vector<eng::SceneObject*>& hazards() const { return hazards_; }
    // The clock under a world position (nullptr when none), made the selection.
    eng::SceneObject* pick(eng::Vec2 world);
    eng::SceneObject* selected() const { return selected_; }
    void moveTo(eng::Vec2 world);            // the selected clock
    void resize(float factor);               // the selected clock, kept within the campaign's sizes
    eng::SceneObject* add(eng::Vec2 world);  // a new clock at the campaign's middle size, selected
    void remove();                           // the selected clock
    int clockCount() const;
    // Exports "<dataFolder>/Resources/<level>.json" and loads it back.
    bool save();
    const std::string& error() const { return error_; }
    std::string savedPath() const;

private:
    bool loadLayout(int level);

    clockhop::Game& game_;
    std::string dataFolder_;
    int level_ = 0;
    eng::SceneObject* selected_ = nullptr;
    std::vector<eng::SceneObject*> hazards_;  // the copies shown for the level
    std::string error_;

    void showHazards();
};
