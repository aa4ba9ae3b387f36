/*
 * Draws a text element by rendering its words into one texture and placing that texture, aligned,
 * in the element's rectangle. draw asks chooseSize for a font size, ensureTexture for a matching
 * texture and, when lines must be cut, lineHeight for the height of one. Each of these keeps its
 * last result and works it out again when its inputs or the Graphics backend change. preferredSize
 * measures afresh and leaves those results alone.
 */
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {

// Both helpers rely on the order of UiAlign, three columns to a row: MiddleRight is 5, so its
// column is 5 % 3 = 2 and its row 5 / 3 = 1.
int column(UiAlign a) { return int(a) % 3; }  // 0 left, 1 centre, 2 right
int row(UiAlign a) { return int(a) / 3; }     // 0 upper, 1 middle, 2 lower

int pixels(float units, float scale) { return std::max(1, int(std::lround(units * scale))); }

// Whole pixels that fit in a length (a hair of float error does not cost a pixel).
int fitPixels(float units, float scale) { return int(std::floor(units * scale + 0.01f)); }

}  // namespace

// The key has to go with the texture: were keyed_ left set, ensureTexture would take the missing
// texture for a failed render and not draw the text again.
void UiText::releaseTexture() {
    if (texture_ != kNoTexture && owner_) owner_->releaseTexture(texture_);
    texture_ = kNoTexture;
    keyed_ = false;
}

void UiText::onDestroy() {
    // Only the backend now in use can take the texture back; one that was replaced may be gone.
    if (owner_ != uiGraphics(world())) texture_ = kNoTexture;
    releaseTexture();
}

// The halving search assumes that a smaller size never needs more room. From 40 down to 10 it
// tries 40, then (10 + 39) / 2 = 24, and if that fits (25 + 39) / 2 = 32.
int UiText::chooseSize(Graphics& g, int wrapWidth, int widthPx, int heightPx, float scale) {
    if (!bestFit) return fontSize;
    FitKey k{text, font, fontSize, minSize, wrapWidth, widthPx, heightPx, scale, &g};
    if (fitted_ && k == fitKey_) return fitSize_;
    auto fits = [&](int size) {
        TextStyle st;
        st.font = font;
        st.pixelSize = pixels(float(size), scale);
        st.wrapWidth = wrapWidth;
        int w = 0, h = 0;
        g.measureText(text, st, &w, &h);
        return w <= widthPx && h <= heightPx;
    };
    int hi = std::max(1, fontSize);
    int lo = std::clamp(minSize, 1, hi);
    // Stands when nothing fits: the text is then drawn at the smallest size and may still be too
    // big.
    int best = lo;
    if (fits(hi)) {
        best = hi;
    } else {
        // The largest size that fits; the sizes are few, so a plain halving search will do.
        int a = lo, b = hi - 1;
        while (a <= b) {
            int mid = (a + b) / 2;
            if (fits(mid)) {
                best = mid;
                a = mid + 1;
            } else {
                b = mid - 1;
            }
        }
    }
    fitKey_ = std::move(k);
    fitted_ = true;
    fitSize_ = best;
    return best;
}

// True when texture_ is ready to draw. A failed render is keyed too, so the same text is not tried
// again every frame, only after the key or the backend changes.
bool UiText::ensureTexture(Graphics& g, const TextStyle& st) {
    RenderKey k{text, st.font, st.pixelSize, st.color.r, st.color.g, st.color.b, st.wrapWidth, st.align};
    if (keyed_ && owner_ == &g && k == key_) return texture_ != kNoTexture;
    if (owner_ == &g)
        releaseTexture();
    else
        texture_ = kNoTexture;  // made by another backend: not ours to hand back here
    int w = 0, h = 0;
    texture_ = g.renderText(text, st, &w, &h);
    ++renderCount_;
    owner_ = &g;
    key_ = std::move(k);
    keyed_ = true;
    if (texture_ == kNoTexture || w <= 0 || h <= 0) {
        if (texture_ != kNoTexture) g.releaseTexture(texture_);
        texture_ = kNoTexture;
        if (!warned_) {
            warned_ = true;
            world().log().warn("text on " + object().name() + " could not be rendered (font \"" + st.font + "\")");
        }
        return false;
    }
    texW_ = w;
    texH_ = h;
    return true;
}

