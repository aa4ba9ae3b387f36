// The build's packing step: each picture lands on its page as it was, with its edge repeated
// around it; pages hold no more than their sprites need; a picture that fits no page stops the build.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/atlaspack/atlaspack.h"

namespace {

namespace fs = std::filesystem;

// Each test starts in an empty folder and leaves none behind. The process id in its name keeps
// test programs that run side by side out of each other's files; tests of one process share the
// path, so they must run one after another.
struct PackFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("clockhop_atlaspack_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A picture whose every pixel says where it is: its name's number, x and y.
    static atlaspack::Picture numbered(const std::string& name, unsigned tag, int w, int h) {
        atlaspack::Picture p{name, w, h, {}};
        // Rows go outermost, so pixel (x, y) sits at index y * w + x, the order in which the first
        // test reads it back. Tag 1 at (2, 3) gives 0xff010203, with the alpha full.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.pixels.push_back(0xff000000u | tag << 16 | unsigned(x) << 8 | unsigned(y));
        return p;
    }
    nlohmann::json atlas() const {
        // This is the name the index gets when the options give none; a test that sets a name has
        // to open its own file. A missing or broken file makes parse throw, which fails the test.
        std::ifstream in(dir / "atlas.json");
        return nlohmann::json::parse(in);
    }
    std::vector<unsigned> page(const std::string& file) const {
        std::ifstream in(dir / file, std::ios::binary);
        // A page file is bare pixels, four bytes each, so its size alone gives the count. The
        // first test holds that count against width times height, where a header or padded rows
        // would show.
        std::vector<unsigned> px(fs::file_size(dir / file) / 4);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size() * 4));
        return px;
    }
};

}  // namespace

TEST_F(PackFixture, PicturesLandWholeWithTheirEdgesRepeated) {
    // The sizes differ on purpose: a low one, a tall one, a single pixel that is its own edge on
    // every side, and one too wide to share a page with the others.
    const std::vector<atlaspack::Picture> pictures = {numbered("a", 1, 20, 10), numbered("b", 2, 7, 30),
                                                      numbered("c", 3, 1, 1), numbered("wide", 4, 1500, 3)};
    std::string error;
    ASSERT_TRUE(atlaspack::writeAtlas(pictures, dir.string(), {}, &error)) << error;
    const auto doc = atlas();
    ASSERT_EQ(doc["format"], "argb8888");
    ASSERT_EQ(doc["pages"].size(), 2u);  // the wide one alone, the rest together
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto& at = doc["sprites"][p.name];
        ASSERT_EQ(at["width"], p.width);
        ASSERT_EQ(at["height"], p.height);
        // The sprite's page is an index into the pages array, and its x and y are the corner of
        // the picture itself, not of the padding round it.
        const auto& pg = doc["pages"][at["page"].get<std::size_t>()];
        const int pw = pg["width"], ph = pg["height"], x0 = at["x"], y0 = at["y"];
        const auto px = page(pg["file"]);
        ASSERT_EQ(px.size(), std::size_t(pw) * std::size_t(ph));
        // `pixel` takes page coordinates and `own` the picture's; neither checks its range, so
        // callers must stay within the page or clamp first.
        auto pixel = [&](int x, int y) { return px[std::size_t(y) * std::size_t(pw) + std::size_t(x)]; };
        auto own = [&](int x, int y) { return p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)]; };
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) ASSERT_EQ(pixel(x0 + x, y0 + y), own(x, y)) << x << "," << y;
        const bool alone = p.name == "wide";
        // Comparing the two truths tests both directions: the wide picture must fill its page
        // exactly, and no other picture may.
        EXPECT_EQ(alone, pw == p.width && ph == p.height);  // a page of its own is the picture's size
        // A page of the picture's own size has no padding, so x0 - 1 and y0 - 1 would lie outside
        // it.
        if (alone) continue;
        // One pixel out on every side repeats the nearest edge pixel, corners included.
        for (int y = -1; y <= p.height; ++y) {
            // y runs one past both ends and the clamp brings it back: for the picture 10 high, -1
            // reads row 0 and 10 reads row 9, which covers the corners too.
            EXPECT_EQ(pixel(x0 - 1, y0 + y), own(0, std::clamp(y, 0, p.height - 1)));
            EXPECT_EQ(pixel(x0 + p.width, y0 + y), own(p.width - 1, std::clamp(y, 0, p.height - 1)));
        }
        for (int x = 0; x < p.width; ++x) {
            EXPECT_EQ(pixel(x0 + x, y0 - 1), own(x, 0));
            EXPECT_EQ(pixel(x0 + x, y0 + p.height), own(x, p.height - 1));
        }
    }
    // The shared page ends at its last sprite's padding, not at a power of two.
    int right = 0, bottom = 0;
    for (const auto& p : pictures)
        if (p.name != "wide") {
            // Each sprite needs two pixels of padding beyond its far edge: 20 wide at x 2 would
            // reach 24. The furthest reach of the three must be the page's size.
            right = std::max(right, doc["sprites"][p.name]["x"].get<int>() + p.width + 2);
            bottom = std::max(bottom, doc["sprites"][p.name]["y"].get<int>() + p.height + 2);
        }
    // The page is found through a sprite, so the test doesn't depend on the order the pages are
    // written in.
    const auto& shared = doc["pages"][doc["sprites"]["a"]["page"].get<std::size_t>()];
    EXPECT_EQ(shared["width"].get<int>(), right);
    EXPECT_EQ(shared["height"].get<int>(), bottom);
}

