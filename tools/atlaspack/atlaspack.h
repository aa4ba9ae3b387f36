#pragma once
// Packs the game's sprite pictures into atlas pages at build time, so that the
// game uploads ready pixels instead of decoding a picture per sprite.
//
// What it writes into the output folder:
//   atlas.json      {"format": "argb8888", "pages": [{"file", "width", "height"}],
//                    "sprites": {"name": {"page", "x", "y", "width", "height"}}}
//   atlas_<n>.argb  one page: width x height 32-bit pixels, rows top to bottom with no gap,
//                   each pixel a little-endian word 0xAARRGGBB (straight, not pre-multiplied,
//                   alpha), the layout SDL calls ARGB8888
// A sprite's own pixels are copied as they are and its outermost pixels repeated once around
// it, so that filtering at its edge never picks up a neighbour.
#include <string>
#include <vector>

namespace atlaspack {

struct Options {
    int maxPage = 2048;  // largest page side: what phone-class GPUs all take
    int padding = 2;     // free pixels around each sprite (one of them the repeated edge)
};

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned> pixels;  // 0xAARRGGBB, rows top to bottom
};

// Reads a PNG into ARGB words; false with *error when it cannot.
bool readPng(const std::string& path, Picture* out, std::string* error);

// Places the pictures on pages and writes them with atlas.json into outDir.
// False with *error (nothing is left half-written under the final names).
bool writeAtlas(const std::vector<Picture>& pictures, const std::string& outDir, const Options& options,
                std::string* error);

// Packs every sprite the manifest lists ({"sprites": {"name": {...}}}) from pictureDir/<name>.png.
bool packManifest(const std::string& manifestPath, const std::string& pictureDir, const std::string& outDir,
                  const Options& options, std::string* error);

}  // namespace atlaspack
