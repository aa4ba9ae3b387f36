#pragma once
// Inside the SDL drawing backend. Each part has a file of its own:
//   sdl_graphics.cpp    making the renderer, the texture table, the frame
//   sdl_quads.cpp       quads gathered into batches and handed to SDL
//   sdl_atlas_pages.cpp sprite lists, atlas pages uploaded when drawn, loose pictures packed
//   sdl_text.cpp        fonts, rendering and measuring text
//   sdl_screenshot.cpp  PNG screenshots
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_graphics.h"

namespace eng {

namespace sdl_drawing {

inline Uint8 toByte(float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); }
inline SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }
bool fileExists(const std::string& path);

// Problems met while loading or drawing: kept, and handed to whoever listens
// (standard error when no one does).
struct Warnings {
    std::vector<std::string> lines;
    std::function<void(const std::string&)>* sink = nullptr;
    void warn(const std::string& line);
};

// The frame so far, not yet handed to SDL: the clear, then draws and clip changes in order.
// Each draw is a batch of quads with one texture (or none) and one blend; the open batch is
// the tail of the vertices from batchV0 and of the indices from batchI0. An opaque picture
// that covers the whole output hides what came before it, which is then never drawn.
class QuadBatch {
public:
    SDL_Renderer* renderer = nullptr;
    bool software = false;  // SDL's own renderer, which fills turned quads slowly

    // A new frame of the given output size, cleared to `clear` before its first draw.
    void begin(int width, int height, SDL_Color clear);
    void addQuad(SDL_Texture* tex, const Affine2& m, SDL_Color color, float u0, float v0, float u1, float v1,
                 SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void pushClip(bool on, const SDL_Rect& rect);
    // Hands the frame so far to SDL.
    void submit();
    // Ends the frame's counting: draws and quads of the frame just finished.
    void finish();

    bool clipEmpty = false;  // the clip shows nothing: draws are dropped
    int lastDraws = 0, lastQuads = 0;

private:
    struct Command {
        SDL_Texture* tex = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        int v0 = 0, vn = 0, i0 = 0, in = 0;
        bool clip = false;  // a clip change rather than a draw
        bool clipOn = false;
        SDL_Rect clipRect{};
    };
    // Closes the open batch into a draw of the frame.
    void flush();
    void drawTurning(const Command& c);
    // Drops what the frame drew so far: an opaque picture is about to cover all of it.
    void dropHidden();
    void reset();

    std::vector<Command> pending;
    bool clearPending = false;
    SDL_Color clearColor{0, 0, 0, 255};
    bool clipOn = false;
    int frameW = 0, frameH = 0;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;  // relative to their batch's first vertex
    std::size_t batchV0 = 0, batchI0 = 0;
    SDL_Texture* batchTexture = nullptr;
    // Opaque pages drawn at full opacity are copied without blending: the same pixels, and the
    // software renderer copies them many times faster.
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    int draws = 0, quads = 0;
};

// The texture coordinate of the edge before pixel `at` of a side `size` pixels long.
float texelEdge(int at, int size);

// Every texture the backend hands out by id: text pictures, atlas pages, and
// pages that wait to be uploaded until a sprite on them is drawn.
struct Textures {
    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool atlas = false;
        int page = -1;  // an atlas page read from disk when first drawn: its index in the pages
    };
    std::vector<Texture> list;
    std::vector<TextureId> freeIds;
    // The software renderer's smooth scaling lands up to a pixel off even at
    // 1:1, so offscreen pictures take the nearest texel; a GPU filters exactly.
    bool nearest = false;

    TextureId add(SDL_Texture* tex, int w, int h, bool atlas);
    // A slot for a page that is not uploaded yet.
    TextureId addWaiting(int w, int h, int page);
    // A texture in use: uploaded, or an atlas page waiting to be.
    Texture* find(TextureId id);
    // What was drawn from it goes to SDL first.
    void destroy(TextureId id, QuadBatch& batch);
    // Gives an SDL texture the blend and scaling every texture here has.
    void prepare(SDL_Texture* tex) const;
};

// The sprites, from the atlas pages the build packed (uploaded when first drawn,
// given back when undrawn for a while) or from loose pictures packed here.
class AtlasPages {
public:
    AtlasPages(Warnings& warnings, Textures& textures, QuadBatch& batch)
        : warnings_(warnings), textures_(textures), batch_(batch) {}

