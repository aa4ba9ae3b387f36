#pragma once
// The screens' building kit: small helpers that lay out UI in canvas units (1920 x 1080).
#include <algorithm>
#include <functional>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

namespace screens::kit {

inline constexpr eng::Vec2 kCentre{0.5f, 0.5f};
inline constexpr eng::Vec2 kTop{0.5f, 1};
inline constexpr eng::Vec2 kBottom{0.5f, 0};
inline constexpr eng::Vec2 kTopLeft{0, 1};
inline constexpr eng::Vec2 kTopRight{1, 1};
inline constexpr eng::Vec2 kBottomLeft{0, 0};
inline constexpr eng::Vec2 kBottomRight{1, 0};

inline const eng::Color kInk{0.96f, 0.97f, 1.0f, 1};
inline const eng::Color kMuted{0.70f, 0.78f, 0.92f, 1};
inline const eng::Color kWarm{1.0f, 0.74f, 0.28f, 1};
inline const eng::Color kShade{0.02f, 0.04f, 0.10f, 0.72f};
// Words on the light, cool faces (pills, chosen tabs, open level tiles): dark enough on every
// colour of them.
inline const eng::Color kOnCool{0.04f, 0.12f, 0.26f, 1};

// Shrinks a window laid out for the reference screen until it fits the canvas, with a margin;
// on the reference screen and on wider ones it stays at its own size. A window with an
// arrangement of its own for a tall screen (a phone held upright) has its size there too.
class WindowFit : public eng::Component {
public:
    eng::Vec2 size;        // the window's own size, canvas units
    eng::Vec2 tallSize{};  // its size on a tall canvas, when it is arranged anew there
    float margin = 24;     // kept free on each side

    void onStart() override { fit(); }
    void onFrame(float) override { fit(); }

private:
    void fit() {
        eng::UiCanvas* c = eng::uiCanvasOf(object());
        if (!c || size.x <= 0 || size.y <= 0) return;
        eng::Vec2 room = c->size();
        const eng::Vec2 own = room.y > room.x && tallSize.x > 0 && tallSize.y > 0 ? tallSize : size;
        float k = std::min({1.0f, (room.x - 2 * margin) / own.x, (room.y - 2 * margin) / own.y});
        k = std::max(k, 0.1f);
        object().setLocalScale({k, k, 1});
    }
};

// An element anchored at one point of its parent (anchor 0..1), placed at pos, of size.
inline eng::UiRect* place(eng::SceneObject* o, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                          eng::Vec2 pivot = {0.5f, 0.5f}) {
    auto* r = o->getComponent<eng::UiRect>();
    if (!r) r = o->addComponent<eng::UiRect>();
    r->setLayout(anchor, anchor, pivot, size, pos);
    return r;
}

inline eng::SceneObject* node(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor,
                              eng::Vec2 pos, eng::Vec2 size, bool active = true) {
    eng::SceneObject* o = w.createObject(name, parent, active);
    place(o, anchor, pos, size);
    return o;
}

// An element that fills its parent.
inline eng::SceneObject* fill(eng::World& w, eng::SceneObject* parent, const std::string& name, bool active = true) {
    eng::SceneObject* o = w.createObject(name, parent, active);
    o->addComponent<eng::UiRect>()->stretchToParent();
    return o;
}

// The "sprite" of a flat colour: an image without one is filled, which every renderer does far
// faster than stretching a small white picture over the screen.
inline const std::string kFlat;

inline eng::UiImage* image(eng::SceneObject* o, const std::string& sprite, eng::Color color = eng::Color::white(),
                           bool catches = false) {
    auto* i = o->addComponent<eng::UiImage>();
    i->sprite = sprite;
    i->color = color;
    i->catchesTaps = catches;
    return i;
}

inline eng::UiText* text(eng::SceneObject* o, const std::string& s, int size, eng::Color color = kInk,
                         eng::UiAlign align = eng::UiAlign::MiddleCenter, const char* font = "bold") {
    auto* t = o->addComponent<eng::UiText>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->font = font;
    t->horizontalFit = eng::UiHorizontalFit::Overflow;
    t->verticalFit = eng::UiVerticalFit::Overflow;
    return t;
}

inline eng::UiButton* button(eng::SceneObject* o, std::function<void()> onClick) {
    auto* b = o->addComponent<eng::UiButton>();
    if (onClick) b->onClick.push_back(std::move(onClick));
    return b;
}

// A round icon button: a disc with an icon on it.
inline eng::UiButton* iconButton(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor,
                                 eng::Vec2 pos, float size, const std::string& icon, std::function<void()> onClick,
                                 bool warm = false) {
    eng::SceneObject* o = node(w, parent, name, anchor, pos, {size, size});
    image(o, warm ? "button_round_warm" : "button_round", eng::Color::white(), true);
    eng::SceneObject* glyph = node(w, o, name + "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
    image(glyph, icon);
    return button(o, std::move(onClick));
}

// A pill button with a label.
inline eng::UiButton* labelButton(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor,
                                  eng::Vec2 pos, eng::Vec2 size, const std::string& label,
                                  std::function<void()> onClick, bool warm = false, const std::string& icon = "") {
    eng::SceneObject* o = node(w, parent, name, anchor, pos, size);
    image(o, warm ? "button_warm" : "button", eng::Color::white(), true);
    float left = 24;
    if (!icon.empty()) {
        float iconSize = size.y * 0.5f;
        eng::SceneObject* glyph = node(w, o, name + "Icon", {0, 0.5f}, {size.y * 0.5f, 0}, {iconSize, iconSize});
        image(glyph, icon);
        left = size.y * 0.5f + iconSize * 0.5f + 10;
    }
    // The label fills what the icon leaves, centred there.
    float width = size.x - left - 24;
    eng::SceneObject* t =
        node(w, o, name + "Label", {0.5f, 0.5f}, {left + width * 0.5f - size.x * 0.5f, 2}, {width, size.y});
    auto* label_ = text(t, label, int(size.y * 0.34f), warm ? eng::Color{0.22f, 0.12f, 0.02f, 1} : kOnCool);
    label_->bestFit = true;  // one line, smaller when the label is long
    label_->minSize = 18;
    return button(o, std::move(onClick));
}

// An audio source on a new object of its own.
inline eng::SoundSource* sound(eng::World& w, eng::SceneObject* parent, const char* name, const char* clip,
                               float volume = 1) {
    eng::SceneObject* o = w.createObject(name, parent);
    return o->addComponent<eng::SoundSource>(clip, volume, false);
}

}  // namespace screens::kit

}  // namespace clockhop
