/*
 * Stands in for the renderer so that tests can read back what the UI drew. Each draw call becomes
 * a Quad stamped with the clip in force at that moment, in draw order. A new frame empties that
 * list, while the clip, the live textures and the records of rendered text and clip calls carry on
 * across frames. Sprites must be added by name first; an unknown name gives null.
 */
#pragma once
// A drawing backend that only remembers what it was asked to do. Text metrics are fixed:
// every glyph is half the pixel size wide and a line is the pixel size high; wrapped text
// breaks at spaces, greedily.
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/graphics.h"

namespace uitest {

struct FakeGraphics : eng::Graphics {
    int width = 1920, height = 1080;
    std::map<std::string, eng::SpriteFrame> sprites;

    struct Quad {
        eng::TextureId texture;  // kNoTexture for a filled quad
        eng::PixelRect src;
        eng::Affine2 m;
        eng::Color tint;
        std::optional<eng::PixelRect> clip;  // the clip in force when drawn
        // Where the unit square's corners land.
        eng::Vec2 topLeft() const { return m.apply({0, 0}); }
        // Together with topLeft this describes the whole box only while the transform does not
        // rotate or skew.
        eng::Vec2 bottomRight() const { return m.apply({1, 1}); }
    };
    std::vector<Quad> quads;
    struct Rendered {
        std::string text;
        eng::TextStyle style;
        eng::TextureId id;
    };
    std::vector<Rendered> rendered;
    // Text textures rendered and not yet released; sprite textures never enter this set.
    std::set<eng::TextureId> live;
    std::vector<std::optional<eng::PixelRect>> clipCalls;
    std::optional<eng::PixelRect> clip;
    eng::TextureId next = 100;

    void addSprite(const std::string& name, int w, int h, int l = 0, int t = 0, int r = 0, int b = 0) {
        eng::SpriteFrame f;
        f.texture = 7;
        // The origin is not zero, so a source rectangle that forgot to add it would show up in a
        // test.
        f.rect = {10, 20, w, h};
        f.border[0] = l;
        f.border[1] = t;
        f.border[2] = r;
        f.border[3] = b;
        sprites[name] = f;
    }

    static std::vector<std::string> lines(const std::string& text, const eng::TextStyle& st) {
        std::vector<std::string> out;
        if (st.wrapWidth <= 0) {
            out.push_back(text);
            return out;
        }
        float glyph = 0.5f * float(st.pixelSize);
        std::istringstream words(text);
        std::string word, line;
        // Reading by words folds runs of spaces and line breaks into one space.
        while (words >> word) {
            std::string longer = line;
            if (!longer.empty()) longer += ' ';
            longer += word;
            // At pixel size 20 a glyph is 10 wide, so a wrap width of 100 holds 10 characters and
            // the 11th breaks the line. A word too long by itself still gets its own line, with no
            // empty line before it.
            if (!line.empty() && float(longer.size()) * glyph > float(st.wrapWidth)) {
                out.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Empty text still counts as one line, so its height is not zero.
        if (!line.empty() || out.empty()) out.push_back(line);
        return out;
    }

    int outputWidth() const override { return width; }
    int outputHeight() const override { return height; }
    const eng::SpriteFrame* sprite(const std::string& name) override {
        auto it = sprites.find(name);
        return it == sprites.end() ? nullptr : &it->second;
    }
    void measureText(const std::string& text, const eng::TextStyle& st, int* w, int* h) override {
        auto ls = lines(text, st);
        std::size_t longest = 0;
        for (auto& l : ls) longest = std::max(longest, l.size());
        *w = int(float(longest) * 0.5f * float(st.pixelSize));
        *h = int(ls.size()) * st.pixelSize;
    }
    eng::TextureId renderText(const std::string& text, const eng::TextStyle& st, int* w, int* h) override {
        measureText(text, st, w, h);
        // The same text gets a new id each time, so `rendered` shows how often a caller rendered
        // again.
        eng::TextureId id = next++;
        live.insert(id);
        rendered.push_back({text, st, id});
        return id;
    }
    void releaseTexture(eng::TextureId id) override { live.erase(id); }
    void beginFrame(eng::Color) override { quads.clear(); }
    void drawQuad(eng::TextureId tex, const eng::PixelRect& src, const eng::Affine2& m, eng::Color tint) override {
        quads.push_back({tex, src, m, tint, clip});
    }
    void fillQuad(const eng::Affine2& m, eng::Color c) override { quads.push_back({eng::kNoTexture, {}, m, c, clip}); }
    void setClip(const eng::PixelRect* r) override {
        // Copied, so the caller's rectangle need not outlive the call; null turns clipping off.
        clip = r ? std::optional<eng::PixelRect>(*r) : std::nullopt;
        clipCalls.push_back(clip);
    }
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }
};

}  // namespace uitest
