/*
 * Draws the canvases and turns the pointer into button presses, clicks and drags. Both jobs walk
 * the same trees with the same placement and group rules, so what is drawn last is also what is
 * touched first. A press fixes its button and its drag target when it lands; from then on
 * movePress decides between holding the button and dragging, and endPress finishes whichever won.
 * The press state holds object references that are looked up again at each use, since callbacks
 * can change the scene between events.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"

namespace eng {

namespace {

Vec2 outputOf(World& world, Graphics* g) {
    // A graphics object that has no size yet is passed over in favour of the camera's figure.
    if (g && g->outputWidth() > 0 && g->outputHeight() > 0) return {float(g->outputWidth()), float(g->outputHeight())};
    // On a turned field the camera's pixel size is the view's; the output's is the screen's.
    return world.camera().outputSize();
}

}  // namespace

Graphics* uiGraphics(World& world) {
    // Asking the system first gives callers within one frame the same reading.
    if (auto* ui = world.service<UiSystem>()) return ui->frameGraphics();
    return world.service<Graphics>();
}

Vec2 uiOutputSize(World& world) {
    if (auto* ui = world.service<UiSystem>()) return ui->frameOutputSize();
    return outputOf(world, world.service<Graphics>());
}

namespace {

bool catchesTaps(const SceneObject& o) {
    if (auto* img = o.getComponent<UiImage>(); img && img->isActiveAndEnabled() && img->catchesTaps) return true;
    if (auto* txt = o.getComponent<UiText>(); txt && txt->isActiveAndEnabled() && txt->catchesTaps) return true;
    return false;
}

bool clipsChildren(const SceneObject& o) {
    auto* s = o.getComponent<UiScroll>();
    return s && s->isActiveAndEnabled();
}

bool hasDragHandler(const SceneObject& o) {
    // UiDragHandler is not a Component, so only a dynamic_cast across the two bases can tell
    // whether a component implements it.
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<UiDragHandler*>(c.get())) return true;
    return false;
}

bool overlaps(const UiBox& a, const UiBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

UiBox intersect(const UiBox& a, const UiBox& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Boxes that do not meet give a size of zero rather than a negative one, so nested viewports
    // that miss each other leave an empty clip.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

PixelRect toPixelRect(const UiBox& b) {
    // Edges are rounded, not the size, so boxes sharing an edge also share the pixel line. From x
    // 10.4 with width 10.4 the edges are 10 and 21, a width of 11, where rounding the width would
    // give 10.
    int x0 = int(std::lround(b.x)), y0 = int(std::lround(b.y));
    int x1 = int(std::lround(b.x + b.w)), y1 = int(std::lround(b.y + b.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void findCanvases(const SceneObject& o, std::vector<UiCanvas*>& out) {
    for (auto& child : o.children()) {
        if (!child->activeInHierarchy() || child->destroyed()) continue;
        if (auto* c = child->getComponent<UiCanvas>()) {
            // Everything below a canvas belongs to it, whether it draws or not.
            if (c->isActiveAndEnabled()) out.push_back(c);
            continue;
        }
        findCanvases(*child, out);
    }
}

bool flat(const SceneObject& o) {
    const Vec3 s = o.localScale();
    return s.x == 0 || s.y == 0;
}

// The last element in drawing order that catches taps at p: the topmost one. An element
// scaled to nothing on an axis (a screen put away) shows nothing and takes no tap, nor does
// anything below it, whatever turns below it leave of its matrix in rounding: the walk
// passes it by, as most of the interface is put away at any moment.
void hitIn(const SceneObject& o, const UiBox& rect, const Affine2& m, UiGroupState groups, Vec2 p,
           const SceneObject*& best) {
    // groups must already include the group on o itself. Parents are tested before children and
    // children in order, so a later match overwrites best just as it would be painted over.
    if (groups.catchesTaps && catchesTaps(o) && uiBoxContains(m, rect, p)) best = &o;
    // Outside a viewport nothing it holds can be touched.
    if (clipsChildren(o) && !uiBoxContains(m, rect, p)) return;
    for (auto& child : o.children()) {
        if (!child->activeInHierarchy() || child->destroyed() || flat(*child)) continue;
        Affine2 local;
        UiBox r = uiPlaceChild(*child, rect, local);
        hitIn(*child, r, m * local, groups.under(*child), p, best);
    }
}

struct DrawPass {
    Graphics& g;
    float scale;
    UiBox screen;
};

void drawIn(DrawPass& pass, const SceneObject& o, const UiBox& rect, const Affine2& m, UiGroupState groups,
            const std::optional<UiBox>& clip) {
    // This skips only the element's own picture and words. The children are still visited, since
    // they may reach outside this rectangle or carry a group that ignores a faded parent.
    if (groups.alpha > 0 && !uiCollapsed(m) && overlaps(uiBounds(m, rect), clip ? *clip : pass.screen)) {
        if (auto* img = o.getComponent<UiImage>(); img && img->isActiveAndEnabled())
            img->draw(pass.g, m, rect, groups.alpha);
        if (auto* txt = o.getComponent<UiText>(); txt && txt->isActiveAndEnabled())
            txt->draw(pass.g, m, rect, pass.scale, groups.alpha);
    }
    std::optional<UiBox> inner = clip;
    bool clipping = clipsChildren(o);
    if (clipping) {
        UiBox view = uiBounds(m, rect);
        // A viewport inside another shows only what both let through. The clip is the upright box
        // around the viewport, even when the viewport is turned.
        inner = clip ? intersect(*clip, view) : intersect(pass.screen, view);
        PixelRect pr = toPixelRect(*inner);
        pass.g.setClip(&pr);
    }
    for (auto& child : o.children()) {
        if (!child->activeInHierarchy() || child->destroyed()) continue;
        Affine2 local;
        UiBox r = uiPlaceChild(*child, rect, local);
        drawIn(pass, *child, r, m * local, groups.under(*child), inner);
    }
    // Puts back the clip that held before this element, or the siblings drawn next would be cut to
    // this viewport.
    if (clipping) {
        if (clip) {
            PixelRect pr = toPixelRect(*clip);
            pass.g.setClip(&pr);
        } else {
            pass.g.setClip(nullptr);
        }
    }
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

UiSystem::~UiSystem() {
    if (attached_) {
        world_.removeSystem(this);
        // The service is cleared only while it still points here, so a system that has since taken
        // the place keeps it.
        if (world_.service<UiSystem>() == this) world_.setService<UiSystem>(nullptr);
    }
}

void UiSystem::attach() {
    if (attached_) return;
    attached_ = true;
    world_.addSystem(this);
    world_.setService<UiSystem>(this);
}

Graphics* UiSystem::graphics() const {
    if (renderer_ && renderer_->graphics()) return renderer_->graphics();
    return world_.service<Graphics>();
}

Vec2 UiSystem::outputSize() const { return readOutput().size; }

UiSystem::Output UiSystem::readOutput() const {
    Graphics* g = graphics();
    return {g, outputOf(world_, g)};
}

const UiSystem::Output& UiSystem::frameOutput() const {
    const std::uint64_t frame = world_.time().frameCount;
    // Outside a frame the output is read afresh at each call. Setting outputFrame_ to 0 also voids
    // the kept reading, and frame 0 is never cached because 0 serves as that mark.
    if (!world_.inFrame() || frame == 0) {
        outputFrame_ = 0;
        output_ = readOutput();
    } else if (outputFrame_ != frame) {
        output_ = readOutput();
        outputFrame_ = frame;
    }
    return output_;
}

std::vector<UiCanvas*> UiSystem::canvases() const {
    std::vector<UiCanvas*> out;
    findCanvases(world_.root(), out);
    // Canvases of equal sortOrder keep their tree order, and hit goes through the same list
    // backwards to meet the topmost first.
    std::stable_sort(out.begin(), out.end(), [](UiCanvas* a, UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

UiSystem::Hit UiSystem::hit(Vec2 px) const {
    auto list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        UiCanvas* c = *it;
        const SceneObject* best = nullptr;
        hitIn(c->object(), c->localRect(), c->toPixels(), uiGroupState(c->object()), px, best);
        if (best) return {const_cast<SceneObject*>(best), c};
    }
    return {};
}

SceneObject* UiSystem::hitTest(Vec2 px) const { return hit(px).object; }

namespace {

// The button that takes a press on o: the nearest enabled one on o or above it, within its canvas.
UiButton* buttonFor(SceneObject* o, const UiCanvas* canvas) {
    for (; o; o = o->parent()) {
        if (auto* b = o->getComponent<UiButton>(); b && b->isActiveAndEnabled()) return b;
        // Checked after the component, so a button on the canvas object itself can still take the
        // press.
        if (canvas && o == &canvas->object()) break;
    }
    return nullptr;
}

SceneObject* dragTargetFor(SceneObject* o, const UiCanvas* canvas) {
    for (; o; o = o->parent()) {
        if (hasDragHandler(*o)) return o;
        if (canvas && o == &canvas->object()) break;
    }
    return nullptr;
}

}  // namespace

UiButton* UiSystem::buttonUnder(Vec2 px) const {
    Hit h = hit(px);
    return h.object ? buttonFor(h.object, h.canvas) : nullptr;
}

void UiSystem::pointerRouting(World& world) {
    Input& in = world.input();
    Vec2 p = in.pointerPixels();
    if (in.pointerPressedThisFrame()) {
        // Press and release can fall in the same frame: the press begins here and the last line
        // ends it, so a quick tap still clicks.
        beginPress(p);
    } else if (pressing_ && !in.pointerHeld() && !in.pointerReleasedThisFrame()) {
        endPress(p, false);  // the release never came (focus lost): let go without a click
        return;
    } else if (pressing_) {
        movePress(p);
    }
    if (in.pointerReleasedThisFrame() && pressing_) endPress(p, true);
}

void UiSystem::beginPress(Vec2 px) {
    // A new press while the old one is still open ends the old one without a click.
    if (pressing_) endPress(lastPos_, false);
    Input& in = world_.input();
    // The mark of the previous press is cleared first and set again only on a hit, so a press that
    // meets no element stays unconsumed.
    in.clearConsumed();
    Hit h = hit(px);
    if (!h.object) return;
    in.consumePress();
    pressing_ = true;
    dragging_ = false;
    pressed_ = h.object;
    pressPos_ = lastPos_ = px;
    pressTime_ = world_.time().unscaledTime;
    // Kept for the whole press, so the drag threshold and the scale given to handlers stay the
    // same even if the canvas is resized meanwhile.
    pressScale_ = h.canvas->scaleFactor();
    dragTarget_ = dragTargetFor(h.object, h.canvas);
    // Sent before it is known whether a drag follows; this is how a finger coming down stops a
    // gliding UiScroll.
    sendDrag(DragEvent::Down, px, {});
    button_ = ObjectRef();
    if (UiButton* b = buttonFor(h.object, h.canvas)) {
        button_ = &b->object();
        if (b->clickable()) {
            b->setPressed(true);
            // The loop runs over a copy, so a callback may add or remove entries of onPress
            // without disturbing it.
            auto calls = b->onPress;
            for (auto& fn : calls) {
                if (!fn) continue;
                try {
                    fn();
                } catch (const std::exception& e) {
                    world_.log().warn("a press on " + b->object().name() + " failed: " + e.what());
                } catch (...) {
                    world_.log().warn("a press on " + b->object().name() + " failed");
                }
            }
        }
    }
}

void UiSystem::releaseButton() {
    if (SceneObject* o = button_.get())
        if (auto* b = o->getComponent<UiButton>()) b->setPressed(false);
    // With the reference gone, neither sliding back nor the release can press or click this button
    // again.
    button_ = ObjectRef();
}

void UiSystem::movePress(Vec2 px) {
    Vec2 delta = px - lastPos_;
    if (!dragging_) {
        // dragThreshold is in canvas units: a threshold of 10 at 2 pixels per unit needs more than
        // 20 pixels. The distance is taken from where the press began, so slow movement adds up.
        if (dragTarget_ && (px - pressPos_).length() > dragThreshold * pressScale_) {
            // A swipe: the drag takes over and the button under the finger lets go.
            releaseButton();
            dragging_ = true;
            sendDrag(DragEvent::Begin, px, delta);
            // The move that started the drag is delivered as well, so the content catches up at
            // once instead of waiting for the next movement.
            sendDrag(DragEvent::Move, px, delta);
        } else if (delta != Vec2{}) {
            // Sliding off a held button lifts it; sliding back presses it again.
            if (SceneObject* o = button_.get())
                if (auto* b = o->getComponent<UiButton>()) b->setPressed(b->clickable() && buttonUnder(px) == b);
        }
    } else if (delta != Vec2{}) {
        sendDrag(DragEvent::Move, px, delta);
    }
    lastPos_ = px;
}

void UiSystem::endPress(Vec2 px, bool released) {
    // The last stretch of movement is handled first: a release beyond the threshold thus becomes a
    // drag and not a click.
    if (released) movePress(px);
    if (dragging_) {
        // After a proper release movePress has already set lastPos_ to px, so the delta is zero;
        // it can be nonzero only when the press was broken off.
        sendDrag(DragEvent::End, px, px - lastPos_);
    } else if (SceneObject* o = button_.get()) {
        auto* b = o->getComponent<UiButton>();
        if (b) b->setPressed(false);
        // A click needs the release to land on the same button that took the press, and that
        // button to be clickable still.
        if (released && b && b->clickable() && buttonUnder(px) == b) b->click();
    }
    pressing_ = dragging_ = false;
    pressed_ = button_ = dragTarget_ = ObjectRef();
}

void UiSystem::sendDrag(DragEvent e, Vec2 px, Vec2 delta) {
    SceneObject* target = dragTarget_.get();
    if (!target) return;
    UiPointer p{px, delta, pressPos_, pressTime_, pressScale_, pressed_.get()};
    // Handlers are gathered before any is called, because a callback may change the object's
    // component list during the walk.
    std::vector<Component*> handlers;
    for (auto& c : target->components())
        if (c->isActiveAndEnabled() && dynamic_cast<UiDragHandler*>(c.get())) handlers.push_back(c.get());
    for (Component* c : handlers) {
        // Asked again because an earlier handler in this round may have switched this one off.
        if (!c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<UiDragHandler*>(c);
        try {
            switch (e) {
                case DragEvent::Down:
                    h->onPointerDown(p);
                    break;
                case DragEvent::Begin:
                    h->onBeginDrag(p);
                    break;
                case DragEvent::Move:
                    h->onDrag(p);
                    break;
                case DragEvent::End:
                    h->onEndDrag(p);
                    break;
            }
        } catch (const std::exception& ex) {
            world_.log().warn("a drag on " + target->name() + " failed: " + ex.what());
        } catch (...) {
            world_.log().warn("a drag on " + target->name() + " failed");
        }
    }
}

void UiSystem::drawCanvases(World&, Graphics& g) {
    // Clipping and culling start from the whole output in pixels, the space each canvas's toPixels
    // leads to.
    UiBox screen{0, 0, float(g.outputWidth()), float(g.outputHeight())};
    g.setClip(nullptr);
    for (UiCanvas* c : canvases()) {
        DrawPass pass{g, c->scaleFactor(), screen};
        drawIn(pass, c->object(), c->localRect(), c->toPixels(), uiGroupState(c->object()), std::nullopt);
    }
    g.setClip(nullptr);
}

}  // namespace eng
