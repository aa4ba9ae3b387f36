#include "engine/render/renderer.h"

#include <algorithm>
#include <exception>
#include <set>

#include "engine/render/sprite_view.h"

namespace eng {

struct Renderer::Scratch {
    struct Item {
        const SpriteView* view;
        Affine2 objectToWorld;
    };
    std::vector<Item> items;
    std::vector<const GuiDraw*> gui;
    std::set<std::string> warned;

    void warnOnce(World& w, const std::string& name, const std::string& where) {
        if (warned.insert(name).second) w.log().warn("no sprite named \"" + name + "\" (" + where + ")");
    }

    // Every visible sprite of active objects, in hierarchy order, with its object's world matrix.
    void collect(const SceneObject& o, const Affine2& parentToWorld) {
        for (const auto& child : o.children()) {
            if (!child->activeInHierarchy() || child->destroyed()) continue;
            Affine2 m = parentToWorld * child->localMatrix();
            for (const auto& c : child->components()) {
                if (!c->isActiveAndEnabled()) continue;
                auto* view = dynamic_cast<const SpriteView*>(c.get());
                if (view && view->visible && !view->sprite.empty()) items.push_back({view, m});
            }
            collect(*child, m);
        }
    }
};

Renderer::Renderer(Graphics* graphics) : graphics_(graphics), scratch_(std::make_unique<Scratch>()) {}

Renderer::~Renderer() = default;

void Renderer::addLayer(int order, Layer draw) {
    // Layers of equal order draw in the order they were added.
    auto at =
        std::upper_bound(layers_.begin(), layers_.end(), order, [](int o, const Entry& e) { return o < e.order; });
    layers_.insert(at, Entry{order, std::move(draw)});
}

Affine2 Renderer::worldToPixels(const World& w) const {
    // The world hands out its camera only for writing; this only reads it.
    const Camera& cam = const_cast<World&>(w).camera();
    float width = float(graphics_ ? graphics_->outputWidth() : cam.pixelWidth);
    float height = float(graphics_ ? graphics_->outputHeight() : cam.pixelHeight);
    if (cam.orthographicSize <= 0 || height <= 0) return {0, 0, 0, 0, width / 2, height / 2};
    // The visible height is twice the orthographic size; pixel y grows downwards.
    float k = height / (2 * cam.orthographicSize);
    return {k, 0, 0, -k, width / 2 - cam.position.x * k, height / 2 + cam.position.y * k};
}

void Renderer::draw(World& w) {
    spritesDrawn_ = 0;
    if (!graphics_) return;
    Graphics& g = *graphics_;
    int width = g.outputWidth(), height = g.outputHeight();
    if (width <= 0 || height <= 0) return;  // a minimised window has nothing to draw into
    w.camera().pixelWidth = width;
    w.camera().pixelHeight = height;

    g.beginFrame(clearColor);
    g.setClip(nullptr);

    Scratch& s = *scratch_;
    s.items.clear();
    s.collect(w.root(), w.root().localMatrix());
    std::stable_sort(s.items.begin(), s.items.end(), [](const Scratch::Item& a, const Scratch::Item& b) {
        if (a.view->sortingLayer != b.view->sortingLayer) return a.view->sortingLayer < b.view->sortingLayer;
        return a.view->order < b.view->order;
    });
    Affine2 view = worldToPixels(w);
    for (const auto& item : s.items) {
        const SpriteView& sv = *item.view;
        const SpriteFrame* frame = g.sprite(sv.sprite);
        if (!frame) {
            s.warnOnce(w, sv.sprite, "sprite on " + sv.object().name());
            continue;
        }
        if (sv.color.a <= 0) continue;
        g.drawQuad(frame->texture, frame->rect,
                   view * item.objectToWorld * spriteUnitMatrix(*frame, sv.flipX, sv.flipY), sv.color);
        ++spritesDrawn_;
    }

    for (auto& layer : layers_) {
        try {
            layer.draw(w, g);
        } catch (const std::exception& e) {
            w.log().warn(std::string("a drawing layer failed: ") + e.what());
        }
        g.setClip(nullptr);
    }

    // The GUI pass covers the whole output; lower depth draws later, so on top.
    s.gui.clear();
    for (const auto& d : w.guiDraws()) s.gui.push_back(&d);
    std::stable_sort(s.gui.begin(), s.gui.end(),
                     [](const GuiDraw* a, const GuiDraw* b) { return a->depth > b->depth; });
    Affine2 fullScreen{float(width), 0, 0, float(height), 0, 0};
    for (const GuiDraw* d : s.gui) {
        if (d->tint.a <= 0) continue;
        if (d->texture.empty()) {
            g.fillQuad(fullScreen, d->tint);
            continue;
        }
        const SpriteFrame* frame = g.sprite(d->texture);
        if (!frame) {
            s.warnOnce(w, d->texture, "GUI pass");
            continue;
        }
        g.drawQuad(frame->texture, frame->rect, fullScreen, d->tint);
    }
    g.endFrame();
}

}  // namespace eng