int UiText::lineHeight(Graphics& g, const TextStyle& st) {
    if (lineGraphics_ != &g || lineFont_ != st.font || linePixelSize_ != st.pixelSize) {
        TextStyle one = st;
        one.wrapWidth = 0;
        int w = 0, h = 0;
        g.measureText("Ag", one, &w, &h);
        lineGraphics_ = &g;
        lineFont_ = st.font;
        linePixelSize_ = st.pixelSize;
        // At least 1, because draw divides by it.
        lineHeight_ = std::max(1, h);
    }
    return lineHeight_;
}

void UiText::draw(Graphics& g, const Affine2& toPixels, const UiBox& rect, float scale, float alpha) {
    if (text.empty()) {
        releaseTexture();
        return;
    }
    float opacity = color.a * alpha;
    if (opacity <= 0 || scale <= 0) return;
    bool wrap = horizontalFit == UiHorizontalFit::Wrap;
    int widthPx = fitPixels(rect.w, scale), heightPx = fitPixels(rect.h, scale);
    if (wrap && widthPx < 1) return;  // nowhere to put a single letter

    int size = chooseSize(g, wrap ? widthPx : 0, widthPx, heightPx, scale);
    shownSize_ = size;
    TextStyle st;
    st.font = font;
    st.pixelSize = pixels(float(size), scale);
    // Opacity goes into the quad's tint instead, so a fade leaves the render key unchanged.
    st.color = {color.r, color.g, color.b, 1};
    st.wrapWidth = wrap ? widthPx : 0;
    st.align = column(alignment) - 1;
    if (!ensureTexture(g, st)) return;

    int shownH = texH_;
    // Cuts at whole lines: with 100 px of height and 30 px lines, 100 / 30 = 3 lines, so 90 px of
    // a taller texture are shown.
    if (verticalFit == UiVerticalFit::Truncate && texH_ > heightPx) {
        int line = lineHeight(g, st);
        int lines = std::max(1, heightPx / line);
        shownH = std::min(texH_, lines * line);
    }
    float bw = float(texW_) / scale, bh = float(shownH) / scale;
    float x0 = rect.x, y0 = rect.y;
    switch (column(alignment)) {
        case 0:
            break;
        case 1:
            x0 = rect.x + (rect.w - bw) / 2;
            break;
        default:
            x0 = rect.x + rect.w - bw;
            break;
    }
    // y grows upwards here, so the upper row is measured from rect.y + rect.h.
    switch (row(alignment)) {
        case 0:
            y0 = rect.y + rect.h - bh;
            break;
        case 1:
            y0 = rect.y + (rect.h - bh) / 2;
            break;
        default:
            break;
    }
    // The negative height flips the quad: its (0, 0) corner lands at the top left of the text and
    // (1, 1) at the bottom right.
    Affine2 m = toPixels * Affine2{bw, 0, 0, -bh, x0, y0 + bh};
    if (std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f) {
        // Upright text lands on whole pixels, so that it stays sharp.
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    g.drawQuad(texture_, PixelRect{0, 0, texW_, shownH}, m, {1, 1, 1, opacity});
}

Vec2 UiText::preferredSize() const {
    World& w = world();
    Graphics* g = uiGraphics(w);
    if (!g || text.empty()) return {};
    UiCanvas* c = uiCanvasOf(object());
    float scale = c ? c->scaleFactor() : 1;
    TextStyle st;
    st.font = font;
    st.pixelSize = pixels(float(fontSize), scale);
    if (horizontalFit == UiHorizontalFit::Wrap)
        st.wrapWidth = std::max(1, fitPixels(uiPlacement(object()).rect.w, scale));
    int tw = 0, th = 0;
    g->measureText(text, st, &tw, &th);
    return {float(tw) / scale, float(th) / scale};
}

}  // namespace eng