    // Reads artDir/sprites.json and the art it lists, in place of what was loaded before.
    bool load(const std::string& artDir, int outputWidth, int outputHeight);
    const SpriteFrame* sprite(const std::string& name) const;
    // The texture to draw from, with its page uploaded first when it is not; nullptr when there
    // is none (or its page cannot be read).
    SDL_Texture* use(Textures::Texture& t);
    bool opaque(const Textures::Texture& t) const;
    // Pages that nothing has drawn for a while go back; they come again when next drawn.
    void unloadIdlePages();
    // The frame being drawn began at `ticks`, on an output of this size.
    void beginFrame(Uint64 ticks, int outputWidth, int outputHeight);

    std::size_t spriteCount() const { return sprites.size(); }
    int atlasCount() const { return atlases; }
    int uploadedPageCount() const;
    Uint64 pageKeepMs = 5000;

private:
    // A page the build packed. It is uploaded when a sprite on it is first drawn and given back
    // when none has been drawn for a while, so memory holds the pages of what is on screen.
    struct Page {
        std::string path;  // empty once it failed to load: it is not tried every frame
        bool opaque = false;
        TextureId id = kNoTexture;
        Uint64 lastDrawn = 0;
    };
    // The sprites of each packed set, by name: the set drawn for screens of full size, and the
    // one drawn at two thirds (for screens 720 pixels high or less) when the build made it.
    struct ArtSet {
        std::unordered_map<std::string, SpriteFrame> frames;
    };

    void warn(const std::string& line) { warnings_.warn(line); }
    void clear();
    void unloadPage(Page& page);
    void chooseSet(int w, int h);
    std::optional<SpriteFrame> listedFrame(const nlohmann::json& entry, const std::string& where, int w, int h);
    bool pageReadable(const std::string& path, int w, int h);
    SDL_Texture* uploadPage(const std::string& path, int w, int h);
    TextureId addPage(const std::string& path, int w, int h, bool opaque);
    void loadPacked(const std::string& artDir, const std::string& atlasName, const std::string& listPath,
                    const nlohmann::json& listed, ArtSet& set, bool optional);
    void loadLoose(const std::string& artDir, const std::string& listPath, const nlohmann::json& listed);

    Warnings& warnings_;
    Textures& textures_;
    QuadBatch& batch_;
    std::unordered_map<std::string, SpriteFrame> sprites;
    int atlases = 0;
    std::vector<Page> pages;
    Uint64 frameTicks = 0;  // when the frame being drawn began: the time every page drawn in it was
    ArtSet full, small;
    bool smallChosen = false;
    int chosenFor[2] = {0, 0};  // the output size the set was chosen for
};

// Fonts by name and size, and text rendered or measured with them.
class Text {
public:
    explicit Text(Warnings& warnings) : warnings_(warnings) {}

    // Folder with regular.ttf, bold.ttf and light.ttf; fonts opened before are closed.
    void setFontDir(const std::string& dir);
    // nullptr when the style's font cannot be opened (warned once).
    TTF_Font* font(const TextStyle& style);
    SDL_Surface* render(TTF_Font* f, const std::string& text, const TextStyle& style);
    void measure(const std::string& text, const TextStyle& style, int* w, int* h);
    // Before SDL_ttf stops.
    void closeFonts();

private:
    // Wrapped text (or text with line breaks) goes through the wrapping renderer.
    static bool wraps(const std::string& text, const TextStyle& style);
    std::string fontPath(const std::string& name);

    Warnings& warnings_;
    std::string fontDir = "fonts";
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> fontsWarned;
    std::map<std::string, std::pair<int, int>> measured;
};

// Writes what the renderer shows now as a PNG; false (with the reason) when it cannot.
bool writeRendererPng(SDL_Renderer* renderer, int w, int h, const std::string& path, std::string* error);

}  // namespace sdl_drawing

struct SdlGraphics::State {
    SDL_Surface* target = nullptr;  // offscreen only
    bool ttf = false;
    sdl_drawing::Warnings warnings;
    sdl_drawing::QuadBatch batch;
    sdl_drawing::Textures textures;
    sdl_drawing::AtlasPages atlas{warnings, textures, batch};
    sdl_drawing::Text text{warnings};
    bool inFrame = false;
    std::string capturePath;  // window: written when the next frame is presented

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();

    SDL_Renderer* renderer() const { return batch.renderer; }
    void warn(const std::string& line) { warnings.warn(line); }
    bool prepare(std::string* error);
};

}  // namespace eng
