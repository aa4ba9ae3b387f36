#include "platform/sdl/sdl_graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/render/shelf_packer.h"

namespace eng {

namespace {

// Debian's Comfortaa, used when the game's own fonts have not been built.
const char* systemFont(const std::string& name) {
    if (name == "bold") return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    if (name == "light") return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf";
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
}

Uint8 toByte(float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); }
SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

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

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Copies a picture into the atlas and repeats its outermost pixels once
// around it, so that filtering at the edge never picks up a neighbour.
void blitExtruded(SDL_Surface* src, SDL_Surface* page, int x, int y) {
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect to{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, page, &to);
    if (x < 1 || y < 1 || x + src->w >= page->w || y + src->h >= page->h) return;
    struct Strip {
        SDL_Rect from, to;
    };
    const int w = src->w, h = src->h;
    const Strip strips[] = {
        {{0, 0, w, 1}, {x, y - 1, w, 1}},         {{0, h - 1, w, 1}, {x, y + h, w, 1}},
        {{0, 0, 1, h}, {x - 1, y, 1, h}},         {{w - 1, 0, 1, h}, {x + w, y, 1, h}},
        {{0, 0, 1, 1}, {x - 1, y - 1, 1, 1}},     {{w - 1, 0, 1, 1}, {x + w, y - 1, 1, 1}},
        {{0, h - 1, 1, 1}, {x - 1, y + h, 1, 1}}, {{w - 1, h - 1, 1, 1}, {x + w, y + h, 1, 1}},
    };
    for (const auto& s : strips) {
        SDL_Rect from = s.from, dst = s.to;
        SDL_BlitSurface(src, &from, page, &dst);
    }
}

}  // namespace

