#pragma once
// A picture drawn in the world, centred on its scene object.
#include <string>

#include "engine/core/scene.h"
#include "engine/render/graphics.h"

namespace eng {

// Draws the sprite named `sprite` centred on its object, with the object's
// world position, rotation and scale. At scale 1 the picture is its pixel size
// divided by its pixels per unit, in world units. The renderer draws every
// visible one each frame, sorted by sorting layer, then order, then hierarchy
// order (later in the hierarchy on top).
class SpriteView : public Component {
public:
    SpriteView() = default;
    explicit SpriteView(std::string spriteName, int layer = 0, int orderInLayer = 0)
        : sprite(std::move(spriteName)), sortingLayer(layer), order(orderInLayer) {}

    std::string sprite;            // the art's name; empty draws nothing
    Color color = Color::white();  // tint, its opacity included
    int sortingLayer = 0;
    int order = 0;
    bool flipX = false;
    bool flipY = false;
    bool visible = true;

    // World size at the object's scale 1, from the drawing backend's sprite;
    // zero when there is no backend or no such sprite.
    Vec2 worldSize() const;

    bool wantsFrames() const override { return false; }
};

// Maps the unit square of Graphics::drawQuad (y down, (0,0) the picture's
// top-left corner) onto the sprite's rectangle centred on the origin, in world
// units with y up, mirrored as asked.
Affine2 spriteUnitMatrix(const SpriteFrame& frame, bool flipX, bool flipY);

}  // namespace eng
