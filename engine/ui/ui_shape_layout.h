#pragma once
// Two arrangements of a few elements, one for a wide canvas and one for a tall one (taller than
// wide): each element takes the spot of the canvas's current shape, and takes it again whenever
// the shape changes (a phone turned, a window resized).
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class UiShapeLayout : public Component {
public:
    // Where an element hangs: one anchor point of its parent, its pivot's offset from it, its size.
    struct Spot {
        Vec2 anchor{0.5f, 0.5f};
        Vec2 position{};
        Vec2 size{100, 100};
    };
    void add(UiRect* rect, Spot wide, Spot tall);
    // Only the size follows the shape; where the element stands is someone else's to say.
    void addSize(UiRect* rect, Vec2 wide, Vec2 tall);
    // Whether the canvas this object is on is taller than wide.
    bool tall() const;
    // Puts every element on its spot for the current shape.
    void apply();
    void onStart() override { apply(); }
    // While its screen is scaled away (with every element it places) it skips its frames, and
    // catches up on a change of shape as soon as the screen is back.
    void onFrame(float) override;
    void onFramesGivenBack() override;

private:
    struct Entry {
        UiRect* rect;
        Spot wide, tall;
        bool sizeOnly = false;
    };
    std::vector<Entry> entries_;
    int applied_ = -1;  // 0 wide, 1 tall, -1 not yet
};

}  // namespace eng
