// The drawing backend on SDL2: the renderer, the table of textures and the frame;
// its parts (quads, atlas pages, text, screenshots) have files of their own.
#include "platform/sdl/sdl_graphics.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/sdl/sdl_graphics_state.h"

namespace eng {

namespace sdl_drawing {

// Draws frames of tinted quads through an SDL renderer that belongs to a window or to an in-memory
// surface. Both factories build a State, give it a renderer and run its prepare() before wrapping
// it, so a failure part-way is cleaned up by the State's destructor. Texture ids index a shared
// table whose slots are reused. In a frame, beginFrame() starts the batch, drawQuad() turns an id
// into an SDL texture through the atlas and queues a quad, and endFrame() submits what is queued
// before pages are unloaded and the window is presented.
bool fileExists(const std::string& path) {
    std::error_code ec;
    // With an error_code, a path that cannot be examined gives false instead of an exception; a
    // directory gives false too.
    return std::filesystem::is_regular_file(path, ec);
}

void Warnings::warn(const std::string& line) {
    lines.push_back(line);
    // The sink is a pointer to a std::function, so both are tested: the pointer may be unset, and
    // the function it points to may be empty.
    if (sink && *sink)
        (*sink)(line);
    else
        std::fprintf(stderr, "warning: %s\n", line.c_str());
}

void Textures::prepare(SDL_Texture* tex) const {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Takes the id freed last before growing the list: with three entries and id 1 destroyed, the next
// call returns 1, not 3. An id kept after its release can therefore come to name another texture.
TextureId Textures::add(SDL_Texture* tex, int w, int h, bool atlas) {
    prepare(tex);
    Texture t{tex, w, h, atlas};
    if (!freeIds.empty()) {
        TextureId id = freeIds.back();
        freeIds.pop_back();
        list[std::size_t(id)] = t;
        return id;
    }
    list.push_back(t);
    return TextureId(list.size() - 1);
}

// Enters an atlas texture that has no pixels in SDL yet. The page number makes find() accept the
// entry while its tex is still null.
TextureId Textures::addWaiting(int w, int h, int page) {
    Texture t{nullptr, w, h, true, page};
    if (!freeIds.empty()) {
        TextureId id = freeIds.back();
        freeIds.pop_back();
        list[std::size_t(id)] = t;
        return id;
    }
    list.push_back(t);
    return TextureId(list.size() - 1);
}

// A slot counts as live when it has an SDL texture or a page to get one from; out-of-range and
// released ids give null.
Textures::Texture* Textures::find(TextureId id) {
    if (id < 0 || std::size_t(id) >= list.size()) return nullptr;
    Texture& t = list[std::size_t(id)];
    return t.tex || t.page >= 0 ? &t : nullptr;
}

// The id must be live, since nothing is checked here: destroying one twice would put it on the
// free list twice, and two later textures would share it.
void Textures::destroy(TextureId id, QuadBatch& batch) {
    Texture& t = list[std::size_t(id)];
    if (t.tex) batch.submit();  // what was drawn from it goes to SDL before it goes
    if (t.tex) SDL_DestroyTexture(t.tex);
    t = Texture{};
    freeIds.push_back(id);
}

}  // namespace sdl_drawing

// The order matters: fonts close before SDL_ttf quits, textures go before the renderer that owns
// them, and the renderer before the surface it draws into.
SdlGraphics::State::~State() {
    text.closeFonts();
    for (auto& t : textures.list)
        if (t.tex) SDL_DestroyTexture(t.tex);
    if (batch.renderer) SDL_DestroyRenderer(batch.renderer);
    if (target) SDL_FreeSurface(target);
    if (ttf) TTF_Quit();
}

bool SdlGraphics::State::prepare(std::string* error) {
    if (TTF_Init() != 0) {
        if (error) *error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return false;
    }
    // Set once TTF_Init has succeeded, so that the destructor calls TTF_Quit only to match it.
    ttf = true;
    SDL_RendererInfo info{};
    batch.software = SDL_GetRendererInfo(renderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Offscreen pictures sample the nearest texel, windows filter linearly. Textures read this as
    // they are added, so it is set before any are loaded.
    textures.nearest = target != nullptr;
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
    return true;
}

// The sink points at the member, not at a copy, so a handler assigned to onWarning after creation
// is still called.
SdlGraphics::SdlGraphics(std::unique_ptr<State> s) : s_(std::move(s)) { s_->warnings.sink = &onWarning; }

// Defined here because destroying the unique_ptr needs the complete State, which the public header
// only declares.
SdlGraphics::~SdlGraphics() = default;

std::unique_ptr<SdlGraphics> SdlGraphics::createForWindow(SDL_Window* window, bool vsync, std::string* error) {
    auto s = std::make_unique<State>();
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s->batch.renderer = SDL_CreateRenderer(window, -1, flags);
    // The fallback asks for no vsync, even if the caller did.
    if (!s->batch.renderer) s->batch.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!s->batch.renderer) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!s->prepare(error)) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<SdlGraphics>(new SdlGraphics(std::move(s)));
}

std::unique_ptr<SdlGraphics> SdlGraphics::createOffscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "an offscreen picture needs a positive size";
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Without a surface no renderer is made, so the one check below covers both failures.
    if (s->target) s->batch.renderer = SDL_CreateSoftwareRenderer(s->target);
    if (!s->batch.renderer) {
        if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!s->prepare(error)) return nullptr;
    return std::unique_ptr<SdlGraphics>(new SdlGraphics(std::move(s)));
}

bool SdlGraphics::loadResources(const std::string& resourceDir) {
    setFontDir(resourceDir + "/fonts");
    return loadSprites(resourceDir + "/art");
}

