/*
 * Turns an image's sprite, colour and fill settings into textured or plain quads. draw works out
 * one tint and leaves early when nothing would show, then takes one of three paths: a flat
 * rectangle, a single picture, or nine slices. The two sprite paths share drawPiece, which trims
 * destination and source together at the fill edge. Boxes have y up while source rectangles have y
 * down, and unitToBox makes the flip.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {

// The unit square (y down) onto a box given by its left, bottom, right and top edges (y up).
Affine2 unitToBox(float x0, float y0, float x1, float y1) { return {x1 - x0, 0, 0, -(y1 - y0), x0, y1}; }

// The x range that may be drawn, infinite on a side that is not cut, so callers can take min and
// max without a special case.
struct Cut {
    float from = -std::numeric_limits<float>::infinity();
    float to = std::numeric_limits<float>::infinity();
};

// With a box at x 0, 200 wide, and a fill of 0.25, the left fill ends at 50 and the right fill
// starts at 150.
Cut fillCut(const UiBox& box, float fill, bool fromRight) {
    Cut c;
    if (fill >= 1) return c;
    if (fromRight)
        c.from = box.x + box.w * (1 - fill);
    else
        c.to = box.x + box.w * fill;
    return c;
}

// Draws the part of a source rectangle whose destination [x0, x1] × [y0, y1] lies inside the cut.
void drawPiece(Graphics& g, TextureId tex, const PixelRect& src, const Affine2& m, float x0, float y0, float x1,
               float y1, Cut cut, Color c) {
    if (x1 <= x0 || y1 <= y0 || src.w <= 0 || src.h <= 0) return;
    float a = std::max(x0, cut.from), b = std::min(x1, cut.to);
    if (b <= a) return;
    PixelRect s = src;
    if (a > x0 || b < x1) {
        // The source is trimmed by the same share as the destination, so a partial fill reveals
        // the picture without squeezing it: a 64 pixel source over 0 to 200, cut at 50, keeps
        // columns 0 to 16.
        int sx0 = src.x + int(std::lround(float(src.w) * (a - x0) / (x1 - x0)));
        int sx1 = src.x + int(std::lround(float(src.w) * (b - x0) / (x1 - x0)));
        s.x = sx0;
        s.w = sx1 - sx0;
        // A very thin remainder can round to no source columns at all, and then nothing is drawn.
        if (s.w <= 0) return;
    }
    g.drawQuad(tex, s, m * unitToBox(a, y0, b, y1), c);
}

}  // namespace

bool UiImage::setNativeSize() {
    Graphics* g = uiGraphics(world());
    UiRect* r = object().getComponent<UiRect>();
    const SpriteFrame* f = g && !sprite.empty() ? g->sprite(sprite) : nullptr;
    if (!f || !r) return false;
    r->setSize({float(f->rect.w), float(f->rect.h)});
    return true;
}

void UiImage::draw(Graphics& g, const Affine2& m, const UiBox& rect, float alpha) {
    Color c = color * stateTint_;
    c.a *= alpha;
    float fill = clamp01(fillAmount);
    if (c.a <= 0 || fill <= 0 || rect.w <= 0 || rect.h <= 0) return;

    if (sprite.empty()) {
        Cut cut = fillCut(rect, fill, fillFromRight);
        float x0 = std::max(rect.x, cut.from), x1 = std::min(rect.x + rect.w, cut.to);
        if (x1 > x0) g.fillQuad(m * unitToBox(x0, rect.y, x1, rect.y + rect.h), c);
        return;
    }

    const SpriteFrame* f = g.sprite(sprite);
    if (!f) {
        // Remembers the last missing name, so drawing every frame logs it once until another
        // missing name turns up.
        if (warnedSprite_ != sprite) {
            warnedSprite_ = sprite;
            world().log().warn("no sprite named \"" + sprite + "\" (image on " + object().name() + ")");
        }
        return;
    }
    PixelRect src = f->rect;
    if (cropToFill && src.w > 0 && src.h > 0) {
        // A 200 x 100 source in a square rectangle wants shape 1, so it keeps 100 columns starting
        // 50 in. At least one pixel is kept.
        float wanted = rect.w / rect.h;
        if (float(src.w) / float(src.h) > wanted) {
            int w = std::max(1, int(std::lround(float(src.h) * wanted)));
            src.x += (src.w - w) / 2;
            src.w = w;
        } else {
            int h = std::max(1, int(std::lround(float(src.w) / wanted)));
            src.y += (src.h - h) / 2;
            src.h = h;
        }
    }
    int l = std::max(0, f->border[0]), t = std::max(0, f->border[1]);
    int r = std::max(0, f->border[2]), b = std::max(0, f->border[3]);
    // Borders that do not fit in the source, which may already be cropped, would give the middle
    // slice a negative size, so the picture is then drawn whole.
    bool sliced = (l | t | r | b) != 0 && l + r <= src.w && t + b <= src.h;

    if (!sliced) {
        UiBox box = rect;
        if (preserveAspect && src.w > 0 && src.h > 0) {
            float aspect = float(src.w) / float(src.h);
            if (rect.w / rect.h > aspect) {
                box.w = rect.h * aspect;
                box.x = rect.x + (rect.w - box.w) / 2;
            } else {
                box.h = rect.w / aspect;
                box.y = rect.y + (rect.h - box.h) / 2;
            }
        }
        // The fill is measured on the fitted box, not on the rectangle, so half a fill shows half
        // the picture even with empty bands beside it.
        drawPiece(g, f->texture, src, m, box.x, box.y, box.x + box.w, box.y + box.h, fillCut(box, fill, fillFromRight),
                  c);
        return;
    }

    float k = pixelsPerUnitMultiplier > 0 ? 1 / pixelsPerUnitMultiplier : 1;
    float bl = float(l) * k, br = float(r) * k, bt = float(t) * k, bb = float(b) * k;
    // Both borders shrink by one factor and meet exactly: 30 and 10 in a width of 20 become 15 and
    // 5.
    if (bl + br > rect.w) {
        float f2 = rect.w / (bl + br);
        bl *= f2;
        br *= f2;
    }
    if (bt + bb > rect.h) {
        float f2 = rect.h / (bt + bb);
        bt *= f2;
        bb *= f2;
    }
    float xs[4] = {rect.x, rect.x + bl, rect.x + rect.w - br, rect.x + rect.w};
    float ys[4] = {rect.y + rect.h, rect.y + rect.h - bt, rect.y + bb, rect.y};  // top to bottom
    int sx[4] = {src.x, src.x + l, src.x + src.w - r, src.x + src.w};
    int sy[4] = {src.y, src.y + t, src.y + src.h - b, src.y + src.h};
    Cut cut = fillCut(rect, fill, fillFromRight);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            PixelRect piece{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            // ys runs downwards, so the lower edge of a row is ys[row + 1]. The one cut spans the
            // whole rectangle, so a slice beyond it drops out in drawPiece.
            drawPiece(g, f->texture, piece, m, xs[col], ys[row + 1], xs[col + 1], ys[row], cut, c);
        }
}

}  // namespace eng
