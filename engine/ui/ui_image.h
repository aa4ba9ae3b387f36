#pragma once
// A picture or a plain colour filling its element's rectangle.
#include <string>

#include "engine/core/scene.h"
#include "engine/render/graphics.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class UiImage : public Component {
public:
    std::string sprite;  // art name; empty draws a plain rectangle of the colour
    Color color = Color::white();
    // Taps on the rectangle land here and stop (the image is a tap target), even when it is clear.
    bool catchesTaps = true;
    // Keeps the sprite's shape: the picture is fitted inside the rectangle and centred.
    bool preserveAspect = false;
    // Keeps the sprite's shape and fills the whole rectangle: what does not fit is cut off
    // evenly on both sides (a backdrop on a screen of any shape).
    bool cropToFill = false;
    // A sprite with borders is drawn in nine slices: the corners keep their size, the edges
    // stretch along one axis and the middle along both. A border of B pixels takes
    // B / pixelsPerUnitMultiplier canvas units; borders shrink together when the rectangle is smaller.
    float pixelsPerUnitMultiplier = 1;
    // Horizontal fill, 0..1: only this part of the image is drawn, from the left edge
    // (or from the right edge with fillFromRight).
    float fillAmount = 1;
    bool fillFromRight = false;

    // Gives the element the sprite's size in pixels (one canvas unit per pixel), keeping its anchors.
    // False when there is no such sprite, no graphics or no UiRect.
    bool setNativeSize();

    // A further multiplier on the colour, set by a button to show its state.
    Color stateTint() const { return stateTint_; }
    void setStateTint(Color c) { stateTint_ = c; }

    // Draws into rect (own space) mapped to pixels by toPixels, with a hierarchy opacity.
    void draw(Graphics& g, const Affine2& toPixels, const UiBox& rect, float alpha);

    bool wantsFrames() const override { return false; }

private:
    Color stateTint_ = Color::white();
    std::string warnedSprite_;
};

}  // namespace eng
