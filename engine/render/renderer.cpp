#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "engine/render/sprite_view.h"

namespace eng {

namespace {

// The longest side, in output pixels, of a picture piece handed to the
// backend. A software triangle filler multiplies a texel coordinate by twice
// the triangle's area (in half pixels) in 32 bits: a clock drawn at a scale of
// 1 or more overflowed it and read outside its texture. With pieces of at most
// 256 x 256 pixels and atlas pages of at most 4096 texels the product stays
// under half the 32-bit range. Larger pictures go as pieces of at most this size.
constexpr double kMaxPiecePixels = 256;

bool finite(const Affine2& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

enum class Drawn { Whole, Pieces, Nothing, TooLarge };

// Draws a picture mapped onto the output by `m` (its unit square to pixels).
// One that fits a piece goes as it is; a larger one goes as the pieces of it
// that touch the output, each a whole number of texels. A transform that is
// not finite or has no area draws nothing; so does a picture of which a single
// texel would be larger than a piece.
Drawn drawPicture(Graphics& g, const SpriteFrame& frame, const Affine2& m, Color tint, int width, int height) {
    if (!finite(m)) return Drawn::Nothing;
    const double a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
    // The picture's two sides, in pixels.
    const double across = std::hypot(a, b), down = std::hypot(c, d);
    if (across <= kMaxPiecePixels && down <= kMaxPiecePixels) {
        g.drawQuad(frame.texture, frame.rect, m, tint);
        return Drawn::Whole;
    }
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return Drawn::Nothing;  // a line at most: nothing to see
    const int texelsX = frame.rect.w, texelsY = frame.rect.h;
    if (texelsX <= 0 || texelsY <= 0) return Drawn::Nothing;
    const double texelAcross = across / texelsX, texelDown = down / texelsY;
    if (texelAcross > kMaxPiecePixels || texelDown > kMaxPiecePixels) return Drawn::TooLarge;

    // The part of the unit square that lands on the output (with a pixel to spare).
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    double u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (double px : {-1.0, double(width) + 1}) {
        for (double py : {-1.0, double(height) + 1}) {
            double u = ia * (px - tx) + ic * (py - ty), v = ib * (px - tx) + id * (py - ty);
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
        }
    }
    u0 = std::max(u0, 0.0), v0 = std::max(v0, 0.0), u1 = std::min(u1, 1.0), v1 = std::min(v1, 1.0);
    if (u0 >= u1 || v0 >= v1) return Drawn::Nothing;  // wholly off the output
    const int x0 = int(std::floor(u0 * texelsX)), x1 = int(std::ceil(u1 * texelsX));
    const int y0 = int(std::floor(v0 * texelsY)), y1 = int(std::ceil(v1 * texelsY));
    const int stepX = std::max(1, int(kMaxPiecePixels / texelAcross));
    const int stepY = std::max(1, int(kMaxPiecePixels / texelDown));
    for (int y = y0; y < y1; y += stepY) {
        const int h = std::min(stepY, y1 - y);
        for (int x = x0; x < x1; x += stepX) {
            const int w = std::min(stepX, x1 - x);
            const Affine2 piece{float(w) / float(texelsX), 0, 0, float(h) / float(texelsY), float(x) / float(texelsX),
                                float(y) / float(texelsY)};
            const PixelRect src{frame.rect.x + x, frame.rect.y + y, w, h};
            g.drawQuad(frame.texture, src, m * piece, tint);
        }
    }
    return Drawn::Pieces;
}

}  // namespace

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
    float width = graphics_ ? float(graphics_->outputWidth()) : cam.outputSize().x;
    float height = graphics_ ? float(graphics_->outputHeight()) : cam.outputSize().y;
    if (cam.orthographicSize <= 0 || height <= 0) return {0, 0, 0, 0, width / 2, height / 2};
    if (cam.quarterTurn()) {
        // Turned a quarter: the view's height is the output's width; world x runs up, y to the left.
        float k = width / (2 * cam.orthographicSize);
        return {0, -k, -k, 0, width / 2 + cam.position.y * k, height / 2 + cam.position.x * k};
    }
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
    w.camera().setOutputSize(width, height);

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
        Drawn drawn = drawPicture(g, *frame, view * item.objectToWorld * spriteUnitMatrix(*frame, sv.flipX, sv.flipY),
                                  sv.color, width, height);
        if (drawn == Drawn::TooLarge && s.warned.insert("\x1f" + sv.object().name()).second)
            w.log().warn("\"" + sv.object().name() + "\" is scaled too large to draw");
        if (drawn == Drawn::Whole || drawn == Drawn::Pieces) ++spritesDrawn_;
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
