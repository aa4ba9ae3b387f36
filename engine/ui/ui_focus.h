#pragma once
// Focus between buttons, for keys and game controllers.
//
//   eng::UiFocus focus(world);
//   focus.install();   // after the UiSystem: a system and a service of the world, and a layer
//                      // of the Renderer service that draws the focus mark over the canvases
//
// The buttons that can take the focus are the ones a tap at the middle of their face would click
// now: active, enabled, interactable, on screen and not under a window on top. A move (arrow key,
// d-pad, stick) takes the focus to the nearest of them in that direction; a submit (Enter, Space,
// A) presses the focused one as a tap does. The mark shows only while keys or a controller were
// used last; a pointer use hides it, and the first key after that only brings it back.
// A submit while no button can take the focus goes to the field: the button that stands for the
// open play area (a tap anywhere on it fires), when a tap at its middle would reach it.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class Graphics;
class Renderer;
class UiButton;

class UiFocus : public System {
public:
    explicit UiFocus(World& world);
    ~UiFocus() override;
    UiFocus(const UiFocus&) = delete;
    UiFocus& operator=(const UiFocus&) = delete;

    // Joins the world's systems (after those already there) and becomes its UiFocus service.
    void attach();
    // attach(), then draws the mark on the world's Renderer service; false when there is none.
    bool install(int layerOrder = 150);

    // Its turn comes after the pointer's routing: moves, submits, and a focus that left the screen.
    void pointerRouting(World& world) override;

    // The button that has the focus (nullptr when none), and whether its mark shows.
    UiButton* focused() const;
    bool shown() const { return shown_; }
    // Gives a button the focus; it keeps it while it can take it.
    void focus(UiButton* button);

    // The button a submit presses when no button can take the focus (nullptr: none).
    void setField(UiButton* button);
    // A button that never takes the focus (the field, or one that a key of its own presses).
    void leaveOut(UiButton& button);

    // The buttons that can take the focus now, in hierarchy order.
    std::vector<UiButton*> targets() const;
    bool canFocus(const UiButton& button) const;
    // The button's face in output pixels (y down): its target image, or its own rectangle.
    static UiBox face(const UiButton& button);
    // A tap at the middle of the button's face would reach it.
    bool reachable(const UiButton& button) const;
    // Presses a button as a tap on it does: its press calls, then its click. False if it cannot be clicked.
    static bool press(UiButton& button);

    // The mark: a frame this far outside the face and this thick, in canvas units.
    Color markColor{1.0f, 0.82f, 0.28f, 1};
    float markGap = 10;
    float markWidth = 7;
    void drawMark(Graphics& g);

private:
    bool leftOut(const UiButton& button) const;

    World& world_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool attached_ = false;
    ObjectRef focused_;
    ObjectRef field_;
    std::vector<ObjectRef> leftOut_;
    bool shown_ = false;
    // With nothing to focus (play, a fade), looking for a first button walks the scene and hit-tests
    // every button: done on a key, while the mark shows, and otherwise only this often, in frames.
    static constexpr int kIdleSearchFrames = 15;
    int framesSinceSearch_ = kIdleSearchFrames;
};

// Of the boxes, the one nearest to `from` in direction d (pixel space, y down), or -1 when none
// lies that way. Boxes within 45 degrees of the direction come first; ties go to the earlier box.
int uiNearestInDirection(const UiBox& from, const std::vector<UiBox>& boxes, Direction d);

}  // namespace eng
