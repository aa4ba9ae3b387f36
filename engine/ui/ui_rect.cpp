/*
 * Resolves anchors, pivot, size delta and anchored position into a position and a box, and writes
 * the position to the scene object. placeIn does the arithmetic for one rectangle; placeDown runs
 * it from the canvas downwards, since a child needs its parent's box. Queries such as rect() place
 * afresh instead of reading a stored result, so even const calls can move objects. The free
 * functions carry the placement on to pixels for bounds and hit tests.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_canvas.h"

namespace eng {

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

// Sorting the edges lets a box with a negative width or height still contain points; the edges
// themselves count as inside.
bool UiBox::contains(Vec2 p) const {
    float x0 = std::min(x, x + w), x1 = std::max(x, x + w);
    float y0 = std::min(y, y + h), y1 = std::max(y, y + h);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// ---- UiRect ------------------------------------------------------------------

void UiRect::absorbObjectMove() const {
    // written_ is the position last placed here, so a difference means that other code moved the
    // object. The move is kept as an anchored offset: from 100 to 110 adds 10 to anchored_.
    Vec2 cur = object().localPosition().xy();
    if (cur == written_) return;
    anchored_ += cur - written_;
    written_ = cur;
}

UiRect::Placement UiRect::placeIn(const UiBox& parentRect) const {
    absorbObjectMove();
    Vec2 ps = parentRect.size();
    Vec2 lo = parentRect.min() + mul(anchorMin_, ps);
    Vec2 hi = parentRect.min() + mul(anchorMax_, ps);
    // In a parent from -400 to 400, both anchors at 0.5 give lo = hi = 0. A size delta of 200 is
    // then the full width, and an anchored 30 puts the pivot at 30.
    Vec2 size = hi - lo + sizeDelta_;
    Vec2 position = lo + mul(hi - lo, pivot_) + anchored_;
    Vec3 lp = object().localPosition();
    if (lp.x != position.x || lp.y != position.y) object().setLocalPosition({position, lp.z});
    // Must equal what the object now holds, or the next absorbObjectMove would take this placement
    // for an outside move and add it again.
    written_ = position;
    return {position, UiBox{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y}};
}

UiBox UiRect::parentRect() const {
    const SceneObject* p = object().parent();
    return p ? uiPlacement(*p).rect : UiBox{};
}

// Asking for the parent's box places the ancestors first, so each setter costs a walk up to the
// canvas.
void UiRect::writeBack() const { placeIn(parentRect()); }

void UiRect::setAnchorMin(Vec2 v) {
    anchorMin_ = v;
    writeBack();
}

void UiRect::setAnchorMax(Vec2 v) {
    anchorMax_ = v;
    writeBack();
}

void UiRect::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    writeBack();
}

void UiRect::setPivot(Vec2 v) {
    pivot_ = v;
    writeBack();
}

Vec2 UiRect::anchoredPosition() const {
    absorbObjectMove();
    return anchored_;
}

void UiRect::setAnchoredPosition(Vec2 v) {
    // A pending move has to be taken in before the assignment; otherwise placeIn would add it on
    // top of the new value.
    absorbObjectMove();
    anchored_ = v;
    writeBack();
}

void UiRect::setSizeDelta(Vec2 v) {
    sizeDelta_ = v;
    writeBack();
}

Vec2 UiRect::offsetMin() const { return anchoredPosition() - mul(sizeDelta_, pivot_); }

Vec2 UiRect::offsetMax() const { return anchoredPosition() + mul(sizeDelta_, Vec2{1, 1} - pivot_); }

// Moves one corner and leaves the other where it is. With size delta 100, pivot 0.5 and anchored
// 0, taking the minimum from -50 to -70 gives size delta 120 and anchored -10, and the maximum
// stays 50.
void UiRect::moveOffsetMin(Vec2 v) {
    Vec2 shift = v - offsetMin();
    sizeDelta_ -= shift;
    anchored_ += mul(shift, Vec2{1, 1} - pivot_);
}

void UiRect::moveOffsetMax(Vec2 v) {
    Vec2 shift = v - offsetMax();
    sizeDelta_ += shift;
    anchored_ += mul(shift, pivot_);
}

void UiRect::setOffsetMin(Vec2 v) {
    moveOffsetMin(v);
    writeBack();
}

void UiRect::setOffsetMax(Vec2 v) {
    moveOffsetMax(v);
    writeBack();
}

void UiRect::stretchToParent(Vec2 insetMin, Vec2 insetMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // Placing walks up to the canvas: once for both corners. Nothing moves the
    // object between the two, so the second corner reads what the first left.
    moveOffsetMin(insetMin);
    // Both insets count inwards, so the upper one is negated: an inset of 20 means an offset of
    // -20.
    moveOffsetMax(-insetMax);
    writeBack();
}

void UiRect::setLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
    // A move of the object since it was last placed is taken in first, as each setter does.
    absorbObjectMove();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    anchored_ = anchoredPosition;
    writeBack();
}

Vec2 UiRect::size() const { return localRect().size(); }

void UiRect::setSize(Vec2 s) {
    Vec2 ps = parentRect().size();
    // The anchors already supply part of the size: stretched across a parent of 800, a wanted 300
    // needs a size delta of -500.
    sizeDelta_ = s - mul(anchorMax_ - anchorMin_, ps);
    writeBack();
}

UiBox UiRect::localRect() const { return uiPlacement(object()).rect; }

// Given in the parent's space, unlike localRect, whose origin is the pivot.
UiBox UiRect::rect() const {
    Placement p = placeIn(parentRect());
    return {p.position.x + p.rect.x, p.position.y + p.rect.y, p.rect.w, p.rect.h};
}

Vec2 UiRect::localPosition() const { return placeIn(parentRect()).position; }

void UiRect::setLocalPosition(Vec2 p) {
    Vec2 cur = localPosition();
    // Position and anchored offset differ by a constant while the anchors stand, so adding the
    // difference is enough.
    anchored_ += p - cur;
    writeBack();
}

Affine2 UiRect::localMatrix() const {
    Vec3 s = object().localScale();
    return Affine2::trs(localPosition(), object().localRotation(), {s.x, s.y});
}

Affine2 UiRect::toCanvas() const { return uiPlacement(object()).toCanvas; }

Affine2 UiRect::toPixels() const { return uiToPixels(object()); }

UiBox UiRect::pixelBounds() const {
    UiPlacement p = uiPlacement(object());
    if (!p.canvas) return {};
    return uiBounds(p.canvas->toPixels() * p.toCanvas, p.rect);
}

bool UiRect::containsScreenPoint(Vec2 px) const {
    UiPlacement p = uiPlacement(object());
    if (!p.canvas) return false;
    return uiBoxContains(p.canvas->toPixels() * p.toCanvas, p.rect, px);
}

// On false, local is left untouched: there is no canvas, or the matrix has no usable inverse.
bool UiRect::screenToLocal(Vec2 px, Vec2& local) const {
    UiPlacement p = uiPlacement(object());
    if (!p.canvas) return false;
    Affine2 m = p.canvas->toPixels() * p.toCanvas;
    if (uiCollapsed(m)) return false;
    local = m.inverse().apply(px);
    return true;
}

UiCanvas* UiRect::canvas() const { return uiCanvasOf(object()); }

// ---- layout of any object ----------------------------------------------------

UiBox uiPlaceChild(const SceneObject& child, const UiBox& parentRect, Affine2& local) {
    if (auto* r = child.getComponent<UiRect>()) {
        UiRect::Placement p = r->placeIn(parentRect);
        Vec3 s = child.localScale();
        local = Affine2::trs(p.position, child.localRotation(), {s.x, s.y});
        return p.rect;
    }
    // An object without a UiRect keeps its own transform and passes the parent's box on unchanged,
    // so plain objects can sit between UI elements.
    local = child.localMatrix();
    return parentRect;
}

namespace {

// Placement of o on the way down from the root canvas object (or from the top of the scene
// when there is no canvas).
UiPlacement placeDown(const SceneObject& o, const SceneObject* rootObject, UiCanvas* canvas) {
    // The root canvas ends the recursion with an identity matrix, so positions come out in its
    // space and its own transform is not applied here.
    if (&o == rootObject) return {canvas->localRect(), Affine2{}, canvas};
    const SceneObject* parent = o.parent();
    UiPlacement out = parent ? placeDown(*parent, rootObject, canvas) : UiPlacement{};
    Affine2 local;
    out.rect = uiPlaceChild(o, out.rect, local);
    out.toCanvas = out.toCanvas * local;
    return out;
}

}  // namespace

UiPlacement uiPlacement(const SceneObject& o) {
    UiCanvas* canvas = uiCanvasOf(o);
    return placeDown(o, canvas ? &canvas->object() : nullptr, canvas);
}

Affine2 uiToPixels(const SceneObject& o) {
    UiPlacement p = uiPlacement(o);
    // With no canvas there is no pixel mapping, and the result stays in the space of the scene's
    // top.
    return p.canvas ? p.canvas->toPixels() * p.toCanvas : p.toCanvas;
}

UiCanvas* uiCanvasOf(const SceneObject& o) {
    UiCanvas* found = nullptr;
    // Goes on to the top instead of stopping at the first hit, so the outermost canvas wins when
    // canvases are nested.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<UiCanvas>()) found = c;
    return found;
}

UiBox uiBounds(const Affine2& m, const UiBox& box) {
    // All four corners are needed: under a rotation or a flip any of them can be the extreme one.
    Vec2 c[4] = {m.apply({box.x, box.y}), m.apply({box.x + box.w, box.y}), m.apply({box.x, box.y + box.h}),
                 m.apply({box.x + box.w, box.y + box.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The determinant is the area scale, so a scale of zero on either axis counts as collapsed and
// must not be inverted.
bool uiCollapsed(const Affine2& m) { return std::fabs(m.a * m.d - m.b * m.c) < 1e-12f; }

bool uiBoxContains(const Affine2& m, const UiBox& box, Vec2 p) {
    if (uiCollapsed(m)) return false;
    // Testing in the element's own space keeps the hit exact for a rotated box, where the pixel
    // bounds would take in the empty corners.
    return box.contains(m.inverse().apply(p));
}

}  // namespace eng
