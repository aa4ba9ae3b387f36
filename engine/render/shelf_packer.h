#pragma once
// Places rectangles on atlas pages in rows ("shelves"): tallest first, left to
// right, a new shelf below when a row is full, a new page when a page is full.
#include <vector>

namespace eng {

struct PackInput {
    int w = 0, h = 0;
};

struct PackPlace {
    int page = -1;  // -1: does not fit any page (larger than the largest page)
    int x = 0, y = 0;
};

struct PackPage {
    int w = 0, h = 0;
    bool single = false;  // holds one large picture only
};

struct PackResult {
    std::vector<PackPlace> places;  // one per input, same order
    std::vector<PackPage> pages;
};

struct PackOptions {
    int maxSize = 4096;      // largest page side
    int padding = 2;         // free pixels around each rectangle
    int singleAbove = 1024;  // a rectangle with a side above this gets a page of its own
};

PackResult packShelves(const std::vector<PackInput>& items, const PackOptions& options = {});

}  // namespace eng
