/*
 * Moves a focus between buttons with the direction keys and presses the focused one on submit.
 * pointerRouting drops a focus that can no longer be used, looks for a new one when needed, then
 * handles either submit or a single move. It leaves the outcome in focused_ and shown_, which
 * drawMark reads to draw a frame around the button. Both judge a button by canFocus(), which ends
 * in a hit test at the centre of its face. attach() registers the object with the world; install()
 * also adds the drawing layer when there is a renderer.
 */
#include "engine/ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {

constexpr Direction kDirections[] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};

// The object whose rectangle is the button's face.
const SceneObject& faceObject(const UiButton& b) {
    // A target image that is hidden has no visible face, so the button's own rectangle stands in
    // for it.
    if (UiImage* img = b.target(); img && img->object().activeInHierarchy()) return img->object();
    return b.object();
}

// The nearest enabled button on o or above it: the one a tap on o clicks.
UiButton* buttonAbove(SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* b = o->getComponent<UiButton>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

}  // namespace

// Boxes are compared by their centres in pixels, with y growing downward. One within 45 degrees of
// the direction beats any outside it, however near; distance decides only between equals. Going
// right from (0, 0), a centre at (100, 80) wins over one at (10, 30), because 30 is more than 10.
// The result is -1 when nothing lies that way, and the earlier box wins a tie.
int uiNearestInDirection(const UiBox& from, const std::vector<UiBox>& boxes, Direction d) {
    const Vec2 c = from.center();
    int best = -1;
    bool bestInCone = false;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < int(boxes.size()); ++i) {
        const Vec2 delta = boxes[std::size_t(i)].center() - c;
        float along = 0, across = 0;
        switch (d) {
            case Direction::Left:
                along = -delta.x, across = delta.y;
                break;
            case Direction::Right:
                along = delta.x, across = delta.y;
                break;
            case Direction::Up:
                along = -delta.y, across = delta.x;
                break;
            case Direction::Down:
                along = delta.y, across = delta.x;
                break;
        }
        if (!(along > 0.5f)) continue;  // behind, beside, or the box itself
        const bool inCone = std::fabs(across) <= along;
        const float distance = std::hypot(along, across);
        if ((inCone && !bestInCone) || (inCone == bestInCone && distance < bestDistance)) {
            best = i;
            bestInCone = inCone;
            bestDistance = distance;
        }
    }
    return best;
}

UiFocus::UiFocus(World& world) : world_(world) {}

UiFocus::~UiFocus() {
    if (attached_) {
        world_.removeSystem(this);
        // Another focus may have taken the service slot since; only its own entry is cleared.
        if (world_.service<UiFocus>() == this) world_.setService<UiFocus>(nullptr);
    }
}

void UiFocus::attach() {
    if (attached_) return;
    attached_ = true;
    world_.addSystem(this);
    world_.setService<UiFocus>(this);
}

bool UiFocus::install(int layerOrder) {
    attach();
    Renderer* r = world_.service<Renderer>();
    if (!r) return false;
    // The layer is not removed in the destructor, so the callback checks this token before it
    // touches the object.
    std::weak_ptr<int> alive = alive_;
    r->addLayer(layerOrder, [this, alive](World&, Graphics& g) {
        if (!alive.expired()) drawMark(g);
    });
    return true;
}

UiButton* UiFocus::focused() const {
    SceneObject* o = focused_.get();
    return o ? o->getComponent<UiButton>() : nullptr;
}

void UiFocus::focus(UiButton* button) { focused_ = button ? ObjectRef(&button->object()) : ObjectRef(); }

void UiFocus::setField(UiButton* button) { field_ = button ? ObjectRef(&button->object()) : ObjectRef(); }

void UiFocus::leaveOut(UiButton& button) { leftOut_.emplace_back(&button.object()); }

bool UiFocus::leftOut(const UiButton& button) const {
    if (field_.get() == &button.object()) return true;
    return std::any_of(leftOut_.begin(), leftOut_.end(),
                       [&](const ObjectRef& r) { return r.get() == &button.object(); });
}

UiBox UiFocus::face(const UiButton& button) {
    const SceneObject& o = faceObject(button);
    return uiBounds(uiToPixels(o), uiPlacement(o).rect);
}

bool UiFocus::reachable(const UiButton& button) const {
    auto* ui = world_.service<UiSystem>();
    if (!ui) return false;
    const UiBox box = face(button);
    const Vec2 out = ui->outputSize();
    const Vec2 c = box.center();
    if (box.w <= 0 || box.h <= 0 || c.x < 0 || c.y < 0 || c.x > out.x || c.y > out.y) return false;
    // The hit must lead back to this very button: one covered at its centre by something else, or
    // by a nested button, does not count.
    return buttonAbove(ui->hitTest(c)) == &button;
}

bool UiFocus::canFocus(const UiButton& button) const {
    return button.clickable() && !leftOut(button) && reachable(button);
}

