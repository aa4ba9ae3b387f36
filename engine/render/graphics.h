#pragma once
// What the engine needs of a drawing backend. The game never sees it: sprites,
// UI widgets and GUI passes draw through the renderer, which draws through this.
#include <string>

#include "engine/core/math.h"

namespace eng {

using TextureId = int;
constexpr TextureId kNoTexture = -1;

// Pixel rectangle inside a texture.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A named picture: where it lies in its texture and how large it is in the world.
struct SpriteFrame {
    TextureId texture = kNoTexture;
    PixelRect rect;
    float pixelsPerUnit = 100;  // world size = pixels / pixelsPerUnit at scale 1
    // Nine-slice borders in pixels (left, top, right, bottom); all zero for a plain picture.
    int border[4] = {0, 0, 0, 0};
    Vec2 worldSize() const { return {float(rect.w) / pixelsPerUnit, float(rect.h) / pixelsPerUnit}; }
};

struct TextStyle {
    std::string font = "regular";  // "regular", "bold" or "light"
    int pixelSize = 40;
    Color color = Color::white();
    int wrapWidth = 0;  // pixels; 0 = one line
    int align = 0;      // -1 left, 0 centre, 1 right (for wrapped lines)
};

class Graphics {
public:
    virtual ~Graphics() = default;
    // Size of what is drawn, in pixels (the renderer's output size on high-DPI screens).
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // A sprite by name (the art's file name without extension); nullptr when unknown.
    virtual const SpriteFrame* sprite(const std::string& name) = 0;

    // Renders text into a texture of its own; the caller releases it.
    virtual TextureId renderText(const std::string& text, const TextStyle& style, int* w, int* h) = 0;
    // Measures text without drawing it.
    virtual void measureText(const std::string& text, const TextStyle& style, int* w, int* h) = 0;
    virtual void releaseTexture(TextureId id) = 0;

    virtual void beginFrame(Color clear) = 0;
    // Draws the source rectangle of a texture onto the unit square [0,1]x[0,1]
    // (x right, y down, (0,0) the picture's top-left corner) mapped to output
    // pixels by the matrix, tinted.
    virtual void drawQuad(TextureId tex, const PixelRect& src, const Affine2& unitToPixels, Color tint) = 0;
    // An untextured filled quad, the same mapping.
    virtual void fillQuad(const Affine2& unitToPixels, Color color) = 0;
    // Limits drawing to a pixel rectangle; nullptr lifts the limit.
    virtual void setClip(const PixelRect* rect) = 0;
    virtual void endFrame() = 0;
    // Writes the last finished frame as a PNG.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Number of draw calls in the last frame (for benchmarks and tests).
    virtual int drawCount() const { return 0; }
};

}  // namespace eng
