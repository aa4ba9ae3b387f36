#pragma once
// The root of a UI tree: maps canvas units onto the output so that the layout made for the
// reference resolution fits any window size and aspect ratio.
#include "engine/core/scene.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class UiCanvas : public Component {
public:
    // The layout is made for this size; on it, one canvas unit is one pixel.
    Vec2 referenceResolution{1920, 1080};
    // 0 follows the output's width, 1 its height; between them the two scalings blend
    // logarithmically, so doubling the width and halving the height cancel out at 0.5.
    float match = 0.5f;
    // Instead of match: the reference turned to the output's orientation (1080 x 1920 on a tall
    // output) and fitted whole inside it. Its shorter side meets the output's shorter side unless
    // its longer side would then stick out; the canvas is the reference or longer along one axis,
    // never shorter, and units stay square.
    bool fitShorterSide = false;
    // Higher draws later, on top, and is the first to be asked for a tap.
    int sortOrder = 0;

    // Output pixels per canvas unit, from the current output size.
    float scaleFactor() const;
    // Output size in pixels: the graphics backend's, or the camera's when nothing draws.
    Vec2 outputSize() const;
    // The canvas rectangle in canvas units, centred on its origin.
    Vec2 size() const;
    UiBox localRect() const;
    // Canvas units (origin at the centre, y up) to output pixels (origin top-left, y down).
    Affine2 toPixels() const;
    // Whether this canvas is the root of its tree (no canvas above it). A canvas under another
    // one is laid out and drawn as a plain element of that one.
    bool isRoot() const;

    bool wantsFrames() const override { return false; }

private:
    // The last scale worked out and what it was worked out from: the elements of a canvas ask
    // for it many times a frame, and it changes only with the output or the rules above.
    struct ScaleMemo {
        Vec2 output{-1, -1}, reference;
        float match = 0;
        bool fit = false;
        float scale = 1;
    };
    mutable ScaleMemo memo_;
    float scaleAt(Vec2 out) const;
};

// The pure scaling rules, for a given output and reference size.
float uiCanvasScale(Vec2 output, Vec2 reference, float match);
float uiCanvasFitScale(Vec2 output, Vec2 reference);

}  // namespace eng