TEST_F(PackFixture, WhatCannotBePackedStopsWithItsName) {
    std::string error;
    // Only the width is over the limit, 300 against 256, and that is enough. The folder was empty
    // before, so an index found afterwards could only come from this call.
    EXPECT_FALSE(atlaspack::writeAtlas({numbered("huge", 1, 300, 20)}, dir.string(), {.maxPage = 256}, &error));
    EXPECT_NE(error.find("\"huge\""), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "atlas.json"));

    // The stream is a temporary, closed at the end of the statement, so the manifest is on disk
    // before the next line reads it.
    std::ofstream(dir / "sprites.json") << R"({"sprites": {"gone": {}}})";
    EXPECT_FALSE(atlaspack::packManifest((dir / "sprites.json").string(), dir.string(), dir.string(), {}, &error));
    EXPECT_NE(error.find("gone.png"), std::string::npos) << error;
    // Opening the file again empties it, so the manifest now has no list of sprites at all, only a
    // key that resembles it.
    std::ofstream(dir / "sprites.json") << R"({"sprite": {}})";
    EXPECT_FALSE(atlaspack::packManifest((dir / "sprites.json").string(), dir.string(), dir.string(), {}, &error));
    EXPECT_NE(error.find("no \"sprites\""), std::string::npos) << error;
}

TEST_F(PackFixture, GroupsKeepToTheirOwnPagesAndOpaquePagesAreMarked) {
    auto see_through = numbered("glass", 5, 8, 8);
    // Pixel 9 of a picture 8 wide is (1, 1). Only its alpha is cleared and its colour stays, so
    // the opaque mark has to come from the alpha.
    see_through.pixels[9] &= 0x00ffffffu;
    std::vector<atlaspack::Picture> pictures = {numbered("a", 1, 10, 10), numbered("b", 2, 10, 10), see_through,
                                                numbered("c", 3, 10, 10)};
    // "b" is given no group and falls under the empty one, which makes three groups for four
    // pictures.
    pictures[0].group = "field";
    pictures[2].group = "field";
    pictures[3].group = "menu";
    std::string error;
    ASSERT_TRUE(atlaspack::writeAtlas(pictures, dir.string(), {.name = "small"}, &error)) << error;
    ASSERT_TRUE(fs::exists(dir / "small.json"));
    std::ifstream in(dir / "small.json");
    const auto doc = nlohmann::json::parse(in);
    ASSERT_EQ(doc["pages"].size(), 3u);  // "", "field", "menu"
    auto pageOf = [&](const char* name) { return doc["pages"][doc["sprites"][name]["page"].get<std::size_t>()]; };
    EXPECT_EQ(pageOf("a")["group"], "field");
    EXPECT_EQ(pageOf("a"), pageOf("glass"));
    EXPECT_EQ(pageOf("b")["group"], "");
    EXPECT_EQ(pageOf("c")["group"], "menu");
    EXPECT_FALSE(pageOf("a")["opaque"].get<bool>());  // one clear pixel in "glass"
    EXPECT_TRUE(pageOf("b")["opaque"].get<bool>());
    EXPECT_TRUE(pageOf("c")["opaque"].get<bool>());
    // rfind from position 0 can match only at the start, so this tests the prefix.
    for (const auto& pg : doc["pages"]) EXPECT_EQ(pg["file"].get<std::string>().rfind("small_", 0), 0u);
    EXPECT_TRUE(fs::exists(dir / pageOf("c")["file"].get<std::string>()));

    // The manifest names the groups.
    std::ofstream(dir / "sprites.json") << R"({"sprites": {"x": {"group": "menu"}, "y": {"group": 7}}})";
    for (const char* n : {"x", "y"}) {
        std::string png = (dir / (std::string(n) + ".png")).string();
        auto pic = numbered(n, 1, 4, 4);
        // libpng's simplified writer needs the struct zeroed and its version set before the call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 4;
        // On a little-endian machine a 0xAARRGGBB word lies in memory as B, G, R, A, so the pixels
        // can be handed over unchanged.
        image.format = PNG_FORMAT_BGRA;
        ASSERT_TRUE(png_image_write_to_file(&image, png.c_str(), 0, pic.pixels.data(), 0, nullptr));
    }
    ASSERT_TRUE(atlaspack::packManifest((dir / "sprites.json").string(), dir.string(), dir.string(), {}, &error))
        << error;
    const auto packed = atlas();
    EXPECT_EQ(packed["pages"][packed["sprites"]["x"]["page"].get<std::size_t>()]["group"], "menu");
    EXPECT_EQ(packed["pages"][packed["sprites"]["y"]["page"].get<std::size_t>()]["group"], "");  // not a name
}
