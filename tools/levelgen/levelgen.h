#pragma once
// Drafts campaign layouts along the difficulty curve. Seeded: the same level
// and seed give the same text. The committed data/levels files are what ships;
// this only drafts them.
#include <string>
#include <vector>

#include "tools/levelcheck/geometry.h"

namespace levelgen {

// What the curve asks of a level.
struct Target {
    int clocks = 3;
    float scaleHigh = 0.08f, scaleLow = 0.08f;
    float spreadX = 3, spreadY = 1.5f;  // half extents of the area the clocks use
};
Target targetFor(int level);

// A layout for the level that keeps every rule of levelcheck::layoutFaults.
std::vector<levelcheck::Clock> draft(int level, unsigned seed);

// The layout file's text: one clock a line, positions in hundredths and the
// scale fraction in the loader's five-hundredths.
std::string toText(const std::vector<levelcheck::Clock>& clocks);

}  // namespace levelgen
