// The sprites: the list of what each one is, and the pixels from the atlas pages the
// build packed (each page uploaded when a sprite on it is first drawn and given back
// when none has been drawn for a while) or from loose pictures packed here.
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/shelf_packer.h"
#include "platform/sdl/sdl_graphics_state.h"

namespace eng::sdl_drawing {

namespace {

// Copies a picture into the atlas and repeats its outermost pixels once
// around it, so that filtering at the edge never picks up a neighbour.
void blitExtruded(SDL_Surface* src, SDL_Surface* page, int x, int y) {
    // Without blending the source's alpha is copied as it is; blended onto the cleared page,
    // half-transparent pixels would come out wrong.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect to{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, page, &to);
    // The repeated edge needs one free pixel on each side. A picture that touches the page's
    // border, such as one filling a page of its own, is copied without it.
    if (x < 1 || y < 1 || x + src->w >= page->w || y + src->h >= page->h) return;
    struct Strip {
        SDL_Rect from, to;
    };
    const int w = src->w, h = src->h;
    // Four edge strips one pixel thick, then the four corner pixels, which filtering reaches
    // diagonally.
    const Strip strips[] = {
        {{0, 0, w, 1}, {x, y - 1, w, 1}},         {{0, h - 1, w, 1}, {x, y + h, w, 1}},
        {{0, 0, 1, h}, {x - 1, y, 1, h}},         {{w - 1, 0, 1, h}, {x + w, y, 1, h}},
        {{0, 0, 1, 1}, {x - 1, y - 1, 1, 1}},     {{w - 1, 0, 1, 1}, {x + w, y - 1, 1, 1}},
        {{0, h - 1, 1, 1}, {x - 1, y + h, 1, 1}}, {{w - 1, h - 1, 1, 1}, {x + w, y + h, 1, 1}},
    };
    for (const auto& s : strips) {
        // SDL may write the clipped rectangle back into the destination, so each blit gets copies.
        SDL_Rect from = s.from, dst = s.to;
        SDL_BlitSurface(src, &from, page, &dst);
    }
}

std::string spriteWhere(const std::string& listPath, const std::string& name) {
    std::string where = listPath;
    where += ": sprite \"";
    where += name;
    where += "\"";
    return where;
}

}  // namespace

// Page entries are destroyed even when their pixels are not uploaded at the moment, since the
// texture list still holds a slot for them. Each frame and page refers to those slots by id, so
// the sprites and both art sets are emptied along with them.
void AtlasPages::clear() {
    for (std::size_t i = 0; i < textures_.list.size(); ++i)
        if ((textures_.list[i].tex || textures_.list[i].page >= 0) && textures_.list[i].atlas)
            textures_.destroy(TextureId(i), batch_);
    sprites.clear();
    pages.clear();
    full = {};
    small = {};
    atlases = 0;
}

bool AtlasPages::load(const std::string& artDir, int outputWidth, int outputHeight) {
    // Draws already queued may use the old textures, so they go out before clear destroys them.
    // From here on the old art is gone, even if the new list then fails to load.
    batch_.submit();
    clear();
    const std::string listPath = artDir + "/sprites.json";
    std::ifstream in(listPath);
    if (!in) {
        warn("no sprite list at " + listPath);
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        warn(listPath + " is not valid JSON: " + e.what());
        return false;
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        warn(listPath + " has no \"sprites\" object");
        return false;
    }
    // The build packs the art onto pages of ready pixels; a folder of loose pictures is packed here.
    if (fileExists(artDir + "/atlas.json")) {
        // Both sets are read before one is chosen, because chooseSet fills the sprite table from
        // their frames. This costs little texture memory: pages are only registered here and
        // uploaded when drawn.
        loadPacked(artDir, "atlas", listPath, doc["sprites"], full, false);
        loadPacked(artDir, "atlas_720", listPath, doc["sprites"], small, true);
        chooseSet(outputWidth, outputHeight);
    } else {
        loadLoose(artDir, listPath, doc["sprites"]);
    }
    // True means that the list was readable; single sprites or whole pages may still have been
    // left out with a warning.
    return true;
}

const SpriteFrame* AtlasPages::sprite(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

bool AtlasPages::opaque(const Textures::Texture& t) const { return t.page >= 0 && pages[std::size_t(t.page)].opaque; }

int AtlasPages::uploadedPageCount() const {
    int n = 0;
    for (const auto& page : pages) n += textures_.list[std::size_t(page.id)].tex ? 1 : 0;
    return n;
}

void AtlasPages::beginFrame(Uint64 ticks, int outputWidth, int outputHeight) {
    // The set is chosen again only when the output size changes, so a steady window costs one
    // comparison per frame.
    if (outputWidth != chosenFor[0] || outputHeight != chosenFor[1]) chooseSet(outputWidth, outputHeight);
    frameTicks = ticks;
}

// Gives the texture to draw with, uploading its page first if needed; it may be null. A texture
// that belongs to no page is returned as it is.
SDL_Texture* AtlasPages::use(Textures::Texture& t) {
    if (t.page < 0) return t.tex;
    Page& page = pages[std::size_t(t.page)];
    if (!t.tex && !page.path.empty()) {
        t.tex = uploadPage(page.path, t.w, t.h);
        // An emptied path marks the page as failed, so it is not read again, with another warning,
        // at every draw.
        if (!t.tex) page.path.clear();
    }
    // unloadIdlePages measures idleness from this stamp, so a page must be drawn through here to
    // stay uploaded.
    page.lastDrawn = frameTicks;
    return t.tex;
}

void AtlasPages::unloadPage(Page& page) {
    Textures::Texture& t = textures_.list[std::size_t(page.id)];
    if (!t.tex) return;
    // Queued draws may still refer to this texture, so they are submitted before it is destroyed.
    // The entry keeps its size and page number, and the next use uploads the pixels again.
    batch_.submit();
    SDL_DestroyTexture(t.tex);
    t.tex = nullptr;
}

void AtlasPages::unloadIdlePages() {
    for (auto& page : pages)
        if (frameTicks - page.lastDrawn >= pageKeepMs) unloadPage(page);
}

// Two thirds of the art's full size (1920 x 1080) is drawn pixel for pixel on a screen of
// 1280 x 720 or smaller; a larger one takes the full set.
void AtlasPages::chooseSet(int w, int h) {
    chosenFor[0] = w;
    chosenFor[1] = h;
    // The longer and shorter sides are compared, so orientation does not matter: 1280x720 and
    // 720x1280 take the small set, while 960x800 takes the full one because its shorter side is
    // over 720.
    const bool wantSmall = !small.frames.empty() && std::max(w, h) <= 1280 && std::min(w, h) <= 720;
    // After a load the sprite table is empty while smallChosen still holds the earlier choice, so
    // an unchanged choice may return early only when the table is filled.
    if (wantSmall == smallChosen && !sprites.empty()) return;
    smallChosen = wantSmall;
    // The pages of the set being left would otherwise keep their memory until they went idle;
    // those of the new set are uploaded as they are drawn.
    for (auto& page : pages) unloadPage(page);
    for (const auto& [name, frame] : full.frames) {
        auto it = small.frames.find(name);
        // A sprite missing from the small set falls back to its full-size frame, so both sets may
        // be in use at once. The names come from the full set: a sprite found only in the small
        // one is not offered.
        sprites[name] = wantSmall && it != small.frames.end() ? it->second : frame;
    }
}

// The frame of a listed sprite whose picture is w x h pixels. The world size is what the list
// says; a picture drawn at another density keeps it. nullopt when the entry is no object.
std::optional<SpriteFrame> AtlasPages::listedFrame(const nlohmann::json& entry, const std::string& where, int w,
                                                   int h) {
    if (!entry.is_object()) {
        warn(where + " is not an object");
        return std::nullopt;
    }
    // A missing key takes the fallback silently; a zero, negative or non-numeric value takes it
    // with a warning. The result is thus above zero whenever the fallback is, which the divisions
    // below rely on.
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
    // Picture pixels per listed pixel. A sprite listed as 300 wide at 100 pixels per unit, with a
    // picture 200 wide, has density 2/3 and about 66.7 pixels per unit, so it still measures 3
    // units.
    double density = double(w) / listedW;
    f.pixelsPerUnit = float(ppu * density);
    // The height should give the same density as the width; 2% leaves room for rounding in scaled
    // art. Listed as 300x150, a 200x101 picture passes and a 200x103 one warns. Only the warning
    // depends on this: the width's density is used either way.
    if (std::abs(double(h) / listedH - density) > 0.02 * density)
        warn(where + ": picture is " + std::to_string(w) + "x" + std::to_string(h) + " but listed as " +
             std::to_string(int(listedW)) + "x" + std::to_string(int(listedH)));
    if (auto b = entry.find("border"); b != entry.end()) {
        bool ok = b->is_array() && b->size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) ok = (*b)[i].is_number() && (*b)[i].get<double>() >= 0;
        if (ok) {
            // Borders are listed in the same pixels as width and height, so they shrink with the
            // picture: 30 becomes 20 at density 2/3.
            for (std::size_t i = 0; i < 4; ++i) f.border[i] = int(std::lround((*b)[i].get<double>() * density));
            // Opposite borders may meet but not overlap. If they do, all four are dropped and the
            // sprite is kept without a border.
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

// A page file is there and holds w x h pixels; warns when not.
bool AtlasPages::pageReadable(const std::string& path, int w, int h) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        warn("cannot open atlas page " + path);
        return false;
    }
    // A page is bare pixels of four bytes with no header, so its size must match exactly: 1024x512
    // needs 2097152 bytes. Widening before multiplying keeps large sizes from overflowing int.
    if (bytes != std::uintmax_t(w) * 4 * std::uintmax_t(h)) {
        warn("atlas page " + path + " does not hold " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
        return false;
    }
    return true;
}

// One page of atlas_<n>.argb into a texture of its own, a few rows at a time through one small
// buffer, so that no more than the texture itself is alive while it loads.
SDL_Texture* AtlasPages::uploadPage(const std::string& path, int w, int h) {
    // The width must be above zero, because the buffer size is found by dividing by this;
    // loadPacked registers no page without a positive size.
    const std::size_t rowBytes = std::size_t(w) * 4;
    if (!pageReadable(path, w, h)) return nullptr;  // it may have changed since the list was read
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        warn("cannot open atlas page " + path);
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(batch_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        warn("cannot create an atlas texture of " + std::to_string(w) + "x" + std::to_string(h) + ": " +
             SDL_GetError());
        return nullptr;
    }
    textures_.prepare(tex);
    // As many whole rows as fit in 256 KiB, but at least one: a page 2048 wide has rows of 8192
    // bytes and goes up 32 at a time.
    const int rowsAtOnce = std::max(1, int((std::size_t(256) << 10) / rowBytes));
    std::vector<char> rows(rowBytes * std::size_t(std::min(rowsAtOnce, h)));
    for (int y = 0; y < h; y += rowsAtOnce) {
        // The last strip may be shorter: 100 rows taken 32 at a time end with a strip of 4.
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
TextureId AtlasPages::addPage(const std::string& path, int w, int h, bool opaque) {
    // The page and its texture entry refer to each other. The page goes in first so that its index
    // is known, and gets its texture id once the entry exists.
    pages.push_back({path, opaque, kNoTexture, 0});
    TextureId id = textures_.addWaiting(w, h, int(pages.size() - 1));
    pages.back().id = id;
    return id;
}

// Reads artDir/<name>.json and its pages into `set`; quiet when `optional` and it is not there.
void AtlasPages::loadPacked(const std::string& artDir, const std::string& atlasName, const std::string& listPath,
                            const nlohmann::json& listed, ArtSet& set, bool optional) {
    const std::string atlasPath = artDir + "/" + atlasName + ".json";
    if (optional && !fileExists(atlasPath)) return;
    std::ifstream in(atlasPath);
    // Parsing without exceptions turns a missing or broken file into a discarded value, which the
    // check below reports.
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
        // A page that cannot be used still takes a place in the list, since sprites name their
        // page by its position; leaving it out would shift the later ones onto the wrong textures.
        ids.push_back(ok ? addPage(path, w, h, opaque != page.end() && *opaque == true) : kNoTexture);
        if (ok) ++atlases;
    }
    const auto& placed = atlas["sprites"];
    // The sprite list decides what is loaded: a picture on the pages that is not listed is
    // ignored.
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
        // Sprites on an unusable page, or naming one that does not exist, are skipped without a
        // warning of their own.
        if (page < 0 || std::size_t(page) >= ids.size() || ids[std::size_t(page)] == kNoTexture) continue;
        const Textures::Texture& t = textures_.list[std::size_t(ids[std::size_t(page)])];
        PixelRect r{at->value("x", 0), at->value("y", 0), at->value("width", 0), at->value("height", 0)};
        // The rectangle may touch the page's right and bottom edges but not pass them.
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > t.w || r.y + r.h > t.h) {
            warn(where + " lies outside its atlas page");
            continue;
        }
        auto f = listedFrame(item.value(), where, r.w, r.h);
        if (!f) continue;
        f->texture = ids[std::size_t(page)];
        // listedFrame places the picture at 0,0; here it gets its real place on the page. The
        // border and pixels per unit stay, as they depend only on the picture's size.
        f->rect = r;
        set.frames[name] = *f;
    }
}

void AtlasPages::loadLoose(const std::string& artDir, const std::string& listPath, const nlohmann::json& listed) {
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
        // The pictures get the same pixel format as the pages they are copied onto, whatever the
        // PNG held.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!surface) {
            warn("cannot convert " + picture + ": " + SDL_GetError());
            continue;
        }
        auto f = listedFrame(item.value(), where, surface->w, surface->h);
        // The entry was checked to be an object above, the one case in which listedFrame gives
        // nothing. From here the list owns the surface, which must be freed below.
        loaded.push_back({name, surface, *f});
    }

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(batch_.renderer, &info);
    PackOptions options;
    // A renderer that reports 0 gives no limit, and the packer's own maximum then stands.
    if (info.max_texture_width > 0) options.maxSize = std::min(options.maxSize, info.max_texture_width);
    if (info.max_texture_height > 0) options.maxSize = std::min(options.maxSize, info.max_texture_height);
    options.singleAbove = std::min(options.singleAbove, options.maxSize / 2);
    // Sizes go in the order of the loaded pictures, and places are read back by the same index, so
    // nothing may be added or removed in between.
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
        // Cleared to transparent, so the gaps between pictures show nothing.
        SDL_FillRect(page, nullptr, 0);
        for (std::size_t i = 0; i < loaded.size(); ++i)
            if (packed.places[i].page == int(p))
                blitExtruded(loaded[i].surface, page, packed.places[i].x, packed.places[i].y);
        if (SDL_Texture* tex = SDL_CreateTextureFromSurface(batch_.renderer, page)) {
            pageIds[p] = textures_.add(tex, page->w, page->h, true);
            ++atlases;
        } else {
            warn("cannot create an atlas texture of " + std::to_string(page->w) + "x" + std::to_string(page->h) + ": " +
                 SDL_GetError());
        }
        SDL_FreeSurface(page);
        for (std::size_t i = 0; i < loaded.size(); ++i)
            if (packed.places[i].page == int(p)) {
                SDL_FreeSurface(loaded[i].surface);
                // The null tells the last loop that this picture is already freed.
                loaded[i].surface = nullptr;
            }
    }
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const PackPlace& at = packed.places[i];
        if (at.page < 0) {
            warn("sprite \"" + loaded[i].name + "\" is larger than the largest texture (" +
                 std::to_string(options.maxSize) + " pixels)");
        } else if (pageIds[std::size_t(at.page)] != kNoTexture) {
            // Only sprites whose page became a texture are entered; for the others, sprite()
            // returns nullptr.
            SpriteFrame f = loaded[i].frame;
            f.texture = pageIds[std::size_t(at.page)];
            f.rect.x = at.x;
            f.rect.y = at.y;
            sprites[loaded[i].name] = f;
        }
        // What is left here are pictures that were too large to place or whose page surface could
        // not be made.
        if (loaded[i].surface) SDL_FreeSurface(loaded[i].surface);
    }
}

}  // namespace eng::sdl_drawing
