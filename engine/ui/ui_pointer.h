#pragma once
// What drag handlers are told about the pointer.
#include "engine/core/math.h"

namespace eng {

class SceneObject;

struct UiPointer {
    Vec2 position;                   // output pixels, y down
    Vec2 delta;                      // pixels moved since the last event of this press
    Vec2 pressPosition;              // where the press began
    double pressTime = 0;            // unscaled seconds when the press began
    float scale = 1;                 // output pixels per canvas unit on the pressed element's canvas
    SceneObject* pressed = nullptr;  // the element the press landed on
};

// Drag events go to every enabled component that implements this, on the scene object that
// takes the drag: the nearest ancestor-or-self of the pressed element that has one.
// Components receive them in the order they were added to the object.
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    // A press landed on or under this object; a drag may follow once it moves far enough.
    virtual void onPointerDown(const UiPointer&) {}
    virtual void onBeginDrag(const UiPointer&) {}
    virtual void onDrag(const UiPointer&) {}
    virtual void onEndDrag(const UiPointer&) {}
};

}  // namespace eng