struct SdlGraphics::State {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // offscreen only
    bool ttf = false;

    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool atlas = false;
        int page = -1;  // an atlas page read from disk when first drawn: its index in `pages`
    };
    std::vector<Texture> textures;
    std::vector<TextureId> freeIds;
    std::unordered_map<std::string, SpriteFrame> sprites;
    int atlases = 0;

    // A page the build packed. It is uploaded when a sprite on it is first drawn and given back
    // when none has been drawn for a while, so memory holds the pages of what is on screen.
    struct Page {
        std::string path;  // empty once it failed to load: it is not tried every frame
        bool opaque = false;
        TextureId id = kNoTexture;
        Uint64 lastDrawn = 0;
    };
    std::vector<Page> pages;
    Uint64 pageKeepMs = 5000;
    Uint64 frameTicks = 0;  // when the frame being drawn began: the time every page drawn in it was

    // The sprites of each packed set, by name: the set drawn for screens of full size, and the
    // one drawn at two thirds (for screens 720 pixels high or less) when the build made it.
    struct ArtSet {
        std::unordered_map<std::string, SpriteFrame> frames;
    };
    ArtSet full, small;
    bool smallChosen = false;
    int chosenFor[2] = {0, 0};  // the output size the set was chosen for

    std::string fontDir = "fonts";
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> fontsWarned;
    std::map<std::string, std::pair<int, int>> measured;

    std::vector<std::string> warnings;
    std::function<void(const std::string&)>* sink = nullptr;

    // The frame so far, not yet handed to SDL: the clear, then draws and clip changes in order.
    // Each draw is a batch of quads with one texture (or none) and one blend; the open batch is
    // the tail of the vertices from batchV0 and of the indices from batchI0. An opaque picture
    // that covers the whole output hides what came before it, which is then never drawn.
    struct Command {
        SDL_Texture* tex = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        int v0 = 0, vn = 0, i0 = 0, in = 0;
        bool clip = false;  // a clip change rather than a draw
        bool clipOn = false;
        SDL_Rect clipRect{};
    };
    std::vector<Command> pending;
    bool software = false;  // SDL's own renderer, which fills turned quads slowly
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
    bool clipEmpty = false;
    bool inFrame = false;
    int draws = 0, quads = 0;
    int lastDraws = 0, lastQuads = 0;
    std::string capturePath;  // window: written when the next frame is presented

    ~State() {
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        for (auto& t : textures)
            if (t.tex) SDL_DestroyTexture(t.tex);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
        if (ttf) TTF_Quit();
    }

    void warn(const std::string& line) {
        warnings.push_back(line);
        if (sink && *sink)
            (*sink)(line);
        else
            std::fprintf(stderr, "warning: %s\n", line.c_str());
    }

    TextureId addTexture(SDL_Texture* tex, int w, int h, bool atlas) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        // The software renderer's smooth scaling lands up to a pixel off even at
        // 1:1, so offscreen pictures take the nearest texel; a GPU filters exactly.
        SDL_SetTextureScaleMode(tex, target ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        Texture t{tex, w, h, atlas};
        if (!freeIds.empty()) {
            TextureId id = freeIds.back();
            freeIds.pop_back();
            textures[std::size_t(id)] = t;
            return id;
        }
        textures.push_back(t);
        return TextureId(textures.size() - 1);
    }

    // A texture in use: uploaded, or an atlas page waiting to be.
    Texture* texture(TextureId id) {
        if (id < 0 || std::size_t(id) >= textures.size()) return nullptr;
        Texture& t = textures[std::size_t(id)];
        return t.tex || t.page >= 0 ? &t : nullptr;
    }

    void destroyTexture(TextureId id) {
        Texture& t = textures[std::size_t(id)];
        if (t.tex) submit();  // what was drawn from it goes to SDL before it goes
        if (t.tex) SDL_DestroyTexture(t.tex);
        t = Texture{};
        freeIds.push_back(id);
    }

    // The texture to draw from, with its page uploaded first when it is not; nullptr when there
    // is none (or its page cannot be read).
    SDL_Texture* use(Texture& t) {
        if (t.page < 0) return t.tex;
        Page& page = pages[std::size_t(t.page)];
        if (!t.tex && !page.path.empty()) {
            t.tex = uploadPage(page.path, t.w, t.h);
            if (!t.tex) page.path.clear();
        }
        page.lastDrawn = frameTicks;
        return t.tex;
    }

    void unloadPage(Page& page) {
        Texture& t = textures[std::size_t(page.id)];
        if (!t.tex) return;
        submit();
        SDL_DestroyTexture(t.tex);
        t.tex = nullptr;
    }

    // Pages that nothing has drawn for a while go back; they come again when next drawn.
    void unloadIdlePages() {
        for (auto& page : pages)
            if (frameTicks - page.lastDrawn >= pageKeepMs) unloadPage(page);
    }

    // Two thirds of the art's full size (1920 x 1080) is drawn pixel for pixel on a screen of
    // 1280 x 720 or smaller; a larger one takes the full set.
    void chooseSet(int w, int h) {
        chosenFor[0] = w;
        chosenFor[1] = h;
        const bool wantSmall = !small.frames.empty() && std::max(w, h) <= 1280 && std::min(w, h) <= 720;
        if (wantSmall == smallChosen && !sprites.empty()) return;
        smallChosen = wantSmall;
        for (auto& page : pages) unloadPage(page);
        for (const auto& [name, frame] : full.frames) {
            auto it = small.frames.find(name);
            sprites[name] = wantSmall && it != small.frames.end() ? it->second : frame;
        }
    }

    // Closes the open batch into a draw of the frame.
    void flush() {
        if (indices.size() > batchI0) {
            pending.push_back({batchTexture, batchBlend, int(batchV0), int(vertices.size() - batchV0), int(batchI0),
                               int(indices.size() - batchI0)});
        }
        batchV0 = vertices.size();
        batchI0 = indices.size();
    }

    void pushClip(bool on, const SDL_Rect& rect) {
        flush();
        Command c;
        c.clip = true;
        c.clipOn = on;
        c.clipRect = rect;
        pending.push_back(c);
        clipOn = on;
    }

    // Hands the frame so far to SDL.
    void submit() {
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
        pending.clear();
        vertices.clear();
        indices.clear();
        batchV0 = batchI0 = 0;
        batchTexture = nullptr;
    }

    // SDL's software renderer copies an upright quad as a rectangle but fills a turned one
    // triangle by triangle, several times slower than it turns a copy of the picture (both take
    // the nearest pixel). Turned quads of a draw go as turned copies, the rest as the draw.
    void drawTurning(const Command& c) {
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
            SDL_RenderCopyExF(renderer, c.tex, &from, &to, angle, nullptr,
                              mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
            SDL_SetTextureColorMod(c.tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.tex, 255);
        }
        drawRun(quadCount);
    }

    // Drops what the frame drew so far: an opaque picture is about to cover all of it.
    void dropHidden() {
        pending.clear();
        vertices.clear();
        indices.clear();
        batchV0 = batchI0 = 0;
        batchTexture = nullptr;
        clearPending = false;
        pushClip(false, {});  // the dropped part may have ended in a clip SDL has not seen lifted
    }

    void addQuad(SDL_Texture* tex, const Affine2& m, SDL_Color color, float u0, float v0, float u1, float v1,
                 SDL_BlendMode blend = SDL_BLENDMODE_BLEND) {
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

    std::string fontPath(const std::string& name) {
        std::string own = fontDir + "/" + name + ".ttf";
        if (fileExists(own)) return own;
        std::string fallback = systemFont(name);
        if (fontsWarned.insert(name).second) {
            if (fileExists(fallback))
                warn("no font " + own + "; using " + fallback);
            else
                warn("no font " + own + " and no system font to stand in for it");
        }
        return fileExists(fallback) ? fallback : std::string();
    }

    TTF_Font* font(const TextStyle& style) {
        int size = std::clamp(style.pixelSize, 1, 1000);
        auto key = std::make_pair(style.font, size);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = nullptr;
        std::string path = fontPath(style.font);
        if (!path.empty()) {
            f = TTF_OpenFont(path.c_str(), size);
            if (!f && fontsWarned.insert(path).second) warn("cannot open font " + path + ": " + TTF_GetError());
        }
        fonts[key] = f;  // a failure is remembered too, so it is not retried every frame
        return f;
    }

    bool prepare(std::string* error) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
            return false;
        }
        ttf = true;
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        IMG_Init(IMG_INIT_PNG);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }

    // The frame of a listed sprite whose picture is w x h pixels. The world size is what the list
    // says; a picture drawn at another density keeps it. nullopt when the entry is no object.
    std::optional<SpriteFrame> listedFrame(const nlohmann::json& entry, const std::string& where, int w, int h) {
        if (!entry.is_object()) {
            warn(where + " is not an object");
            return std::nullopt;
        }
        auto number = [&](const char* key, double fallback) {
            auto it = entry.find(key);
            if (it == entry.end()) return fallback;
            if (!it->is_number() || it->get<double>() <= 0) {
                warn(where + ": \"" + key + "\" must be a positive number");
                return fallback;
            }
            return it->get<double>();
        };
        SpriteFrame f;
        f.rect = {0, 0, w, h};
        double listedW = number("width", w), listedH = number("height", h);
        double ppu = number("ppu", 100);
        double density = double(w) / listedW;
        f.pixelsPerUnit = float(ppu * density);
        if (std::abs(double(h) / listedH - density) > 0.02 * density)
            warn(where + ": picture is " + std::to_string(w) + "x" + std::to_string(h) + " but listed as " +
                 std::to_string(int(listedW)) + "x" + std::to_string(int(listedH)));
        if (auto b = entry.find("border"); b != entry.end()) {
            bool ok = b->is_array() && b->size() == 4;
            for (std::size_t i = 0; ok && i < 4; ++i) ok = (*b)[i].is_number() && (*b)[i].get<double>() >= 0;
            if (ok) {
                for (std::size_t i = 0; i < 4; ++i) f.border[i] = int(std::lround((*b)[i].get<double>() * density));
                if (f.border[0] + f.border[2] > f.rect.w || f.border[1] + f.border[3] > f.rect.h) {
                    warn(where + ": border is wider than the picture");
                    std::fill(std::begin(f.border), std::end(f.border), 0);
                }
            } else {
                warn(where + ": \"border\" must be four non-negative numbers [left, top, right, bottom]");
            }
        }
        return f;
    }

    static std::string spriteWhere(const std::string& listPath, const std::string& name) {
        std::string where = listPath;
        where += ": sprite \"";
        where += name;
        where += "\"";
        return where;
    }

    // A page file is there and holds w x h pixels; warns when not.
    bool pageReadable(const std::string& path, int w, int h) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path, ec);
        if (ec) {
            warn("cannot open atlas page " + path);
            return false;
        }
        if (bytes != std::uintmax_t(w) * 4 * std::uintmax_t(h)) {
            warn("atlas page " + path + " does not hold " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
            return false;
        }
        return true;
    }

    // One page of atlas_<n>.argb into a texture of its own, a few rows at a time through one small
    // buffer, so that no more than the texture itself is alive while it loads.
    SDL_Texture* uploadPage(const std::string& path, int w, int h) {
        const std::size_t rowBytes = std::size_t(w) * 4;
        if (!pageReadable(path, w, h)) return nullptr;  // it may have changed since the list was read
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            warn("cannot open atlas page " + path);
            return nullptr;
        }
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!tex) {
            warn("cannot create an atlas texture of " + std::to_string(w) + "x" + std::to_string(h) + ": " +
                 SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, target ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        const int rowsAtOnce = std::max(1, int((std::size_t(256) << 10) / rowBytes));
        std::vector<char> rows(rowBytes * std::size_t(std::min(rowsAtOnce, h)));
        for (int y = 0; y < h; y += rowsAtOnce) {
            const int n = std::min(rowsAtOnce, h - y);
            SDL_Rect strip{0, y, w, n};
            if (!file.read(rows.data(), std::streamsize(rowBytes * std::size_t(n))) ||
                SDL_UpdateTexture(tex, &strip, rows.data(), int(rowBytes)) != 0) {
                warn("cannot load atlas page " + path + ": " + SDL_GetError());
                SDL_DestroyTexture(tex);
                return nullptr;
            }
        }
        return tex;
    }

    // A page known by its file, uploaded when first drawn.
    TextureId addPage(const std::string& path, int w, int h, bool opaque) {
        pages.push_back({path, opaque, kNoTexture, 0});
        Texture t{nullptr, w, h, true, int(pages.size() - 1)};
        TextureId id = kNoTexture;
        if (!freeIds.empty()) {
            id = freeIds.back();
            freeIds.pop_back();
            textures[std::size_t(id)] = t;
        } else {
            textures.push_back(t);
            id = TextureId(textures.size() - 1);
        }
        pages.back().id = id;
        return id;
    }

    // Reads artDir/<name>.json and its pages into `set`; quiet when `optional` and it is not there.
    void loadPacked(const std::string& artDir, const std::string& atlasName, const std::string& listPath,
                    const nlohmann::json& listed, ArtSet& set, bool optional) {
        const std::string atlasPath = artDir + "/" + atlasName + ".json";
        if (optional && !fileExists(atlasPath)) return;
        std::ifstream in(atlasPath);
        const nlohmann::json atlas = nlohmann::json::parse(in, nullptr, false);
        if (atlas.is_discarded() || !atlas.is_object() || atlas.value("format", "") != "argb8888" ||
            !atlas.contains("pages") || !atlas["pages"].is_array() || !atlas.contains("sprites") ||
            !atlas["sprites"].is_object()) {
            warn(atlasPath + " is not an atlas of argb8888 pages");
            return;
        }
        std::vector<TextureId> ids;
        for (const auto& page : atlas["pages"]) {
            const int w = page.value("width", 0), h = page.value("height", 0);
            const std::string file = page.value("file", "");
            std::string path = artDir;
            path += '/';
            path += file;
            const bool ok = w > 0 && h > 0 && !file.empty() && pageReadable(path, w, h);
            const auto opaque = page.find("opaque");
            ids.push_back(ok ? addPage(path, w, h, opaque != page.end() && *opaque == true) : kNoTexture);
            if (ok) ++atlases;
        }
        const auto& placed = atlas["sprites"];
        for (const auto& item : listed.items()) {
            const std::string& name = item.key();
            const std::string where = spriteWhere(listPath, name);
            auto at = placed.find(name);
            if (at == placed.end() || !at->is_object()) {
                std::string line = where;
                line += " is not on the atlas pages (";
                line += atlasPath;
                line += "): the art needs packing again";
                warn(line);
                continue;
            }
            const int page = at->value("page", -1);
            if (page < 0 || std::size_t(page) >= ids.size() || ids[std::size_t(page)] == kNoTexture) continue;
            const Texture& t = textures[std::size_t(ids[std::size_t(page)])];
            PixelRect r{at->value("x", 0), at->value("y", 0), at->value("width", 0), at->value("height", 0)};
            if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > t.w || r.y + r.h > t.h) {
                warn(where + " lies outside its atlas page");
                continue;
            }
            auto f = listedFrame(item.value(), where, r.w, r.h);
            if (!f) continue;
            f->texture = ids[std::size_t(page)];
            f->rect = r;
            set.frames[name] = *f;
        }
    }

    void loadLoose(const std::string& artDir, const std::string& listPath, const nlohmann::json& listed) {
        struct Loaded {
            std::string name;
            SDL_Surface* surface;
            SpriteFrame frame;
        };
        std::vector<Loaded> loaded;
        for (const auto& item : listed.items()) {
            const std::string& name = item.key();
            const std::string where = spriteWhere(listPath, name);
            if (!item.value().is_object()) {
                warn(where + " is not an object");
                continue;
            }
            std::string picture = artDir;
            picture += '/';
            picture += name;
            picture += ".png";
            SDL_Surface* raw = IMG_Load(picture.c_str());
            if (!raw) {
                warn("cannot load " + picture + ": " + IMG_GetError());
                continue;
            }
            SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
            if (!surface) {
                warn("cannot convert " + picture + ": " + SDL_GetError());
                continue;
            }
            auto f = listedFrame(item.value(), where, surface->w, surface->h);
            loaded.push_back({name, surface, *f});
        }

        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        PackOptions options;
        if (info.max_texture_width > 0) options.maxSize = std::min(options.maxSize, info.max_texture_width);
        if (info.max_texture_height > 0) options.maxSize = std::min(options.maxSize, info.max_texture_height);
        options.singleAbove = std::min(options.singleAbove, options.maxSize / 2);
        std::vector<PackInput> sizes;
        sizes.reserve(loaded.size());
        for (auto& l : loaded) sizes.push_back({l.surface->w, l.surface->h});
        PackResult packed = packShelves(sizes, options);

        // One page at a time: made, filled, uploaded and freed before the next, and each picture
        // freed as soon as its page is up.
        std::vector<TextureId> pageIds(packed.pages.size(), kNoTexture);
        for (std::size_t p = 0; p < packed.pages.size(); ++p) {
            SDL_Surface* page =
                SDL_CreateRGBSurfaceWithFormat(0, packed.pages[p].w, packed.pages[p].h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!page) continue;
            SDL_FillRect(page, nullptr, 0);
            for (std::size_t i = 0; i < loaded.size(); ++i)
                if (packed.places[i].page == int(p))
                    blitExtruded(loaded[i].surface, page, packed.places[i].x, packed.places[i].y);
            if (SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, page)) {
                pageIds[p] = addTexture(tex, page->w, page->h, true);
                ++atlases;
            } else {
                warn("cannot create an atlas texture of " + std::to_string(page->w) + "x" + std::to_string(page->h) +
                     ": " + SDL_GetError());
            }
            SDL_FreeSurface(page);
            for (std::size_t i = 0; i < loaded.size(); ++i)
                if (packed.places[i].page == int(p)) {
                    SDL_FreeSurface(loaded[i].surface);
                    loaded[i].surface = nullptr;
                }
        }
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            const PackPlace& at = packed.places[i];
            if (at.page < 0) {
                warn("sprite \"" + loaded[i].name + "\" is larger than the largest texture (" +
                     std::to_string(options.maxSize) + " pixels)");
            } else if (pageIds[std::size_t(at.page)] != kNoTexture) {
                SpriteFrame f = loaded[i].frame;
                f.texture = pageIds[std::size_t(at.page)];
                f.rect.x = at.x;
                f.rect.y = at.y;
                sprites[loaded[i].name] = f;
            }
            if (loaded[i].surface) SDL_FreeSurface(loaded[i].surface);
        }
    }

    // Wrapped text (or text with line breaks) goes through the wrapping renderer.
    static bool wraps(const std::string& text, const TextStyle& style) {
        return style.wrapWidth > 0 || text.find('\n') != std::string::npos;
    }

    SDL_Surface* renderSurface(TTF_Font* f, const std::string& text, const TextStyle& style) {
        SDL_Color color = toSdl(style.color);
        if (!wraps(text, style)) return TTF_RenderUTF8_Blended(f, text.c_str(), color);
        TTF_SetFontWrappedAlign(f, style.align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : style.align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER);
        return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), color, Uint32(std::max(0, style.wrapWidth)));
    }
};

