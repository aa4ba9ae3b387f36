/*
 * Packs PNG pictures into raw 32-bit page files and a JSON list that tells where each sprite lies.
 * packManifest loads the pictures a manifest names and hands them to writeAtlas, which works group
 * by group: packGroup tries several page widths and keeps the cheapest result. Placement for all
 * groups is finished before a pixel is copied, because page sizes keep growing until then. A
 * failure returns false with the reason in *error, so error must point to a string.
 */
#include "tools/atlaspack/atlaspack.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/shelf_packer.h"

namespace atlaspack {

namespace {

namespace fs = std::filesystem;

// Row-major pixels, one 0xAARRGGBB word each. w and h grow while sprites are placed; pixels is
// allocated afterwards, and at() must not be called before that.
struct Page {
    int w = 0, h = 0;
    std::vector<unsigned> pixels;
    unsigned& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

// Copies the picture to (x, y) and, when there is room all round, repeats its edge pixels once
// outside it (the corners too).
void copyExtruded(const Picture& p, Page& page, int x, int y) {
    // All four sides must have a spare pixel or none is extended: a picture 10 wide at x = 1 needs
    // a page at least 12 wide.
    const bool room = x >= 1 && y >= 1 && x + p.width < page.w && y + p.height < page.h;
    // -1 widens both ends of the loops: a height of 10 then runs sy from -1 to 10, and clamping
    // sends the outside rows and columns to the nearest edge pixel.
    const int from = room ? -1 : 0;
    for (int sy = from; sy < p.height - from; ++sy)
        for (int sx = from; sx < p.width - from; ++sx) {
            const int cx = std::clamp(sx, 0, p.width - 1), cy = std::clamp(sy, 0, p.height - 1);
            page.at(x + sx, y + sy) = p.pixels[std::size_t(cy) * std::size_t(p.width) + std::size_t(cx)];
        }
}

// The pixels of the pages a packing needs once each is cut to what its sprites cover; -1 when a
// sprite found no place.
long long coveredPixels(const eng::PackResult& packed, const std::vector<eng::PackInput>& sizes, int padding) {
    std::vector<std::pair<long long, long long>> extent(packed.pages.size(), {0, 0});
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const eng::PackPlace& at = packed.places[i];
        if (at.page < 0) return -1;
        // writeAtlas sizes the real pages by the same sum, so the two must change together. A
        // sprite 30 wide at x = 2 with padding 2 needs 34 columns.
        const int pad = packed.pages[std::size_t(at.page)].single ? 0 : padding;
        auto& [w, h] = extent[std::size_t(at.page)];
        w = std::max(w, (long long)(at.x + sizes[i].w + pad));
        h = std::max(h, (long long)(at.y + sizes[i].h + pad));
    }
    long long sum = 0;
    for (const auto& [w, h] : extent) sum += w * h;
    return sum;
}

bool writeFile(const fs::path& path, const void* data, std::size_t bytes, std::string* error) {
    // Written beside the target and renamed into place, so a write cut short leaves whatever stood
    // under the final name untouched. The inner block closes the stream before the rename.
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(bytes));
        if (!out) {
            *error = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
        *error = "cannot rename " + part.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool readPng(const std::string& path, Picture* out, std::string* error) {
    png_image image{};
    // libpng's simplified reader wants a zeroed struct with this version set. Beginning the read
    // fills in the size that the pixel buffer needs; finishing it decodes.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Blue, green, red, alpha bytes: a little-endian 0xAARRGGBB word each.
    image.format = PNG_FORMAT_BGRA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->pixels.assign(std::size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        *error = "cannot decode " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

namespace {

// The packing of one group: of a few page widths, the one whose pages cover the fewest pixels wins
// (shelves leave gaps that depend on the width; the same sizes always give the same pages).
eng::PackResult packGroup(const std::vector<eng::PackInput>& sizes, const Options& options) {
    eng::PackResult packed;
    long long best = -1;
    // With maxPage 2048 this tries 2048, 1984 and so on down to 1024, 17 widths.
    for (int width = options.maxPage; width >= std::max(64, options.maxPage / 2); width -= 64) {
        eng::PackOptions po;
        po.maxSize = width;
        po.padding = options.padding;
        po.singleAbove = options.maxPage / 2;
        eng::PackResult tried = eng::packShelves(sizes, po);
        const long long covered = coveredPixels(tried, sizes, options.padding);
        // The widest is kept when nothing fits, to name the sprite that does not.
        if (width == options.maxPage || (covered >= 0 && (best < 0 || covered < best))) {
            // If the widest did not fit, best stays -1 and the next width that fits replaces it.
            // On a tie the wider one, tried first, is kept.
            best = covered;
            packed = std::move(tried);
        }
    }
    return packed;
}

bool opaque(const Picture& p) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [](unsigned px) { return px >> 24 == 0xffu; });
}

}  // namespace

bool writeAtlas(const std::vector<Picture>& pictures, const std::string& outDir, const Options& options,
                std::string* error) {
    // Groups in name order, each onto pages of its own.
    std::vector<std::string> groups;
    groups.reserve(pictures.size());
    for (const auto& p : pictures) groups.push_back(p.group);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());

    struct Placed {
        int page = -1, x = 0, y = 0;
    };
    std::vector<Placed> places(pictures.size());
    std::vector<Page> pages;
    std::vector<std::string> pageGroups;
    for (const auto& group : groups) {
        std::vector<std::size_t> members;
        std::vector<eng::PackInput> sizes;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (pictures[i].group == group) {
                // members leads from an index in this group's packing back to the picture: if the
                // group holds pictures 1 and 4, packed.places[1] belongs to picture 4.
                members.push_back(i);
                sizes.push_back({pictures[i].width, pictures[i].height});
            }
        const eng::PackResult packed = packGroup(sizes, options);
        // The packing numbers its pages from 0; with 3 pages already there, its page 0 becomes
        // page 3 of the atlas.
        const int first = int(pages.size());
        pages.resize(pages.size() + packed.pages.size());
        pageGroups.resize(pages.size(), group);
        // The packer rounds pages up to powers of two; a page only needs what its sprites cover.
        for (std::size_t k = 0; k < members.size(); ++k) {
            const Picture& p = pictures[members[k]];
            const eng::PackPlace& at = packed.places[k];
            if (at.page < 0) {
                *error = "sprite \"" + p.name + "\" (" + std::to_string(p.width) + "x" + std::to_string(p.height) +
                         ") is larger than a page (" + std::to_string(options.maxPage) + " pixels)";
                return false;
            }
            const int pad = packed.pages[std::size_t(at.page)].single ? 0 : options.padding;
            Page& page = pages[std::size_t(first) + std::size_t(at.page)];
            page.w = std::max(page.w, at.x + p.width + pad);
            page.h = std::max(page.h, at.y + p.height + pad);
            places[members[k]] = {first + at.page, at.x, at.y};
        }
    }
    // Sizes are final only now. Zero is a fully transparent pixel, which is what the gaps keep.
    for (auto& page : pages) page.pixels.assign(std::size_t(page.w) * std::size_t(page.h), 0);

    nlohmann::json doc;
    doc["format"] = "argb8888";
    doc["pages"] = nlohmann::json::array();
    doc["sprites"] = nlohmann::json::object();
    // A page counts as opaque until one of its sprites has a pixel with alpha below 255; the
    // transparent gaps between sprites do not clear it.
    std::vector<bool> pageOpaque(pages.size(), true);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Placed& at = places[i];
        copyExtruded(pictures[i], pages[std::size_t(at.page)], at.x, at.y);
        if (!opaque(pictures[i])) pageOpaque[std::size_t(at.page)] = false;
        doc["sprites"][pictures[i].name] = {
            {"page", at.page}, {"x", at.x}, {"y", at.y}, {"width", pictures[i].width}, {"height", pictures[i].height}};
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string file = options.name + "_" + std::to_string(p) + ".argb";
        // No header is written, so a reader needs the width and height from the list: with 4-byte
        // words a 302 by 100 page is 120800 bytes.
        if (!writeFile(fs::path(outDir) / file, pages[p].pixels.data(), pages[p].pixels.size() * sizeof(unsigned),
                       error))
            return false;
        // Entries are pushed in page order, so a sprite's page number is its index here. bool()
        // turns the proxy a bool vector returns into a plain value for the JSON.
        doc["pages"].push_back({{"file", file},
                                {"width", pages[p].w},
                                {"height", pages[p].h},
                                {"group", pageGroups[p]},
                                {"opaque", bool(pageOpaque[p])}});
    }
    // The list goes last: a reader that finds it finds every page it names.
    const std::string text = doc.dump(1) + "\n";
    return writeFile(fs::path(outDir) / (options.name + ".json"), text.data(), text.size(), error);
}

bool packManifest(const std::string& manifestPath, const std::string& pictureDir, const std::string& outDir,
                  const Options& options, std::string* error) {
    std::ifstream in(manifestPath);
    if (!in) {
        *error = "cannot read " + manifestPath;
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        *error = manifestPath + " has no \"sprites\" object";
        return false;
    }
    std::vector<Picture> pictures;
    // nlohmann's default object iterates in key order, so reordering the manifest does not change
    // the order in which pictures reach the packer.
    for (const auto& item : doc["sprites"].items()) {
        Picture p;
        p.name = item.key();
        if (item.value().is_object())
            if (auto g = item.value().find("group"); g != item.value().end() && g->is_string())
                p.group = g->get<std::string>();
        // The key doubles as the file name under pictureDir. The first picture that fails to load
        // ends the run before a page is written.
        if (!readPng((fs::path(pictureDir) / (p.name + ".png")).string(), &p, error)) return false;
        pictures.push_back(std::move(p));
    }
    return writeAtlas(pictures, outDir, options, error);
}

}  // namespace atlaspack
