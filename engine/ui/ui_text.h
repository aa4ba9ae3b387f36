#pragma once
// Text in its element's rectangle. The words are rendered into a texture of their own, which is
// kept until the text, its size, colour, font or wrap width changes; opacity alone does not
// render it again, nor does moving, turning or scaling the element.
#include <string>

#include "engine/core/scene.h"
#include "engine/render/graphics.h"
#include "engine/ui/ui_rect.h"

namespace eng {

enum class UiAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Wrap: lines break at the rectangle's width. Overflow: one line, as wide as it needs.
enum class UiHorizontalFit { Wrap, Overflow };
// Truncate: lines that do not fit under the rectangle are left out (the first line always shows).
// Overflow: every line shows, past the rectangle if need be.
enum class UiVerticalFit { Truncate, Overflow };

class UiText : public Component {
public:
    std::string text;
    std::string font = "regular";  // "regular", "bold" or "light"
    int fontSize = 40;             // canvas units
    Color color = Color::white();
    UiAlign alignment = UiAlign::UpperLeft;
    UiHorizontalFit horizontalFit = UiHorizontalFit::Wrap;
    UiVerticalFit verticalFit = UiVerticalFit::Truncate;
    // Shrinks the size, down to minSize, until the text fits the rectangle.
    bool bestFit = false;
    int minSize = 10;
    bool catchesTaps = false;

    // Times the text was rendered into a texture.
    int renderCount() const { return renderCount_; }
    // The size last drawn at (fontSize, or what best fit chose).
    int shownSize() const { return shownSize_; }
    // Size the text needs at fontSize, in canvas units (wrapped at the rectangle's width when it wraps).
    Vec2 preferredSize() const;

    // Draws into rect (own space) mapped to pixels by toPixels; scale is the canvas's pixels per
    // unit, so that the texture is rendered at the size it is shown.
    void draw(Graphics& g, const Affine2& toPixels, const UiBox& rect, float scale, float alpha);
    // Gives the texture back to the graphics backend; the next draw renders again.
    void releaseTexture();

    // The texture goes back when the text is destroyed (or removed from its object).
    void onDestroy() override;
    bool wantsFrames() const override { return false; }

private:
    struct RenderKey {
        std::string text, font;
        int pixelSize = 0;
        float r = 0, g = 0, b = 0;
        int wrapWidth = 0, align = 0;
        bool operator==(const RenderKey&) const = default;
    };
    struct FitKey {
        std::string text, font;
        int fontSize = 0, minSize = 0, wrapWidth = 0, width = 0, height = 0;
        float scale = 0;
        const Graphics* graphics = nullptr;
        bool operator==(const FitKey&) const = default;
    };
    int chooseSize(Graphics& g, int wrapWidth, int widthPx, int heightPx, float scale);
    bool ensureTexture(Graphics& g, const TextStyle& style);
    int lineHeight(Graphics& g, const TextStyle& style);

    int renderCount_ = 0;
    int shownSize_ = 0;
    TextureId texture_ = kNoTexture;
    Graphics* owner_ = nullptr;
    int texW_ = 0, texH_ = 0;
    bool keyed_ = false;
    RenderKey key_;
    bool fitted_ = false;
    FitKey fitKey_;
    int fitSize_ = 0;
    std::string lineFont_;
    int linePixelSize_ = 0, lineHeight_ = 0;
    const Graphics* lineGraphics_ = nullptr;
    bool warned_ = false;
};

}  // namespace eng
