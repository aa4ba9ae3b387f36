/*
 * Runs packShelves on hand-made picture sizes and checks the layout by its geometry, not against
 * fixed coordinates. expectSound is the shared check: given the inputs, the result and the same
 * options, it tests that placed rectangles stay inside their page and clear of one another. It
 * skips inputs with a negative page, so the tests themselves state which pictures must be placed
 * and how many pages come out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/shelf_packer.h"

using namespace eng;

namespace {

struct Box {
    int page, x0, y0, x1, y1;
};

// Every placed rectangle lies inside its page with its padding, and no two
// padded rectangles on a page overlap.
void expectSound(const std::vector<PackInput>& in, const PackResult& out, const PackOptions& o) {
    ASSERT_EQ(out.places.size(), in.size());
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const PackPlace& p = out.places[i];
        if (p.page < 0) continue;
        ASSERT_LT(std::size_t(p.page), out.pages.size());
        const PackPage& page = out.pages[std::size_t(p.page)];
        EXPECT_LE(page.w, o.maxSize);
        EXPECT_LE(page.h, o.maxSize);
        if (!page.single) {
            // A power of two has one bit set: 256 & 255 is 0, while 96 & 95 leaves 64.
            EXPECT_EQ(page.w & (page.w - 1), 0) << "shared pages have power-of-two sides";
            EXPECT_EQ(page.h & (page.h - 1), 0) << "shared pages have power-of-two sides";
        }
        // A picture alone on its page fills it exactly; shared pages pad every picture.
        int pad = page.single ? 0 : o.padding;
        if (page.single) {
            EXPECT_EQ(page.w, in[i].w);
            EXPECT_EQ(page.h, in[i].h);
        }
        // Padding is added on all sides, so neighbours on a shared page end up at least twice the
        // padding apart: 4 for a padding of 2.
        Box b{p.page, p.x - pad, p.y - pad, p.x + in[i].w + pad, p.y + in[i].h + pad};
        EXPECT_GE(b.x0, 0) << "item " << i;
        EXPECT_GE(b.y0, 0) << "item " << i;
        EXPECT_LE(b.x1, page.w) << "item " << i;
        EXPECT_LE(b.y1, page.h) << "item " << i;
        for (const Box& o2 : boxes) {
            // Boxes that merely touch count as apart, because x1 and y1 lie one past the last
            // pixel.
            bool apart = o2.page != b.page || b.x1 <= o2.x0 || o2.x1 <= b.x0 || b.y1 <= o2.y0 || o2.y1 <= b.y0;
            EXPECT_TRUE(apart) << "item " << i;
        }
        boxes.push_back(b);
    }
}

}  // namespace

TEST(ShelfPacker, PlacesWithoutOverlapInsideThePages) {
    struct Case {
        const char* name;
        std::vector<PackInput> items;
        PackOptions options;
        int pages;
    };
    std::vector<PackInput> many;
    many.reserve(200);
    for (int i = 0; i < 200; ++i) many.push_back({8 + (i * 37) % 120, 8 + (i * 61) % 90});
    // With padding 2 a 100 by 100 picture takes 104 each way, so a 256 page holds two by two.
    // Forty pictures then need ten pages.
    std::vector<PackInput> overflow(40, PackInput{100, 100});
    const Case cases[] = {
        {"one", {{10, 10}}, {}, 1},
        {"equal squares", std::vector<PackInput>(16, PackInput{32, 32}), {}, 1},
        {"mixed sizes", many, {}, 1},
        {"more than a small page holds", overflow, {256, 2, 200}, 10},
        {"no padding", {{64, 64}, {64, 64}, {64, 1}}, {128, 0, 128}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackResult r = packShelves(c.items, c.options);
        expectSound(c.items, r, c.options);
        EXPECT_EQ(int(r.pages.size()), c.pages);
        for (auto& p : r.places) EXPECT_GE(p.page, 0);
    }
}

TEST(ShelfPacker, LargePicturesGetTheirOwnPageAndOversizedOnesNone) {
    PackOptions o;  // 4096 pages, above 1024 a page of its own
    std::vector<PackInput> in = {{64, 64}, {1920, 1080}, {5000, 10}, {0, 10}, {32, 32}};
    PackResult r = packShelves(in, o);
    expectSound(in, r, o);
    EXPECT_EQ(r.places[2].page, -1);  // larger than any page
    EXPECT_EQ(r.places[3].page, -1);  // nothing to place
    // Stops here on -1, which would turn into a huge index in the next line.
    ASSERT_GE(r.places[1].page, 0);
    const PackPage& big = r.pages[std::size_t(r.places[1].page)];
    EXPECT_TRUE(big.single);
    EXPECT_EQ(big.w, 1920);
    EXPECT_EQ(r.places[0].page, r.places[4].page);
    EXPECT_FALSE(r.pages[std::size_t(r.places[0].page)].single);
    EXPECT_EQ(r.pages.size(), 2u);
}
