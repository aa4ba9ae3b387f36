#include "engine/render/sprite_view.h"

#include "engine/core/world.h"

namespace eng {

Vec2 SpriteView::worldSize() const {
    Graphics* g = world().service<Graphics>();
    if (!g || sprite.empty()) return {};
    const SpriteFrame* f = g->sprite(sprite);
    return f ? f->worldSize() : Vec2{};
}

Affine2 spriteUnitMatrix(const SpriteFrame& frame, bool flipX, bool flipY) {
    Vec2 size = frame.worldSize();
    // u runs left to right and v top to bottom; world y points up, so v is negated.
    float sx = flipX ? -size.x : size.x;
    float sy = flipY ? size.y : -size.y;
    return {sx, 0, 0, sy, -sx / 2, -sy / 2};
}

}  // namespace eng
