#pragma once
// A second arrangement of a window for a tall screen (a phone held upright). The window is built
// for a wide screen as always; then each element that stands elsewhere on a tall screen is given
// its place there, and each text its size. The component keeps both and puts the one of the
// canvas's current shape in place, again whenever the shape changes (a phone turned, a window
// resized). Only what is given a tall place moves: the rest keeps its wide layout on both.
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace eng {
class UiButton;
}

namespace clockhop {

namespace screens::kit {

// Sizes on a tall screen, in canvas units: a tall canvas is 1080 units across, 400 dp, so a dp is
// 2.7 units. Each is a little over its floor. A wide canvas of a phone's shape is 1080 units high,
// also 400 dp, so the same sizes hold the floors there too.
inline constexpr int kTallBody = 40;      // 14 dp is 37.8
inline constexpr int kTallCaption = 35;   // 12 dp is 32.4
inline constexpr float kTallTouch = 136;  // 48 dp is 129.6

// Where an element hangs in its parent: the anchors, the pivot, the size beyond the anchors' span
// and the pivot's offset from them, as a rectangle takes them.
struct Hang {
    eng::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    eng::Vec2 pivot{0.5f, 0.5f};
    eng::Vec2 size{100, 100};
    eng::Vec2 position{};
};

// At one anchor point of the parent, centred on pos.
Hang at(eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size);
// Filling the parent but for the insets (left/bottom, right/top).
Hang inset(eng::Vec2 insetMin, eng::Vec2 insetMax);

// Whether the canvas an object is on is taller than wide: the same test that turns the field.
bool onTallCanvas(const eng::SceneObject& o);

class TallArrangement : public eng::Component {
public:
    // o stands at `tall` on a tall canvas and where it was built on a wide one.
    void move(eng::SceneObject* o, Hang tall);
    // The text takes this size on a tall canvas (and this smallest size when it fits itself), and
    // breaks into lines at its width when wrap is set.
    void font(eng::UiText* t, int tallSize, bool wrap = false, eng::UiAlign align = eng::UiAlign::MiddleCenter,
              bool keepAlign = true);
    // A pill button of the kit (its label is "<name>Label", centred on it): resized, its label
    // with it, at a label size that fits the new height.
    void button(eng::UiButton* b, Hang tall, int labelSize);
    // An object shown on a wide canvas only, or on a tall one only.
    void onlyWide(eng::SceneObject* o);
    void onlyTall(eng::SceneObject* o);

    bool tall() const { return onTallCanvas(object()); }
    // Puts every element in the arrangement of the canvas's current shape.
    void apply();

    void onStart() override { apply(); }
    void onFrame(float) override;
    void onFramesGivenBack() override;

private:
    struct Moved {
        eng::UiRect* rect;
        Hang wide, tall;
    };
    struct Sized {
        eng::UiText* text;
        int wideSize, tallSize, wideMin, tallMin;
        eng::UiHorizontalFit wideFit, tallFit;
        eng::UiAlign wideAlign, tallAlign;
    };
    struct Shown {
        eng::SceneObject* object;
        bool onTall;
    };
    std::vector<Moved> moved_;
    std::vector<Sized> sized_;
    std::vector<Shown> shown_;
    int applied_ = -1;  // 0 wide, 1 tall, -1 not yet
};

}  // namespace screens::kit

}  // namespace clockhop
