#pragma once
// The campaign's curve as a picture: one bar a level in five bands sharing
// the level axis (the person-like player's median time with the limit, that
// time as a share of the limit, shots lost per win, clocks with the levels
// that carry hazards marked, and the share of the field used with its floor),
// page lines every 15 levels. Drawn and written as a PNG by this file alone.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/check.h"

namespace levelcheck {

// An indexed picture and what it takes to write it.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;    // palette index per pixel, row by row
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
};

// The picture as PNG bytes (palette colour, deflate with runs only).
std::vector<std::uint8_t> encodePng(const Picture& picture);

// Draws the levels' curve; false with *error when the file cannot be written.
bool writeCurvePlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error);

}  // namespace levelcheck
