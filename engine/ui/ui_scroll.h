#pragma once
// A scroll view: this object's rectangle is the viewport, which clips its children, and the
// content rectangle inside it moves with a drag, glides on after the release and is kept to
// (or springs back to) the range where it covers the viewport.
//
// Positions and velocities are in the space of the content's parent, in canvas units.
#include "engine/core/scene.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"

namespace eng {

enum class UiScrollBounds {
    Elastic,      // may be pulled past the ends; springs back after the release
    Clamped,      // stops at the ends
    Unrestricted  // no ends
};

class UiScroll : public Component, public UiDragHandler {
public:
    bool horizontal = true;
    bool vertical = true;
    UiScrollBounds bounds = UiScrollBounds::Elastic;
    float elasticity = 0.1f;  // seconds, roughly, that springing back takes
    bool inertia = true;
    // Share of the speed left after one second of gliding.
    float decelerationRate = 0.135f;

    UiRect* content() const;
    void setContent(UiRect* content);

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // 0..1 along the scrollable range: x 0 shows the content's left end, 1 its right end;
    // y 0 its bottom end, 1 its top end. 0 on an axis whose content does not exceed the viewport.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 n);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float n);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float n);

    // A finger coming down stops a glide.
    void onPointerDown(const UiPointer&) override { velocity_ = {}; }
    void onBeginDrag(const UiPointer& p) override;
    void onDrag(const UiPointer& p) override;
    void onEndDrag(const UiPointer& p) override;
    // At rest on a screen scaled away it skips its frames until the screen is back.
    void onFrame(float dt) override;
    void onDisable() override;

    // The content positions, per axis, at which the content just covers the viewport: lo puts
    // its far end (right or top) on the viewport's, hi its near end (left or bottom). Content
    // smaller than the viewport has one position, set by its pivot. False without a content
    // on the same canvas or when the layout is collapsed.
    struct Range {
        float lo = 0, hi = 0, view = 0;
    };
    bool ranges(Range out[2]) const;

private:
    bool pointerInContentSpace(Vec2 px, Vec2& out) const;
    void setAxis(int axis, float n);

    ObjectRef contentObject_;
    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStart_{}, contentStart_{}, lastPosition_{};
};

}  // namespace eng
