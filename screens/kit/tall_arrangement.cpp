/*
 * Keeps two layouts for chosen elements and switches between them by the canvas's shape. The
 * registering calls only record entries and mark the arrangement stale; apply writes the recorded
 * values, at the start and again when a frame finds the shape changed or the mark set. The wide
 * side is read from the element at recording, so record while it still has its wide layout. The
 * entries are bare pointers, so the elements must outlive the component's use of them.
 */
#include "screens/kit/tall_arrangement.h"

#include <algorithm>
#include <string>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"

namespace clockhop {

namespace screens::kit {

Hang at(eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) { return {anchor, anchor, {0.5f, 0.5f}, size, pos}; }

// Insets of {20, 30} and {40, 50} give a size of {-60, -80} and a position of {-10, -10}.
Hang inset(eng::Vec2 insetMin, eng::Vec2 insetMax) {
    // Stretched between the parent's corners: the size beyond their span is the insets taken off,
    // and the pivot in the middle stands halfway between the two insets' difference.
    return {{0, 0},
            {1, 1},
            {0.5f, 0.5f},
            {-(insetMin.x + insetMax.x), -(insetMin.y + insetMax.y)},
            {(insetMin.x - insetMax.x) * 0.5f, (insetMin.y - insetMax.y) * 0.5f}};
}

// A square canvas counts as wide, and so does an object without a canvas.
bool onTallCanvas(const eng::SceneObject& o) {
    eng::UiCanvas* c = eng::uiCanvasOf(o);
    if (!c) return false;
    eng::Vec2 s = c->size();
    return s.y > s.x;
}

namespace {

Hang current(const eng::UiRect& r) {
    return {r.anchorMin(), r.anchorMax(), r.pivot(), r.sizeDelta(), r.anchoredPosition()};
}

void put(eng::UiRect& r, const Hang& h) {
    r.setAnchors(h.anchorMin, h.anchorMax);
    r.setPivot(h.pivot);
    r.setSizeDelta(h.size);
    r.setAnchoredPosition(h.position);
}

}  // namespace

void TallArrangement::move(eng::SceneObject* o, Hang tall) {
    if (!o) return;
    auto* r = o->getComponent<eng::UiRect>();
    if (!r) return;
    moved_.push_back({r, current(*r), tall});
    // Matches neither shape, so the next frame applies again.
    applied_ = -1;
}

void TallArrangement::font(eng::UiText* t, int tallSize, bool wrap, eng::UiAlign align, bool keepAlign) {
    if (!t) return;
    sized_.push_back({t, t->fontSize, tallSize, t->minSize, std::min(t->minSize, tallSize), t->horizontalFit,
                      wrap ? eng::UiHorizontalFit::Wrap : t->horizontalFit, t->alignment,
                      keepAlign ? t->alignment : align});
    applied_ = -1;
}

void TallArrangement::button(eng::UiButton* b, Hang tall, int labelSize) {
    if (!b) return;
    eng::SceneObject& o = b->object();
    move(&o, tall);
    if (eng::SceneObject* label = o.findChild(o.name() + "Label")) {
        // The label keeps its margins inside the pill; an icon beside it is not moved.
        auto* pill = o.getComponent<eng::UiRect>();
        if (auto* r = label->getComponent<eng::UiRect>(); r && pill) {
            // move has only recorded the pill, so its rectangle is still the wide one. A 300 pill
            // with a 252 label has margins of 48; at a tall width of 400 the label gets 352.
            const float margins = pill->sizeDelta().x - r->sizeDelta().x;
            move(label, at({0.5f, 0.5f}, r->anchoredPosition(), {tall.size.x - margins, tall.size.y}));
        }
        if (auto* t = label->getComponent<eng::UiText>()) {
            font(t, labelSize);
            // With the smallest size equal to the tall size, best fit cannot shrink the label
            // there.
            sized_.back().tallMin = labelSize;
        }
    }
}

void TallArrangement::onlyWide(eng::SceneObject* o) {
    if (o) shown_.push_back({o, false});
    applied_ = -1;
}

void TallArrangement::onlyTall(eng::SceneObject* o) {
    if (o) shown_.push_back({o, true});
    applied_ = -1;
}

void TallArrangement::apply() {
    const bool t = tall();
    for (const Moved& m : moved_) put(*m.rect, t ? m.tall : m.wide);
    for (const Sized& s : sized_) {
        s.text->fontSize = t ? s.tallSize : s.wideSize;
        s.text->minSize = t ? s.tallMin : s.wideMin;
        s.text->horizontalFit = t ? s.tallFit : s.wideFit;
        s.text->alignment = t ? s.tallAlign : s.wideAlign;
    }
    for (const Shown& s : shown_) s.object->setActive(s.onTall == t);
    applied_ = t ? 1 : 0;
}

void TallArrangement::onFrame(float) {
    if (applied_ != (tall() ? 1 : 0)) apply();
    // Everything it places lies under it: while it is scaled away none of it shows.
    if (object().scaledAway()) skipFramesWhileScaledAway();
}

void TallArrangement::onFramesGivenBack() {
    // The canvas may have changed shape during the skipped frames.
    if (applied_ != (tall() ? 1 : 0)) apply();
}

}  // namespace screens::kit

}  // namespace clockhop
