#pragma once
// The drawing backend on SDL2: sprites on atlas textures, quads through
// SDL_RenderGeometry in batches, text through SDL2_ttf, PNG screenshots.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class SdlGraphics : public Graphics {
public:
    // Draws into a window: an accelerated renderer (with vsync when asked),
    // the software renderer when no accelerated one can be made.
    static std::unique_ptr<SdlGraphics> createForWindow(SDL_Window* window, bool vsync, std::string* error = nullptr);
    // Draws into a picture of its own with the software renderer; needs no
    // display or video driver (headless screenshots, tests, benchmarks).
    static std::unique_ptr<SdlGraphics> createOffscreen(int width, int height, std::string* error = nullptr);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    // Sprites from resourceDir/art/sprites.json, fonts from resourceDir/fonts.
    // False when the sprite list could not be read; every problem is a warning.
    bool loadResources(const std::string& resourceDir);
    // Reads artDir/sprites.json ({"sprites": {"name": {"width", "height",
    // "ppu", "border": [l, t, r, b]}}}), replacing any sprites loaded before
    // (frames returned by sprite() stay valid until then). The pixels come from
    // the atlas pages the build packed (artDir/atlas.json and its pages, see
    // tools/atlaspack), each uploaded as it is when a sprite on it is first
    // drawn and given back when none has been drawn for a while (see
    // setPageKeepTime); without them, from loose artDir/<name>.png pictures
    // packed here. Where the build also packed the art at two thirds
    // (artDir/atlas_720.json), that set is drawn while the output is no larger
    // than 1280 x 720, and the full one above. A picture whose size differs
    // from the listed one keeps the listed world size.
    bool loadSprites(const std::string& artDir);
    // Folder with regular.ttf, bold.ttf and light.ttf.
    void setFontDir(const std::string& dir);

    // Problems met while loading or drawing; each also goes to onWarning
    // (or to standard error when no one listens).
    std::function<void(const std::string&)> onWarning;
    const std::vector<std::string>& warnings() const;

    bool offscreen() const;
    std::size_t spriteCount() const;
    // Atlas pages of every packed set (the full one and the two-thirds one), uploaded or not.
    int atlasCount() const;
    // Atlas pages uploaded now.
    int uploadedPageCount() const;
    // How long a page stays uploaded after it was last drawn (5 s unless told).
    void setPageKeepTime(int milliseconds);
    // Quads drawn in the last finished frame (draw calls are fewer when batched).
    int quadCount() const;
    std::string rendererName() const;
    SDL_Renderer* sdlRenderer() const;

    int outputWidth() const override;
    int outputHeight() const override;
    const SpriteFrame* sprite(const std::string& name) override;
    TextureId renderText(const std::string& text, const TextStyle& style, int* w, int* h) override;
    void measureText(const std::string& text, const TextStyle& style, int* w, int* h) override;
    void releaseTexture(TextureId id) override;
    void beginFrame(Color clear) override;
    void drawQuad(TextureId tex, const PixelRect& src, const Affine2& unitToPixels, Color tint) override;
    void fillQuad(const Affine2& unitToPixels, Color color) override;
    void setClip(const PixelRect* rect) override;
    void endFrame() override;
    // Offscreen: writes the last finished frame at once. In a window the
    // frame is read back as it is presented, so the PNG appears with the
    // frame that ends next (false only when the path is empty).
    bool saveScreenshot(const std::string& path) override;
    int drawCount() const override;

private:
    struct State;
    explicit SdlGraphics(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

}  // namespace eng