std::vector<UiButton*> UiFocus::targets() const {
    std::vector<UiButton*> all;
    world_.root().getComponentsInChildren<UiButton>(all);
    std::vector<UiButton*> out;
    for (UiButton* b : all)
        if (canFocus(*b)) out.push_back(b);
    return out;
}

bool UiFocus::press(UiButton& button) {
    if (!button.clickable()) return false;
    // A listener may change the list: run what was there.
    auto calls = button.onPress;
    for (auto& fn : calls) {
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            button.world().log().warn("a press on " + button.object().name() + " failed: " + e.what());
        } catch (...) {
            button.world().log().warn("a press on " + button.object().name() + " failed");
        }
    }
    // click() checks clickable() again, so an onPress listener that disables the button prevents
    // the click, while the result here is still true.
    button.click();
    return true;
}

void UiFocus::pointerRouting(World& world) {
    Input& in = world.input();
    const bool keysLast = in.lastDevice() != InputDevice::Pointer;
    const bool wasShown = shown_;
    // Cleared first, so that every early return below leaves the mark hidden; wasShown keeps the
    // previous frame's answer.
    shown_ = false;
    // The pointer was used last: no mark to show and nothing to move, so nothing to look up.
    if (!keysLast && !in.submitPressed()) return;
    UiButton* current = focused();
    if (current && !canFocus(*current)) {
        // Gone with its screen: asked again every frame it would cost a hit test each time.
        current = nullptr;
        focused_ = {};
    }
    const bool keyNow = in.submitPressed() || std::any_of(std::begin(kDirections), std::end(kDirections),
                                                          [&](Direction d) { return in.movePressed(d); });
    // targets() costs a hit test for each clickable button that is not left out. It runs at once
    // on a key or when the mark was just showing; otherwise an idle screen without a focus is
    // searched only once in kIdleSearchFrames frames.
    if (!current && keysLast && (keyNow || wasShown || ++framesSinceSearch_ >= kIdleSearchFrames)) {
        // The focus left with its screen (or never was): the first button of what is shown now.
        framesSinceSearch_ = 0;
        std::vector<UiButton*> all = targets();
        current = all.empty() ? nullptr : all.front();
        if (current) focused_ = &current->object();
    }
    if (!current || !keysLast) {
        // With no focus, submit goes to the field button, which targets() leaves out and the
        // arrows therefore never reach. It is still pressed only if clickable and not covered.
        if (in.submitPressed() && !current) {
            UiButton* field = nullptr;
            if (SceneObject* o = field_.get()) field = o->getComponent<UiButton>();
            if (field && field->clickable() && reachable(*field)) {
                in.takeSubmit();
                press(*field);
            }
        }
        return;
    }
    shown_ = true;
    if (in.submitPressed()) {
        in.takeSubmit();
        // The first key after the pointer only brings the mark back.
        if (wasShown) press(*current);
        return;
    }
    // A direction key, like submit, only brings a hidden mark back and does not move it.
    if (!wasShown) return;
    for (Direction d : kDirections) {
        if (!in.movePressed(d)) continue;
        std::vector<UiButton*> all = targets();
        std::vector<UiBox> boxes;
        boxes.reserve(all.size());
        for (UiButton* b : all) boxes.push_back(face(*b));
        // The current button is in the list too, but its own distance along the direction is 0, so
        // it cannot be chosen. On -1 the focus stays where it is.
        const int next = uiNearestInDirection(face(*current), boxes, d);
        if (next >= 0) focused_ = &all[std::size_t(next)]->object();
        // One move a frame: with several directions pressed, the first in kDirections order that
        // was pressed is used, even if it finds nothing.
        break;
    }
}

void UiFocus::drawMark(Graphics& g) {
    UiButton* b = shown_ ? focused() : nullptr;
    // Checked again because the button may have been hidden, covered or disabled since the routing
    // ran.
    if (!b || !canFocus(*b)) return;
    const UiCanvas* canvas = uiCanvasOf(b->object());
    const float k = canvas ? canvas->scaleFactor() : 1.0f;
    const UiBox f = face(*b);
    // Gap and width are in canvas units and scale with the canvas, but the bars stay at least one
    // pixel thick: a width of 1 at scale 0.5 is drawn as 1, not 0.5.
    const float gap = markGap * k, t = std::max(1.0f, markWidth * k);
    const float x0 = f.x - gap - t, y0 = f.y - gap - t, x1 = f.x + f.w + gap + t, y1 = f.y + f.h + gap + t;
    auto bar = [&](float ax, float ay, float bx, float by) {
        g.fillQuad(Affine2{bx - ax, 0, 0, by - ay, ax, ay}, markColor);
    };
    // Without this, a clip still set from earlier drawing could cut the mark off.
    g.setClip(nullptr);
    bar(x0, y0, x1, y0 + t);  // top
    bar(x0, y1 - t, x1, y1);  // bottom
    // The side bars fit between the top and bottom ones, so a translucent colour is not laid twice
    // at the corners.
    bar(x0, y0 + t, x0 + t, y1 - t);
    bar(x1 - t, y0 + t, x1, y1 - t);
}

}  // namespace eng
