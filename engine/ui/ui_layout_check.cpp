/*
 * Walks each canvas tree once and collects layout faults as text. visit places an element with
 * uiPlaceChild, checks its own drawing with place, visits its children, then compares their boxes
 * pairwise with overlap. The box it returns joins the element's drawing with its children's, so a
 * parent compares whole branches. Opacity, transform and scroll clip are handed down as arguments,
 * while the fault list and the outBranch flag are shared by the whole walk.
 */
#include "engine/ui/ui_layout_check.h"

#include <algorithm>
#include <optional>

#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"

namespace eng {

// The prefix compare stops at the end of a shorter name, so "Row*" matches "Row" and "Row1" but
// not "Ro". A star anywhere but last is an ordinary character.
bool uiNameMatches(const std::string& pattern, const std::string& name) {
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == name;
}

namespace {

struct Shown {
    const SceneObject* object = nullptr;
    std::string path;
    std::optional<UiBox> box;  // pixels: what it and everything under it draws
    bool backdrop = false;
};

UiBox unite(const UiBox& a, const UiBox& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Boxes that merely touch have nothing in common: the result is nullopt, not a box of zero width.
std::optional<UiBox> cut(const UiBox& a, const UiBox& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return UiBox{x0, y0, x1 - x0, y1 - y0};
}

// The part of rect the text's words take, by its alignment.
UiBox inkBox(const UiText& t, const UiBox& rect) {
    Vec2 need = t.preferredSize();
    // Best fit may show the text at another size, so the measure is scaled to match: 40 shown at
    // 20 halves it.
    if (t.bestFit && t.fontSize > 0 && t.shownSize() > 0) need = need * (float(t.shownSize()) / float(t.fontSize));
    if (t.horizontalFit == UiHorizontalFit::Wrap) need.x = std::min(need.x, rect.w);
    // Relies on the alignment values running in rows of three from the upper left: 5 gives column
    // 2 and row 1, so fx is 1 and fy 0.5.
    int a = int(t.alignment);
    float fx = float(a % 3) * 0.5f;      // left, centre, right
    float fy = 1 - float(a / 3) * 0.5f;  // upper, middle, lower (y up)
    return {rect.x + (rect.w - need.x) * fx, rect.y + (rect.h - need.y) * fy, need.x, need.y};
}

// An object without a UiRect takes over its parent's rectangle in uiPlaceChild, so it counts as
// filling it.
bool fillsParent(const SceneObject& o) {
    auto* r = o.getComponent<UiRect>();
    if (!r) return true;
    return r->anchorMin() == Vec2{0, 0} && r->anchorMax() == Vec2{1, 1} && r->offsetMin() == Vec2{} &&
           r->offsetMax() == Vec2{};
}

class Walk {
public:
    explicit Walk(const UiLayoutCheck& c) : check_(c) {}
    std::vector<std::string> faults;

    bool allowedOff(const std::string& name) const {
        return std::any_of(check_.offScreenAllowed.begin(), check_.offScreenAllowed.end(),
                           [&](const std::string& p) { return uiNameMatches(p, name); });
    }
    bool allowedPair(const std::string& a, const std::string& b) const {
        return std::any_of(check_.allowed.begin(), check_.allowed.end(), [&](const UiOverlapAllowed& r) {
            return (uiNameMatches(r.a, a) && uiNameMatches(r.b, b)) || (uiNameMatches(r.a, b) && uiNameMatches(r.b, a));
        });
    }

    // Returns what o and its branch show, in pixels, and checks its children against each other.
    Shown visit(const SceneObject& o, const std::string& path, const UiBox& rect, const Affine2& m, UiGroupState groups,
                const std::optional<UiBox>& clip) {
        Shown out{&o, path, std::nullopt, fillsParent(o)};
        // Returning without a box leaves the whole branch out of the parent's union and overlap
        // checks.
        if (groups.alpha <= 0.001f || uiCollapsed(m)) return out;
        auto add = [&](const UiBox& b) { out.box = out.box ? unite(*out.box, b) : b; };
        if (auto* img = o.getComponent<UiImage>(); img && img->isActiveAndEnabled() && img->color.a > 0.01f)
            add(uiBounds(m, rect));
        if (auto* txt = o.getComponent<UiText>();
            txt && txt->isActiveAndEnabled() && !txt->text.empty() && txt->color.a > 0.01f)
            add(uiBounds(m, inkBox(*txt, rect)));
        std::optional<UiBox> inner = clip;
        auto* scroll = o.getComponent<UiScroll>();
        if (scroll && scroll->isActiveAndEnabled()) {
            UiBox view = uiBounds(m, rect);
            // An empty intersection must still be a box here, because nullopt means unclipped and
            // would have the children checked against the screen.
            inner = clip ? cut(*clip, view).value_or(UiBox{}) : view;
        }
        // Below an element that is already out, its parts would only say the same again.
        bool outAbove = outBranch;
        // out.box holds just the element's own drawing at this point, since the children are added
        // later. It is checked against the outer clip, as a scroll view does not clip itself.
        if (out.box && !outBranch && !place(o, path, *out.box, clip)) outBranch = true;
        std::vector<Shown> kids;
        for (auto& child : o.children()) {
            if (!child->activeInHierarchy() || child->destroyed()) continue;
            Affine2 local;
            UiBox r = uiPlaceChild(*child, rect, local);
            Shown k = visit(*child, path + "/" + child->name(), r, m * local, groups.under(*child), inner);
            // Only what shows through the viewport may count as overlap; a child scrolled fully
            // away gets no box and is dropped.
            if (k.box && inner) k.box = cut(*k.box, *inner);
            if (k.box) kids.push_back(k);
        }
        // Put back before returning, so that a fault silences the branch below it but not the
        // siblings that follow.
        outBranch = outAbove;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            add(*kids[i].box);
            // Starting at i + 1 compares each pair once. Elements in different branches meet only
            // through the joined boxes of their ancestors.
            for (std::size_t j = i + 1; j < kids.size(); ++j) overlap(kids[i], kids[j]);
        }
        return out;
    }

private:
    // An element's own drawing against the output, or against the viewport it scrolls in: wholly
    // inside, or wholly outside (parked off the screen, or a page scrolled away). False on a fault.
    bool place(const SceneObject& o, const std::string& path, const UiBox& b, const std::optional<UiBox>& clip) {
        if (allowedOff(o.name())) return true;
        const float t = check_.tolerance;
        UiBox area = clip ? *clip : UiBox{0, 0, check_.screen.x, check_.screen.y};
        bool inside = b.x >= area.x - t && b.y >= area.y - t && b.x + b.w <= area.x + area.w + t &&
                      b.y + b.h <= area.y + area.h + t;
        std::optional<UiBox> common = cut(b, area);
        // With a screen 1000 wide and a tolerance of 1, a box 50 wide is inside at x 951, outside
        // at 999.5 and a fault at 990.
        bool outside = !common || common->w <= t || common->h <= t;
        if (inside || outside) return true;
        faults.push_back(path + (clip ? " is cut by its scroll view" : " leaves the screen") + describe(b));
        return false;
    }

    void overlap(const Shown& a, const Shown& b) {
        if (a.backdrop || b.backdrop) return;
        std::optional<UiBox> common = cut(*a.box, *b.box);
        const float t = check_.tolerance;
        // Both directions must exceed the tolerance, so neighbours that share an edge or cross it
        // by a rounding error pass.
        if (!common || common->w <= t || common->h <= t) return;
        if (allowedPair(a.object->name(), b.object->name())) return;
        faults.push_back(a.path + " overlaps " + b.object->name() + describe(*common));
    }

    static std::string describe(const UiBox& b) {
        return " (" + std::to_string(int(b.x)) + ", " + std::to_string(int(b.y)) + ", " + std::to_string(int(b.w)) +
               " x " + std::to_string(int(b.h)) + " px)";
    }

    const UiLayoutCheck& check_;
    bool outBranch = false;
};

}  // namespace

std::vector<std::string> uiLayoutFaults(const std::vector<UiCanvas*>& canvases, const UiLayoutCheck& check) {
    Walk walk(check);
    for (UiCanvas* c : canvases) {
        const SceneObject& o = c->object();
        if (!o.activeInHierarchy()) continue;
        // Starts from the groups on and above the canvas object, because visit applies groups only
        // to the children it goes down to.
        walk.visit(o, o.name(), c->localRect(), c->toPixels(), uiGroupState(o), std::nullopt);
    }
    return walk.faults;
}

}  // namespace eng