SdlGraphics::SdlGraphics(std::unique_ptr<State> s) : s_(std::move(s)) { s_->sink = &onWarning; }

SdlGraphics::~SdlGraphics() = default;

std::unique_ptr<SdlGraphics> SdlGraphics::createForWindow(SDL_Window* window, bool vsync, std::string* error) {
    auto s = std::make_unique<State>();
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s->renderer = SDL_CreateRenderer(window, -1, flags);
    if (!s->renderer) s->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!s->renderer) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!s->prepare(error)) return nullptr;
    return std::unique_ptr<SdlGraphics>(new SdlGraphics(std::move(s)));
}

std::unique_ptr<SdlGraphics> SdlGraphics::createOffscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "an offscreen picture needs a positive size";
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s->target) s->renderer = SDL_CreateSoftwareRenderer(s->target);
    if (!s->renderer) {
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

void SdlGraphics::setFontDir(const std::string& dir) {
    for (auto& [key, font] : s_->fonts) TTF_CloseFont(font);
    s_->fonts.clear();
    s_->measured.clear();
    s_->fontsWarned.clear();
    s_->fontDir = dir;
}

bool SdlGraphics::loadSprites(const std::string& artDir) {
    State& s = *s_;
    s.submit();
    for (std::size_t i = 0; i < s.textures.size(); ++i)
        if ((s.textures[i].tex || s.textures[i].page >= 0) && s.textures[i].atlas) s.destroyTexture(TextureId(i));
    s.sprites.clear();
    s.pages.clear();
    s.full = {};
    s.small = {};
    s.atlases = 0;

    const std::string listPath = artDir + "/sprites.json";
    std::ifstream in(listPath);
    if (!in) {
        s.warn("no sprite list at " + listPath);
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        s.warn(listPath + " is not valid JSON: " + e.what());
        return false;
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        s.warn(listPath + " has no \"sprites\" object");
        return false;
    }
    // The build packs the art onto pages of ready pixels; a folder of loose pictures is packed here.
    if (fileExists(artDir + "/atlas.json")) {
        s.loadPacked(artDir, "atlas", listPath, doc["sprites"], s.full, false);
        s.loadPacked(artDir, "atlas_720", listPath, doc["sprites"], s.small, true);
        s.chooseSet(outputWidth(), outputHeight());
    } else {
        s.loadLoose(artDir, listPath, doc["sprites"]);
    }
    return true;
}

const std::vector<std::string>& SdlGraphics::warnings() const { return s_->warnings; }

bool SdlGraphics::offscreen() const { return s_->target != nullptr; }

std::size_t SdlGraphics::spriteCount() const { return s_->sprites.size(); }
int SdlGraphics::atlasCount() const { return s_->atlases; }
int SdlGraphics::uploadedPageCount() const {
    int n = 0;
    for (const auto& page : s_->pages) n += s_->textures[std::size_t(page.id)].tex ? 1 : 0;
    return n;
}
void SdlGraphics::setPageKeepTime(int milliseconds) { s_->pageKeepMs = Uint64(std::max(0, milliseconds)); }
int SdlGraphics::quadCount() const { return s_->lastQuads; }

std::string SdlGraphics::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s_->renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

SDL_Renderer* SdlGraphics::sdlRenderer() const { return s_->renderer; }

int SdlGraphics::outputWidth() const {
    if (s_->target) return s_->target->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s_->renderer, &w, &h);
    return w;
}