bool SdlGraphics::loadSprites(const std::string& artDir) {
    return s_->atlas.load(artDir, outputWidth(), outputHeight());
}

const std::vector<std::string>& SdlGraphics::warnings() const { return s_->warnings.lines; }

bool SdlGraphics::offscreen() const { return s_->target != nullptr; }

std::size_t SdlGraphics::spriteCount() const { return s_->atlas.spriteCount(); }
int SdlGraphics::atlasCount() const { return s_->atlas.atlasCount(); }
int SdlGraphics::uploadedPageCount() const { return s_->atlas.uploadedPageCount(); }
// Clamped before the cast: -1 would otherwise wrap to an enormous unsigned time and keep pages
// uploaded practically for ever.
void SdlGraphics::setPageKeepTime(int milliseconds) { s_->atlas.pageKeepMs = Uint64(std::max(0, milliseconds)); }
int SdlGraphics::quadCount() const { return s_->batch.lastQuads; }

std::string SdlGraphics::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s_->renderer(), &info) != 0 || !info.name) return "unknown";
    return info.name;
}

SDL_Renderer* SdlGraphics::sdlRenderer() const { return s_->renderer(); }

int SdlGraphics::outputWidth() const {
    if (s_->target) return s_->target->w;
    int w = 0, h = 0;
    // Asked anew on each call and measured in pixels, which can differ from the window's size on a
    // high-density display. If the query fails, the width stays 0.
    SDL_GetRendererOutputSize(s_->renderer(), &w, &h);
    return w;
}

int SdlGraphics::outputHeight() const {
    if (s_->target) return s_->target->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s_->renderer(), &w, &h);
    return h;
}

const SpriteFrame* SdlGraphics::sprite(const std::string& name) { return s_->atlas.sprite(name); }

// Unknown or already released ids are ignored. Atlas textures are refused because many sprites can
// share one.
void SdlGraphics::releaseTexture(TextureId id) {
    const sdl_drawing::Textures::Texture* t = s_->textures.find(id);
    if (!t) return;
    if (t->atlas) {
        s_->warn("an atlas texture cannot be released; sprites still use it");
        return;
    }
    s_->textures.destroy(id, s_->batch);
}

void SdlGraphics::beginFrame(Color clear) {
    State& s = *s_;
    const int w = outputWidth(), h = outputHeight();
    s.atlas.beginFrame(SDL_GetTicks64(), w, h);
    s.inFrame = true;
    s.batch.begin(w, h, sdl_drawing::toSdl(clear));
}

void SdlGraphics::drawQuad(TextureId tex, const PixelRect& src, const Affine2& unitToPixels, Color tint) {
    using sdl_drawing::texelEdge;
    sdl_drawing::Textures::Texture* t = s_->textures.find(tex);
    if (!t || t->w <= 0 || t->h <= 0) return;
    const SDL_Color color = sdl_drawing::toSdl(tint);
    if (color.a == 0 || s_->batch.clipEmpty) return;  // nothing shows: no page needs uploading for it
    // May have to upload the texture's page first; with no texture to draw from, the quad is
    // dropped.
    SDL_Texture* sdl = s_->atlas.use(*t);
    if (!sdl) return;
    // Blending can be skipped only when both the texture and the tint are fully opaque; a tint
    // alpha of 254 already needs it.
    const bool solid = s_->atlas.opaque(*t) && color.a == 255;
    s_->batch.addQuad(sdl, unitToPixels, color, texelEdge(src.x, t->w), texelEdge(src.y, t->h),
                      texelEdge(src.x + src.w, t->w), texelEdge(src.y + src.h, t->h),
                      solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlGraphics::fillQuad(const Affine2& unitToPixels, Color color) {
    s_->batch.addQuad(nullptr, unitToPixels, sdl_drawing::toSdl(color), 0, 0, 0, 0);
}

void SdlGraphics::setClip(const PixelRect* rect) {
    sdl_drawing::QuadBatch& batch = s_->batch;
    if (!rect) {
        batch.clipEmpty = false;
        batch.pushClip(false, {});
        return;
    }
    // SDL takes an empty rectangle for "no clipping", so an empty clip is kept here.
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    SDL_Rect all{0, 0, outputWidth(), outputHeight()}, inside{};
    // The clip is cut to the output: at 1280 x 720, a 200 x 100 rectangle at (1200, 700) becomes
    // 80 x 20, while one starting at x = 1280 leaves nothing. In that case the batch is not told,
    // and drawQuad() drops its quads by the flag.
    batch.clipEmpty = rect->w <= 0 || rect->h <= 0 || !SDL_IntersectRect(&r, &all, &inside);
    if (!batch.clipEmpty) batch.pushClip(true, inside);
}

void SdlGraphics::endFrame() {
    State& s = *s_;
    // Comes before unloadIdlePages(), so queued quads reach SDL while their textures still exist.
    s.batch.submit();
    s.atlas.unloadIdlePages();
    s.inFrame = false;
    s.batch.finish();
    if (s.target) {
        SDL_RenderFlush(s.renderer());  // offscreen: the picture is the frame once every command has run
        return;
    }
    if (!s.capturePath.empty()) {
        // Taking the path out clears the request, so a failed write is reported once and not
        // retried each frame.
        std::string path = std::exchange(s.capturePath, {});
        std::string error;
        // Read back before SDL_RenderPresent, after which the back buffer's contents are no longer
        // defined.
        if (!sdl_drawing::writeRendererPng(s.renderer(), outputWidth(), outputHeight(), path, &error))
            s.warn("cannot write the screenshot " + path + ": " + error);
    }
    SDL_RenderPresent(s.renderer());
}

int SdlGraphics::drawCount() const { return s_->batch.lastDraws; }

}  // namespace eng
