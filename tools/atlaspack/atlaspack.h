#pragma once
// Packs the game's sprite pictures into atlas pages at build time, so that the
// game uploads ready pixels instead of decoding a picture per sprite.
//
// What it writes into the output folder (NAME is Options::name, "atlas" unless told):
//   NAME.json       {"format": "argb8888",
//                    "pages": [{"file", "width", "height", "group", "opaque"}],
//                    "sprites": {"name": {"page", "x", "y", "width", "height"}}}
//   NAME_<n>.argb   one page: width x height 32-bit pixels, rows top to bottom with no gap,
//                   each pixel a little-endian word 0xAARRGGBB (straight, not pre-multiplied,
//                   alpha), the layout SDL calls ARGB8888
// A sprite's own pixels are copied as they are and its outermost pixels repeated once around
// it, so that filtering at its edge never picks up a neighbour.
// Sprites of one group share pages only with each other, so a screen that draws one group never
// needs the pages of another. A page is "opaque" when every pixel of its sprites is: it can be
// drawn without blending.
#include <string>
#include <vector>

namespace atlaspack {

struct Options {
    int maxPage = 2048;          // largest page side: what phone-class GPUs all take
    int padding = 2;             // free pixels around each sprite (one of them the repeated edge)
    std::string name = "atlas";  // the list is <name>.json, the pages <name>_<n>.argb
};

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned> pixels;  // 0xAARRGGBB, rows top to bottom
    std::string group;             // pictures of one group share pages; "" is a group too
};

// Reads a PNG into ARGB words; false with *error when it cannot.
bool readPng(const std::string& path, Picture* out, std::string* error);

// Places the pictures on pages and writes them with atlas.json into outDir.
// False with *error (nothing is left half-written under the final names).
bool writeAtlas(const std::vector<Picture>& pictures, const std::string& outDir, const Options& options,
                std::string* error);

// Packs every sprite the manifest lists ({"sprites": {"name": {..., "group": "..."}}}) from
// pictureDir/<name>.png.
bool packManifest(const std::string& manifestPath, const std::string& pictureDir, const std::string& outDir,
                  const Options& options, std::string* error);

}  // namespace atlaspack