int SdlGraphics::outputHeight() const {
    if (s_->target) return s_->target->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s_->renderer, &w, &h);
    return h;
}

const SpriteFrame* SdlGraphics::sprite(const std::string& name) {
    auto it = s_->sprites.find(name);
    return it == s_->sprites.end() ? nullptr : &it->second;
}

TextureId SdlGraphics::renderText(const std::string& text, const TextStyle& style, int* w, int* h) {
    State& s = *s_;
    if (w) *w = 0;
    if (h) *h = 0;
    TTF_Font* f = s.font(style);
    if (!f) return kNoTexture;
    if (text.empty()) {
        if (h) *h = TTF_FontHeight(f);
        return kNoTexture;
    }
    SDL_Surface* surface = s.renderSurface(f, text, style);
    if (!surface) {
        s.warn(std::string("cannot render text: ") + TTF_GetError());
        return kNoTexture;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(s.renderer, surface);
    int tw = surface->w, th = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) {
        s.warn(std::string("cannot make a text texture: ") + SDL_GetError());
        return kNoTexture;
    }
    if (w) *w = tw;
    if (h) *h = th;
    return s.addTexture(tex, tw, th, false);
}

void SdlGraphics::measureText(const std::string& text, const TextStyle& style, int* w, int* h) {
    State& s = *s_;
    int mw = 0, mh = 0;
    if (TTF_Font* f = s.font(style)) {
        if (text.empty()) {
            mh = TTF_FontHeight(f);
        } else if (!State::wraps(text, style)) {
            TTF_SizeUTF8(f, text.c_str(), &mw, &mh);
        } else {
            // Wrapped text is measured the one sure way: by laying it out.
            std::string key = style.font + '\x1f' + std::to_string(style.pixelSize) + '\x1f' +
                              std::to_string(style.wrapWidth) + '\x1f' + text;
            auto it = s.measured.find(key);
            if (it == s.measured.end()) {
                if (s.measured.size() > 1024) s.measured.clear();
                std::pair<int, int> size{0, 0};
                if (SDL_Surface* surface = s.renderSurface(f, text, style)) {
                    size = {surface->w, surface->h};
                    SDL_FreeSurface(surface);
                }
                it = s.measured.emplace(key, size).first;
            }
            mw = it->second.first;
            mh = it->second.second;
        }
    }
    if (w) *w = mw;
    if (h) *h = mh;
}

