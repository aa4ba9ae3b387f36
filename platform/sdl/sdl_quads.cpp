// Quads gathered into batches of one texture and one blend, and handed to SDL
// as few draw calls.
#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl_graphics_state.h"

namespace eng::sdl_drawing {

// The texture coordinate of the edge before pixel `at` of a side `size` pixels long. The software
// renderer turns a coordinate back into a pixel by multiplying and cutting off the fraction, so a
// quotient that rounds down would land a pixel short on a page whose side is no power of two: the
// coordinate is nudged up until it lands on its pixel (a GPU does not see the difference).
float texelEdge(int at, int size) {
    const float s = float(size);
    float u = float(at) / s;
    while (int(u * s) < at) u = std::nextafter(u, 2.0f);
    return u;
}

void QuadBatch::reset() {
    pending.clear();
    vertices.clear();
    indices.clear();
    batchV0 = batchI0 = 0;
    batchTexture = nullptr;
}

void QuadBatch::begin(int width, int height, SDL_Color clear) {
    reset();
    draws = quads = 0;
    clipEmpty = false;
    clipOn = false;
    frameW = width;
    frameH = height;
    SDL_RenderSetClipRect(renderer, nullptr);
    clearColor = clear;
    clearPending = true;
}

void QuadBatch::finish() {
    lastDraws = draws;
    lastQuads = quads;
}

void QuadBatch::flush() {
    if (indices.size() > batchI0) {
        pending.push_back({batchTexture, batchBlend, int(batchV0), int(vertices.size() - batchV0), int(batchI0),
                           int(indices.size() - batchI0)});
    }
    batchV0 = vertices.size();
    batchI0 = indices.size();
}

void QuadBatch::pushClip(bool on, const SDL_Rect& rect) {
    flush();
    Command c;
    c.clip = true;
    c.clipOn = on;
    c.clipRect = rect;
    pending.push_back(c);
    clipOn = on;
}

void QuadBatch::submit() {
    flush();
    if (clearPending) {
        SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, 255);
        SDL_RenderClear(renderer);
        clearPending = false;
    }
    for (const Command& c : pending) {
        if (c.clip) {
            SDL_RenderSetClipRect(renderer, c.clipOn ? &c.clipRect : nullptr);
            continue;
        }
        if (c.tex) SDL_SetTextureBlendMode(c.tex, c.blend);
        if (software && c.tex)
            drawTurning(c);
        else
            SDL_RenderGeometry(renderer, c.tex, vertices.data() + c.v0, c.vn, indices.data() + c.i0, c.in);
        ++draws;
    }
    reset();
}

void QuadBatch::drawTurning(const Command& c) {
    int w = 0, h = 0;
    SDL_QueryTexture(c.tex, nullptr, nullptr, &w, &h);
    const SDL_Vertex* v = vertices.data() + c.v0;
    const int* in = indices.data() + c.i0;
    int runFrom = 0;  // the first quad not yet drawn
    auto drawRun = [&](int upTo) {
        if (upTo > runFrom)
            SDL_RenderGeometry(renderer, c.tex, v, c.vn, in + std::ptrdiff_t(runFrom) * 6, (upTo - runFrom) * 6);
    };
    const int quadCount = c.in / 6;
    for (int q = 0; q < quadCount; ++q) {
        const SDL_Vertex* p = v + in[std::ptrdiff_t(q) * 6];  // corners 0, 1, 2, 3 follow one another
        const float ex = p[1].position.x - p[0].position.x, ey = p[1].position.y - p[0].position.y;
        const float fx = p[3].position.x - p[0].position.x, fy = p[3].position.y - p[0].position.y;
        const float across = std::hypot(ex, ey), down = std::hypot(fx, fy);
        // Upright: the picture's rows run along the screen's. A quarter turn goes as a turned
        // copy too: mirrored, the software renderer's own rectangle copy lays it down wrong.
        const bool upright = std::fabs(ey) < 1e-3f && std::fabs(fx) < 1e-3f;
        const bool square = std::fabs(ex * fx + ey * fy) <= 1e-3f * across * down;
        if (upright || !square || across < 1 || down < 1) continue;
        drawRun(q);
        runFrom = q + 1;
        const SDL_Rect from{int(std::lround(p[0].tex_coord.x * float(w))),
                            int(std::lround(p[0].tex_coord.y * float(h))),
                            int(std::lround((p[2].tex_coord.x - p[0].tex_coord.x) * float(w))),
                            int(std::lround((p[2].tex_coord.y - p[0].tex_coord.y) * float(h)))};
        const float cx = (p[0].position.x + p[2].position.x) / 2, cy = (p[0].position.y + p[2].position.y) / 2;
        const SDL_FRect to{cx - across / 2, cy - down / 2, across, down};
        // A mirrored quad is a flipped copy turned by its top edge's angle.
        const bool mirrored = ex * fy - ey * fx < 0;
        const double angle = std::atan2(double(ey), double(ex)) * 180.0 / 3.14159265358979323846;
        SDL_SetTextureColorMod(c.tex, p[0].color.r, p[0].color.g, p[0].color.b);
        SDL_SetTextureAlphaMod(c.tex, p[0].color.a);
        SDL_RenderCopyExF(renderer, c.tex, &from, &to, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        SDL_SetTextureColorMod(c.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.tex, 255);
    }
    drawRun(quadCount);
}

void QuadBatch::dropHidden() {
    reset();
    clearPending = false;
    pushClip(false, {});  // the dropped part may have ended in a clip SDL has not seen lifted
}

void QuadBatch::addQuad(SDL_Texture* tex, const Affine2& m, SDL_Color color, float u0, float v0, float u1, float v1,
                        SDL_BlendMode blend) {
    if (clipEmpty || color.a == 0) return;
    if (tex && blend == SDL_BLENDMODE_NONE && !clipOn && m.b == 0 && m.c == 0) {
        const float x0 = std::round(std::min(m.tx, m.tx + m.a)), x1 = std::round(std::max(m.tx, m.tx + m.a));
        const float y0 = std::round(std::min(m.ty, m.ty + m.d)), y1 = std::round(std::max(m.ty, m.ty + m.d));
        if (x0 <= 0 && y0 <= 0 && x1 >= float(frameW) && y1 >= float(frameH)) dropHidden();
    }
    if (tex != batchTexture || blend != batchBlend) {
        flush();
        batchTexture = tex;
        batchBlend = blend;
    }
    int base = int(vertices.size() - batchV0);
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // An upright quad of a pixel or more has its corners on whole pixels: pieces that share an
    // edge between two pixels (a nine-sliced panel on a scaled screen) then meet without a
    // seam, whichever renderer fills them.
    const bool snap = m.b == 0 && m.c == 0 && std::fabs(m.a) >= 1 && std::fabs(m.d) >= 1;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corners[i]);
        if (snap) p = {std::round(p.x), std::round(p.y)};
        vertices.push_back({{p.x, p.y}, color, {us[i], vs[i]}});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    ++quads;
}

}  // namespace eng::sdl_drawing
