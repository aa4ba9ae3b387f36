#pragma once
// Rectangles laid out inside their parent's rectangle: anchors, pivot, offsets.
//
// Canvas units have y up: anchor (0, 0) is the lower-left corner of the parent's rectangle and
// (1, 1) its upper-right one. Every rectangle is kept relative to its object's origin, which is
// the pivot. The scene object's local position is kept in step with the layout (it is the pivot's
// place in the parent's space), so moving the object moves the element; its local rotation and
// scale turn and scale the element about the pivot.
#include "engine/core/scene.h"

namespace eng {

class UiCanvas;

// An axis-aligned rectangle: lower-left corner and size.
struct UiBox {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 size() const { return {w, h}; }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    // Edges count as inside; a box of negative size is read from its far corner.
    bool contains(Vec2 p) const;
    bool operator==(const UiBox&) const = default;
};

class UiRect : public Component {
public:
    // Where the rectangle's corners hang on the parent's rectangle, 0..1 of its size.
    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    // The point the rectangle turns and scales about, 0..1 of its own size.
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v);
    // Pivot offset from the anchors' reference point (the anchors blended by the pivot).
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    // Size beyond the span of the anchors.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right corner relative to the
    // upper-right anchor. Setting one moves that corner alone.
    Vec2 offsetMin() const;
    void setOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void setOffsetMax(Vec2 v);
    // Anchors at the parent's corners, edges inset by the given amounts (left/bottom, right/top).
    void stretchToParent(Vec2 insetMin = {}, Vec2 insetMax = {});
    // Anchors, pivot, size and position at once: the element is placed once, not after each.
    void setLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);

    // Size in canvas units; setSize keeps the anchors and changes sizeDelta.
    Vec2 size() const;
    void setSize(Vec2 s);
    // Own rectangle relative to the pivot.
    UiBox localRect() const;
    // The rectangle in the parent's space (before this object's rotation and scale).
    UiBox rect() const;
    // The pivot's place in the parent's space; setting it changes anchoredPosition.
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 p);

    // Own space to the parent's space, to canvas units and to output pixels.
    Affine2 localMatrix() const;
    Affine2 toCanvas() const;
    Affine2 toPixels() const;
    // Output pixel rectangle around the element (axis-aligned, y down).
    UiBox pixelBounds() const;
    // Whether an output pixel lies inside the element (false when it is on no canvas or scaled to nothing).
    bool containsScreenPoint(Vec2 px) const;
    // Output pixel to own space; false when the element cannot be inverted.
    bool screenToLocal(Vec2 px, Vec2& local) const;
    UiCanvas* canvas() const;

    struct Placement {
        Vec2 position;  // pivot in the parent's space
        UiBox rect;     // own rectangle, relative to the pivot
    };
    // The layout inside a given parent rectangle (parent's space, relative to its pivot).
    Placement placeIn(const UiBox& parentRect) const;

    bool wantsFrames() const override { return false; }

private:
    UiBox parentRect() const;
    void absorbObjectMove() const;
    void writeBack() const;
    // The corner moves of setOffsetMin and setOffsetMax, without placing the element.
    void moveOffsetMin(Vec2 v);
    void moveOffsetMax(Vec2 v);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchored_{};
    // The local position this rectangle last gave its object; a different one means the object was moved.
    mutable Vec2 written_{};
};

// Layout of any object in a UI tree. An object without a UiRect fills its parent's rectangle and
// keeps its own local position, rotation and scale; a root canvas covers the whole output.
struct UiPlacement {
    UiBox rect;                  // own rectangle, relative to the object's origin
    Affine2 toCanvas;            // own space to canvas units
    UiCanvas* canvas = nullptr;  // the root canvas; nullptr when the object is on none
};
UiPlacement uiPlacement(const SceneObject& o);
// Own space to output pixels (canvas units when the object is on no canvas).
Affine2 uiToPixels(const SceneObject& o);
// The root canvas an object is drawn on: its topmost ancestor-or-self with a UiCanvas.
UiCanvas* uiCanvasOf(const SceneObject& o);
// Places a child inside its parent's rectangle: returns its own rectangle and sets its matrix
// to the parent's space.
UiBox uiPlaceChild(const SceneObject& child, const UiBox& parentRect, Affine2& local);
// Axis-aligned bounds of a box carried through a matrix.
UiBox uiBounds(const Affine2& m, const UiBox& box);
// Whether p (in the matrix's target space) lies in box (in its source space); false for a collapsed matrix.
bool uiBoxContains(const Affine2& m, const UiBox& box, Vec2 p);
// True when a matrix squashes everything onto a line or a point (a zero scale).
bool uiCollapsed(const Affine2& m);

}  // namespace eng