void SdlGraphics::releaseTexture(TextureId id) {
    const State::Texture* t = s_->texture(id);
    if (!t) return;
    if (t->atlas) {
        s_->warn("an atlas texture cannot be released; sprites still use it");
        return;
    }
    s_->destroyTexture(id);
}

void SdlGraphics::beginFrame(Color clear) {
    State& s = *s_;
    if (const int w = outputWidth(), h = outputHeight(); w != s.chosenFor[0] || h != s.chosenFor[1]) s.chooseSet(w, h);
    s.pending.clear();
    s.vertices.clear();
    s.indices.clear();
    s.batchV0 = s.batchI0 = 0;
    s.batchTexture = nullptr;
    s.draws = s.quads = 0;
    s.clipEmpty = false;
    s.clipOn = false;
    s.inFrame = true;
    s.frameW = outputWidth();
    s.frameH = outputHeight();
    s.frameTicks = SDL_GetTicks64();
    SDL_RenderSetClipRect(s.renderer, nullptr);
    s.clearColor = toSdl(clear);
    s.clearPending = true;
}

void SdlGraphics::drawQuad(TextureId tex, const PixelRect& src, const Affine2& unitToPixels, Color tint) {
    State::Texture* t = s_->texture(tex);
    if (!t || t->w <= 0 || t->h <= 0) return;
    const SDL_Color color = toSdl(tint);
    if (color.a == 0 || s_->clipEmpty) return;  // nothing shows: no page needs uploading for it
    SDL_Texture* sdl = s_->use(*t);
    if (!sdl) return;
    const bool solid = t->page >= 0 && s_->pages[std::size_t(t->page)].opaque && color.a == 255;
    s_->addQuad(sdl, unitToPixels, color, texelEdge(src.x, t->w), texelEdge(src.y, t->h),
                texelEdge(src.x + src.w, t->w), texelEdge(src.y + src.h, t->h),
                solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlGraphics::fillQuad(const Affine2& unitToPixels, Color color) {
    s_->addQuad(nullptr, unitToPixels, toSdl(color), 0, 0, 0, 0);
}

void SdlGraphics::setClip(const PixelRect* rect) {
    State& s = *s_;
    if (!rect) {
        s.clipEmpty = false;
        s.pushClip(false, {});
        return;
    }
    // SDL takes an empty rectangle for "no clipping", so an empty clip is kept here.
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    SDL_Rect all{0, 0, outputWidth(), outputHeight()}, inside{};
    s.clipEmpty = rect->w <= 0 || rect->h <= 0 || !SDL_IntersectRect(&r, &all, &inside);
    if (!s.clipEmpty) s.pushClip(true, inside);
}

void SdlGraphics::endFrame() {
    State& s = *s_;
    s.submit();
    s.unloadIdlePages();
    s.inFrame = false;
    s.lastDraws = s.draws;
    s.lastQuads = s.quads;
    if (s.target) {
        SDL_RenderFlush(s.renderer);  // offscreen: the picture is the frame once every command has run
        return;
    }
    if (!s.capturePath.empty()) {
        std::string path = std::exchange(s.capturePath, {});
        int w = outputWidth(), h = outputHeight();
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        bool ok = shot &&
                  SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
                  IMG_SavePNG(shot, path.c_str()) == 0;
        if (!ok) s.warn("cannot write the screenshot " + path + ": " + SDL_GetError());
        if (shot) SDL_FreeSurface(shot);
    }
    SDL_RenderPresent(s.renderer);
}

bool SdlGraphics::saveScreenshot(const std::string& path) {
    State& s = *s_;
    if (path.empty()) return false;
    if (!s.target) {
        s.capturePath = path;
        return true;
    }
    if (s.inFrame) {
        s.warn("a screenshot is taken between frames, not while one is drawn");
        return false;
    }
    if (IMG_SavePNG(s.target, path.c_str()) != 0) {
        s.warn("cannot write the screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

int SdlGraphics::drawCount() const { return s_->lastDraws; }

}  // namespace eng
