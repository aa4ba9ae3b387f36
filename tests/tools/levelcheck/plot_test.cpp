// The curve's picture: what the PNG writer encodes is what an image loader
// reads back, pixel for pixel, and the plot of a few levels is written.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/levelcheck/plot.h"

using levelcheck::Picture;

namespace {

// Every pixel of the picture against the decoded surface.
void expectDecodesAs(const Picture& p) {
    auto png = levelcheck::encodePng(p);
    // SDL reads straight from `png` without copying it, so the bytes must outlive the load. The
    // final 1 has the loader close the stream.
    SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // The loader may choose a paletted or other format; converting gives one 32-bit layout to
    // compare.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, p.width);
    ASSERT_EQ(s->h, p.height);
    // Mismatches are counted and reported once, rather than once for each of up to 2100 pixels.
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The pitch is a row's length in bytes and may include padding, hence the division by
            // 4. The mask drops the alpha, which the palette doesn't hold.
            auto px = static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
            wrong += px != p.palette[p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)]];
        }
    SDL_FreeSurface(s);
    EXPECT_EQ(wrong, 0);
}

}  // namespace

TEST(CurvePlot, WhatIsEncodedDecodesPixelForPixel) {
    struct Case {
        const char* name;
        int w, h;
        std::uint8_t (*ink)(int x, int y);
    };
    // A deflate match covers at most 258 bytes, so a row of 700 equal pixels needs several. In the
    // third picture the runs are 1, 8, 15 and 22 pixels long, one length to a row.
    const std::vector<Case> cases = {
        {"one colour, runs longer than a match", 700, 3, [](int, int) { return std::uint8_t(1); }},
        {"no runs at all", 37, 5, [](int x, int y) { return std::uint8_t((x + y) % 3); }},
        {"runs of every length", 300, 4, [](int x, int y) { return std::uint8_t((x / (1 + y * 7)) % 2 + 1); }},
        {"single pixel", 1, 1, [](int, int) { return std::uint8_t(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        p.width = c.w;
        p.height = c.h;
        p.palette = {0xFFFFFF, 0x4A7BD0, 0xC8423B};
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) p.pixels.push_back(c.ink(x, y));
        expectDecodesAs(p);
    }
}

TEST(CurvePlot, WritesThePictureOfTheLevelsGiven) {
    std::vector<levelcheck::LevelSummary> levels;
    for (int level = 1; level <= 30; ++level) {
        levelcheck::LevelSummary s;
        s.level = level;
        // The remainder and division come first, so the clocks go from 3 to 7, level 14 having 3 +
        // 14 / 3 = 7.
        s.clocks = 3 + level % 15 / 3;
        s.personMedian = 5 + level % 15;
        s.limit = 30;
        s.hazards = level == 5;
        levels.push_back(s);
    }
    auto path = (std::filesystem::temp_directory_path() / "clockhop-curve-test.png").string();
    std::string error;
    ASSERT_TRUE(levelcheck::writeCurvePlot(levels, path, &error)) << error;
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_GT(s->w, 30);
    SDL_FreeSurface(s);
    std::filesystem::remove(path);
    // Both a folder that doesn't exist and an empty list of levels must return false.
    EXPECT_FALSE(levelcheck::writeCurvePlot(levels, "/nonexistent-clockhop-dir/curve.png", &error));
    EXPECT_FALSE(levelcheck::writeCurvePlot({}, path, &error));
}
