/*
 * Turns the output size and the reference resolution into one scale, from which the canvas size,
 * its centred rectangle and the mapping to pixels all follow. The scale is kept with its inputs
 * and worked out again when one of them differs.
 */
#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"

namespace eng {

float uiCanvasScale(Vec2 output, Vec2 reference, float match) {
    if (output.x <= 0 || output.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    // Averaging logarithms multiplies ratios: 3840 x 1080 on a 1920 x 1080 reference at 0.5 gives
    // about 1.41, not 1.5.
    float byWidth = std::log(output.x / reference.x);
    float byHeight = std::log(output.y / reference.y);
    return std::exp(lerp(byWidth, byHeight, clamp01(match)));
}

float uiCanvasFitScale(Vec2 output, Vec2 reference) {
    if (output.x <= 0 || output.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float refShort = std::min(reference.x, reference.y), refLong = std::max(reference.x, reference.y);
    float outShort = std::min(output.x, output.y), outLong = std::max(output.x, output.y);
    // The smaller ratio keeps the whole reference inside: 1536 x 2048 with 1920 x 1080 gives
    // min(1.42, 1.07), a canvas of 1440 x 1920.
    return std::min(outShort / refShort, outLong / refLong);
}

Vec2 UiCanvas::outputSize() const { return uiOutputSize(world()); }

float UiCanvas::scaleAt(Vec2 out) const {
    ScaleMemo& m = memo_;
    // Whatever the scale depends on must be compared here, or a change to it would return the old
    // scale.
    if (m.output.x != out.x || m.output.y != out.y || m.reference.x != referenceResolution.x ||
        m.reference.y != referenceResolution.y || m.match != match || m.fit != fitShorterSide) {
        m = {out, referenceResolution, match, fitShorterSide,
             fitShorterSide ? uiCanvasFitScale(out, referenceResolution)
                            : uiCanvasScale(out, referenceResolution, match)};
    }
    return m.scale;
}

float UiCanvas::scaleFactor() const { return scaleAt(outputSize()); }

Vec2 UiCanvas::size() const {
    Vec2 out = outputSize();
    return out / scaleAt(out);
}

UiBox UiCanvas::localRect() const {
    Vec2 s = size();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

Affine2 UiCanvas::toPixels() const {
    Vec2 out = outputSize();
    float s = scaleAt(out);
    // The negative y scale flips the axis, and the offset puts the canvas origin at the output's
    // centre.
    return {s, 0, 0, -s, out.x / 2, out.y / 2};
}

bool UiCanvas::isRoot() const {
    for (const SceneObject* p = object().parent(); p; p = p->parent())
        if (p->getComponent<UiCanvas>()) return false;
    return true;
}

}  // namespace eng
