/*
 * Assigns rectangles to pages in two passes. The first skips impossible sizes, gives large ones a
 * page to themselves and gathers the rest by index; the second sorts those indexes by height and
 * fills shelves on pages of one common width. Results are stored under the original index, so
 * sorting leaves the order of places matching the input.
 */
#include "engine/render/shelf_packer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eng {

namespace {

int nextPowerOfTwo(int v) {
    // Stops at 2^30, because one more doubling would overflow int.
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

struct Shelf {
    int y, h, used;
};

}  // namespace

PackResult packShelves(const std::vector<PackInput>& items, const PackOptions& options) {
    PackResult out;
    out.places.resize(items.size());
    const int pad = std::max(0, options.padding);
    const int maxSize = std::max(1, options.maxSize);

    std::vector<std::size_t> shared;
    long long area = 0;
    int widest = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        int w = items[i].w + 2 * pad, h = items[i].h + 2 * pad;
        if (items[i].w <= 0 || items[i].h <= 0 || items[i].w > maxSize || items[i].h > maxSize) continue;  // page -1
        if (items[i].w > options.singleAbove || items[i].h > options.singleAbove || w > maxSize || h > maxSize) {
            // Alone on its page it needs no padding: its edges are the texture's.
            out.places[i] = {int(out.pages.size()), 0, 0};
            out.pages.push_back({items[i].w, items[i].h, true});
            continue;
        }
        shared.push_back(i);
        area += (long long)w * h;
        widest = std::max(widest, w);
    }
    if (shared.empty()) return out;

    // A page about as wide as a square holding everything, a little more for shelf waste.
    int width = nextPowerOfTwo(int(std::ceil(std::sqrt(double(area) * 1.15))));
    // The cap at maxSize still leaves room for the widest padded rectangle, since wider ones went
    // to single pages. Ten 60x60 items with padding 2 take 64x64 each: area 40960 gives a side of
    // 218, so the width becomes 256.
    width = std::min(nextPowerOfTwo(std::max(width, widest)), maxSize);

    std::stable_sort(shared.begin(), shared.end(), [&](std::size_t a, std::size_t b) {
        if (items[a].h != items[b].h) return items[a].h > items[b].h;
        return items[a].w > items[b].w;
    });

    int page = -1;
    std::vector<Shelf> shelves;
    int pageHeight = 0;
    auto newPage = [&] {
        page = int(out.pages.size());
        out.pages.push_back({width, 0, false});
        shelves.clear();
        pageHeight = 0;
    };
    newPage();
    for (std::size_t i : shared) {
        int w = items[i].w + 2 * pad, h = items[i].h + 2 * pad;
        Shelf* fit = nullptr;
        for (auto& s : shelves)
            if (s.h >= h && width - s.used >= w) {
                fit = &s;
                break;
            }
        if (!fit) {
            // Clears the shelves, so earlier pages take nothing more. h is at most maxSize here,
            // so an empty page has room.
            if (pageHeight + h > maxSize) newPage();
            shelves.push_back({pageHeight, h, 0});
            pageHeight += h;
            fit = &shelves.back();
        }
        out.places[i] = {page, fit->used + pad, fit->y + pad};
        fit->used += w;
        // Power-of-two sides keep texture coordinates of whole pixels exact.
        out.pages[page].h = std::min(nextPowerOfTwo(pageHeight), maxSize);
    }
    return out;
}

}  // namespace eng
