/*
 * Compares the canvas's current shape with the one last applied and moves the elements only when
 * they differ, so a steady shape costs one comparison per frame. Skipped frames are made up for in
 * onFramesGivenBack, which repeats the same comparison.
 */
#include "engine/ui/ui_shape_layout.h"

#include "engine/ui/ui_canvas.h"

namespace eng {

void UiShapeLayout::add(UiRect* rect, Spot wide, Spot tall) {
    // The pointer is kept as it is and used at each apply, so the element must outlive its entry.
    entries_.push_back({rect, wide, tall, false});
    // -1 equals neither shape, which makes the next frame place everything, the new entry
    // included.
    applied_ = -1;
}

void UiShapeLayout::addSize(UiRect* rect, Vec2 wide, Vec2 tall) {
    entries_.push_back({rect, {{}, {}, wide}, {{}, {}, tall}, true});
    applied_ = -1;
}

bool UiShapeLayout::tall() const {
    UiCanvas* c = uiCanvasOf(object());
    if (!c) return false;
    Vec2 s = c->size();
    // A square canvas counts as wide, as does having no canvas.
    return s.y > s.x;
}

void UiShapeLayout::apply() {
    bool t = tall();
    for (const Entry& e : entries_) {
        const Spot& s = t ? e.tall : e.wide;
        if (e.sizeOnly) {
            e.rect->setSizeDelta(s.size);
            continue;
        }
        e.rect->setAnchors(s.anchor, s.anchor);
        e.rect->setSizeDelta(s.size);
        e.rect->setAnchoredPosition(s.position);
    }
    applied_ = t ? 1 : 0;
}

void UiShapeLayout::onFrame(float) {
    if (applied_ != (tall() ? 1 : 0)) apply();
    if (!object().scaledAway()) return;
    // Elements placed from here but standing elsewhere may be on show: then it keeps its frames.
    for (const Entry& e : entries_) {
        const SceneObject* q = &e.rect->object();
        while (q && q != &object()) q = q->parent();
        if (!q) return;
    }
    skipFramesWhileScaledAway();
}

void UiShapeLayout::onFramesGivenBack() {
    if (applied_ != (tall() ? 1 : 0)) apply();
}

}  // namespace eng
