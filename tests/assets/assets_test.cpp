// The art and fonts the build lays out beside the game: every sprite the
// manifest lists is drawn at its size, and the pictures whose shape the game
// relies on (round bubbles, hands turning about the centre, tintable faces,
// nine-slice panels, a tileable beam, a burst that plays out) have that shape.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The checked-in pictures and their manifest. Tests of the manifest read this folder, and tests of
// pixels read what the build made from it.
const fs::path kSourceArt = fs::path(CLOCKHOP_SOURCE_DIR) / "assets" / "art";
const fs::path kBuiltArt = fs::path(CLOCKHOP_RUNTIME_DIR) / "art";
// The pictures the build draws on the way to the atlas pages.
const fs::path kBuiltPictures = fs::path(CLOCKHOP_PICTURE_DIR);
const fs::path kBuiltFonts = fs::path(CLOCKHOP_RUNTIME_DIR) / "fonts";

// Opened in binary because it also reads the raw atlas pages, whose bytes must arrive unchanged. A
// file that cannot be opened gives an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets *error on failure and leaves it alone on success, so the text means something only when
// nullopt comes back.
std::optional<json> readJson(const fs::path& path, std::string* error) {
    if (!fs::exists(path)) {
        *error = path.string() + " does not exist";
        return std::nullopt;
    }
    json doc = json::parse(readText(path), nullptr, false);
    if (doc.is_discarded()) {
        *error = path.string() + " is not valid JSON";
        return std::nullopt;
    }
    return doc;
}

// The manifest's "sprites" object, or an empty object (with the reason) when it cannot be read.
json spritesOf(const fs::path& manifest, std::string* error) {
    // An empty object stands for failure, since a helper that returns a value cannot use ASSERT.
    // Callers therefore assert that the result is not empty, and a manifest with no sprites in it
    // fails there as well.
    auto doc = readJson(manifest, error);
    if (!doc) return json::object();
    if (!doc->contains("sprites") || !(*doc)["sprites"].is_object()) {
        *error = manifest.string() + " has no \"sprites\" object";
        return json::object();
    }
    return (*doc)["sprites"];
}

// Plain ints, so the tests can subtract and add channels without wrapping round at 0 or 255.
struct Rgba {
    int r, g, b, a;
};

// Pixels lie without padding, four bytes each, with y counted from the top. In a picture 20 wide,
// (3, 2) starts at byte (2 * 20 + 3) * 4 = 172. Neither accessor checks its coordinates, so
// callers must stay inside w and h.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // RGBA, row by row
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int alpha(int x, int y) const { return px[(std::size_t(y) * w + x) * 4 + 3]; }
};

// Gives back a plain copy of the pixels, so no SDL surface outlives the call: the loaded one is
// freed right after the conversion and the converted one after its rows are copied.
std::optional<Image> loadPng(const fs::path& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        *error = path.string() + ": " + IMG_GetError();
        return std::nullopt;
    }
    // RGBA32 means red, green, blue, alpha in memory order on any machine, whatever format the PNG
    // had; Image::at() depends on that order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        *error = path.string() + ": " + SDL_GetError();
        return std::nullopt;
    }
    Image img;
    img.w = rgba->w;
    img.h = rgba->h;
    img.px.resize(std::size_t(img.w) * img.h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.h; ++y) {
        // Rows are copied one at a time because a surface's pitch may be larger than its width
        // times 4. Copying the block as a whole would carry the padding along and shift the later
        // rows.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
        std::copy(row, row + std::ptrdiff_t(img.w) * 4, img.px.begin() + std::ptrdiff_t(y) * img.w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

// Built pictures by sprite name, loaded once for the whole program.
const Image* builtSprite(const std::string& name, std::string* error) {
    // Failures are kept too, so a missing picture is tried once and reports the same reason each
    // time. Entries of a std::map do not move when others are added, so the pointers handed out
    // stay valid while more sprites load; the burst test holds several at once.
    static std::map<std::string, std::optional<Image>> cache;
    static std::map<std::string, std::string> errors;
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::string why;
        it = cache.emplace(name, loadPng(kBuiltPictures / (name + ".png"), &why)).first;
        errors[name] = why;
    }
    *error = errors[name];
    return it->second ? &*it->second : nullptr;
}

// `var` names the variables it declares, so it cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define LOAD_SPRITE(var, name)                            \
    std::string var##_error;                              \
    const Image* var = builtSprite((name), &var##_error); \
    ASSERT_NE(var, nullptr) << "sprite " << (name) << ": " << var##_error
// NOLINTEND(bugprone-macro-parentheses)

std::vector<std::string> builtSpriteNames() {
    // Runs while the parameterised tests are being set up, outside any test, so it cannot assert.
    // The reason in error is dropped here and found again by the test that runs for the
    // placeholder name.
    std::string error;
    json sprites = spritesOf(kBuiltArt / "sprites.json", &error);
    std::vector<std::string> names;
    for (auto it = sprites.begin(); it != sprites.end(); ++it) names.push_back(it.key());
    // An unreadable manifest still yields one case, which then fails and says why.
    if (names.empty()) names.push_back("manifest_unreadable");
    return names;
}

// ------------------------------------------------------------------ manifest

TEST(ArtManifest, EverySpriteHasAnSvgAndEverySvgIsListed) {
    std::string error;
    json sprites = spritesOf(kSourceArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    // Names without their extension, to be compared with the manifest's keys in both directions:
    // first listed sprites without a file, then files nobody listed.
    std::set<std::string> svgs;
    for (const auto& entry : fs::directory_iterator(kSourceArt))
        if (entry.path().extension() == ".svg") svgs.insert(entry.path().stem().string());
    for (auto it = sprites.begin(); it != sprites.end(); ++it)
        EXPECT_TRUE(svgs.count(it.key())) << it.key() << " is listed but has no " << it.key() << ".svg";
    for (const auto& stem : svgs) EXPECT_TRUE(sprites.contains(stem)) << stem << ".svg is not in sprites.json";
}

TEST(ArtManifest, EntriesAreWellFormed) {
    std::string error;
    json sprites = spritesOf(kSourceArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        const std::string& name = it.key();
        const json& e = it.value();
        // Each ASSERT tests that a member is there before reading it, and the order within the &&
        // chain matters: looking up a missing key in a const json object is not allowed.
        ASSERT_TRUE(e.is_object()) << name;
        ASSERT_TRUE(e.contains("width") && e["width"].is_number_integer() && e["width"].get<int>() > 0) << name;
        ASSERT_TRUE(e.contains("height") && e["height"].is_number_integer() && e["height"].get<int>() > 0) << name;
        ASSERT_TRUE(e.contains("ppu") && e["ppu"].is_number() && e["ppu"].get<double>() > 0) << name;
        // A border is optional; a sprite without one is not checked as a nine-slice.
        if (!e.contains("border")) continue;
        const json& b = e["border"];
        ASSERT_TRUE(b.is_array() && b.size() == 4) << name << ": border must be [left, top, right, bottom]";
        for (const auto& v : b) ASSERT_TRUE(v.is_number_integer() && v.get<int>() >= 0) << name;
        // At least one column and one row must be left to stretch. With a width of 48, borders of
        // 24 and 24 fail, while 24 and 23 leave one column and pass.
        EXPECT_LT(b[0].get<int>() + b[2].get<int>(), e["width"].get<int>()) << name << ": no middle across";
        EXPECT_LT(b[1].get<int>() + b[3].get<int>(), e["height"].get<int>()) << name << ": no middle down";
    }
}

// rsvg-convert stretches a picture to the size it is asked for: an SVG whose own
// size differs from its manifest entry would come out distorted.
TEST(ArtManifest, EachSvgIsDrawnAtItsOwnSize) {
    std::string error;
    json sprites = spritesOf(kSourceArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    // The first <svg> tag is cut out and its attributes are searched inside it alone, so the width
    // of a shape further down is not taken by mistake.
    const std::regex root(R"re(<svg\b[^>]*>)re");
    // The white space before the name keeps "stroke-width" from matching. The closing quote right
    // after the digits refuses units, so width="64px" counts as missing.
    const std::regex width(R"re(\swidth="([0-9.]+)")re"), height(R"re(\sheight="([0-9.]+)")re");
    const std::regex viewBox(R"re(\sviewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        const std::string text = readText(kSourceArt / (it.key() + ".svg"));
        std::smatch tag, w, h, vb;
        ASSERT_TRUE(std::regex_search(text, tag, root)) << it.key() << ".svg has no <svg> element";
        // Kept in a named string because the match results point into it and are read further
        // down.
        const std::string head = tag.str();
        ASSERT_TRUE(std::regex_search(head, w, width) && std::regex_search(head, h, height) &&
                    std::regex_search(head, vb, viewBox))
            << it.key() << ".svg needs width, height and viewBox=\"0 0 W H\"";
        const double mw = it.value()["width"].get<double>(), mh = it.value()["height"].get<double>();
        // Compared exactly, and the viewBox as well as the size: were the two to differ, the
        // drawing would be scaled inside its own picture.
        EXPECT_EQ(std::stod(w[1]), mw) << it.key();
        EXPECT_EQ(std::stod(h[1]), mh) << it.key();
        EXPECT_EQ(std::stod(vb[1]), mw) << it.key();
        EXPECT_EQ(std::stod(vb[2]), mh) << it.key();
    }
}

TEST(ArtManifest, BuiltCopyIsTheSource) {
    std::string error;
    auto source = readJson(kSourceArt / "sprites.json", &error);
    ASSERT_TRUE(source) << error;
    auto built = readJson(kBuiltArt / "sprites.json", &error);
    ASSERT_TRUE(built) << error;
    // Compares the parsed values, so spacing and the order of members do not matter.
    EXPECT_EQ(*source, *built) << "the build's art/sprites.json is stale";
}

// Every picture the game's code asks for by name.
TEST(ArtManifest, ListsEverySpriteTheGameDraws) {
    // A list kept by hand: a name the game starts to use has to be added here to be covered. The
    // check goes one way, so the manifest may list more.
    const char* names[] = {
        "clock_body",
        "clock_glow",
        "clock_face",
        "hand_idle",
        "hand_active",
        "point",
        "trail",
        "burst_0",
        "burst_1",
        "burst_2",
        "burst_3",
        "burst_4",
        "burst_5",
        "burst_6",
        "burst_7",
        "obstacle_bar",
        "propeller",
        "propeller_blade",
        "laser_emitter",
        "laser_beam",
        "bg_field",
        "bg_menu",
        "light_overlay",
        "panel",
        "panel_dark",
        "button",
        "button_round",
        "star_on",
        "star_off",
        "star_ring",
        "page_dot_on",
        "page_dot_off",
        "arrow_left",
        "arrow_right",
        "level_button",
        "logo",
        "white",
        "fade",
        "icon_pause",
        "icon_play",
        "icon_restart",
        "icon_menu",
        "icon_next",
        "icon_sound_on",
        "icon_sound_off",
        "icon_music_on",
        "icon_music_off",
        "icon_upgrade",
        "icon_stats",
        "icon_leaderboard",
        "icon_achievements",
        "icon_info",
        "icon_shop",
        "icon_video",
        "icon_lock",
        "icon_close",
        "icon_home",
        "icon_survival",
        "icon_campaign",
        // The home screen's windows.
        "icon_up_shots",
        "icon_up_time",
        "icon_up_speed",
        "icon_up_size",
        "icon_up_hand",
        "dot_empty",
        "dot_check",
        "tab_on",
        "tab_off",
        "pack_10",
        "pack_50",
        "pack_100",
        "pack_450",
        "studio_mark",
        "info_tap",
        "info_bar",
        "info_propeller",
        "info_laser",
        "info_fade",
        "info_pulse",
        "info_stars",
        "icon_check",
        "button_warm",
    };
    std::string error;
    json sprites = spritesOf(kSourceArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    for (const char* name : names) EXPECT_TRUE(sprites.contains(name)) << name;
}

// World sizes at scale 1 that the scene's metrics are built on: a clock's parts
// share one square 20 units across, its halo is 25, a burst frame is 15 (it keeps the
// world size it had under its clock, 40 x the clock's scale squared).
TEST(ArtManifest, WorldSizesMatchTheScene) {
    struct Case {
        const char* name;
        double w, h;
    };
    // Sizes are in world units, which is pixels divided by ppu. A background 1920 pixels wide at
    // 108 pixels per unit gives 1920 / 108, about 17.78.
    const Case cases[] = {
        {"clock_body", 20, 20},    {"clock_face", 20, 20},         {"hand_idle", 20, 20},
        {"hand_active", 20, 20},   {"clock_glow", 25, 25},         {"point", 1, 1},
        {"burst_0", 15, 15},       {"obstacle_bar", 4, 0.5},       {"propeller", 4, 4},
        {"propeller_blade", 4, 4}, {"bg_field", 1920.0 / 108, 10}, {"bg_menu", 1920.0 / 108, 10},
    };
    std::string error;
    json sprites = spritesOf(kSourceArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    for (const Case& c : cases) {
        ASSERT_TRUE(sprites.contains(c.name)) << c.name;
        const json& e = sprites[c.name];
        const double ppu = e["ppu"].get<double>();
        // Changing a picture's pixel size is fine as long as its ppu changes with it; this
        // quotient is what has to stay.
        EXPECT_NEAR(e["width"].get<double>() / ppu, c.w, 1e-3) << c.name;
        EXPECT_NEAR(e["height"].get<double>() / ppu, c.h, 1e-3) << c.name;
    }
}

// ------------------------------------------------------------------ every built picture

class BuiltSprite : public testing::TestWithParam<std::string> {};

// Runs once for each sprite of the built manifest. The size must match the entry exactly, because
// the world size is worked out from the entry and not from the file.
TEST_P(BuiltSprite, IsDrawnAtItsSizeAndShowsSomething) {
    std::string error;
    json sprites = spritesOf(kBuiltArt / "sprites.json", &error);
    ASSERT_TRUE(sprites.contains(GetParam())) << error;
    // LOAD_SPRITE leaves the test when the picture cannot be loaded, so img is never null below.
    // Its ASSERT works only in a function that returns void.
    LOAD_SPRITE(img, GetParam());
    EXPECT_EQ(img->w, sprites[GetParam()]["width"].get<int>());
    EXPECT_EQ(img->h, sprites[GetParam()]["height"].get<int>());
    // The strongest alpha anywhere in the picture. The bar of 64, a quarter of full, leaves room
    // for faint overlays but catches a picture that came out blank.
    int most = 0;
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x) most = std::max(most, img->alpha(x, y));
    EXPECT_GE(most, 64) << GetParam() << " is (nearly) fully transparent";
}

// The pages the game loads hold the picture exactly as SDL_image reads it, pixel for pixel, on a
// page no larger than phone-class GPUs all take.
TEST_P(BuiltSprite, LiesOnItsAtlasPageAsDrawn) {
    std::string error;
    auto atlas = readJson(kBuiltArt / "atlas.json", &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ((*atlas)["format"], "argb8888");
    // On a json that is not const, [] adds a null for a missing name instead of failing, so the
    // next line tests for an object.
    const json& at = (*atlas)["sprites"][GetParam()];
    ASSERT_TRUE(at.is_object()) << GetParam() << " is not on the atlas pages";
    LOAD_SPRITE(img, GetParam());
    ASSERT_EQ(at["width"].get<int>(), img->w);
    ASSERT_EQ(at["height"].get<int>(), img->h);
    const json& page = (*atlas)["pages"][at["page"].get<std::size_t>()];
    const int pw = page["width"], ph = page["height"], x0 = at["x"], y0 = at["y"];
    EXPECT_LE(std::max(pw, ph), 2048);
    ASSERT_LE(x0 + img->w, pw);
    ASSERT_LE(y0 + img->h, ph);
    const std::string pixels = readText(kBuiltArt / page["file"].get<std::string>());
    // A page is bare pixels without a header, so its length is exactly width * height * 4.
    // Together with the two checks that the sprite fits on the page, this keeps the reads below
    // inside the text.
    ASSERT_EQ(pixels.size(), std::size_t(pw) * std::size_t(ph) * 4);
    // Counted and reported once; an expectation per pixel would flood the output when a whole
    // sprite is wrong.
    int wrong = 0;
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x) {
            // Little-endian 0xAARRGGBB: blue, green, red, alpha bytes.
            const auto* p = reinterpret_cast<const std::uint8_t*>(pixels.data()) +
                            (std::size_t(y0 + y) * std::size_t(pw) + std::size_t(x0 + x)) * 4;
            const Rgba want = img->at(x, y);
            if (p[0] != want.b || p[1] != want.g || p[2] != want.r || p[3] != want.a) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << GetParam() << ": pixels that differ from the built picture";
}

// The sprite's name becomes part of the test's name, where GoogleTest takes only letters, digits
// and underscores, so manifest keys have to keep to those.
INSTANTIATE_TEST_SUITE_P(Art, BuiltSprite, testing::ValuesIn(builtSpriteNames()),
                         [](const testing::TestParamInfo<std::string>& sprite) { return sprite.param; });

// ------------------------------------------------------------------ shapes

double totalAlpha(const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) sum += img.alpha(x, y);
    return sum;
}

// Distance of a pixel's centre from the picture's centre, in half-widths.
double radiusOf(const Image& img, int x, int y) {
    // The added 0.5 measures from the middle of a pixel, not its corner. Both directions are
    // divided by half the width: in a picture 100 by 100, pixel (50, 50) is at about 0.01, the
    // middle of an edge near 1 and a corner at about 1.4.
    const double half = img.w / 2.0;
    return std::hypot(x + 0.5 - half, y + 0.5 - img.h / 2.0) / half;
}

TEST(ArtShapes, RoundSpritesAreSolidInsideAndClearOutside) {
    struct Case {
        const char* name;
        double solidWithin;  // alpha is full up to this radius (in half-widths)
        double clearFrom;    // and nothing is drawn from this radius outwards
    };
    // The ring between the two radii is not checked, which leaves room for a soft rim or for
    // holes. For clock_body, a pixel at 0.95 may have any alpha.
    const Case cases[] = {
        {"clock_body", 0.9, 0.99},   // the trigger circle matches the whole bubble
        {"clock_face", 0.55, 0.78},  // inside the bubble's rim; its tick marks are holes further out
        {"point", 0.3, 1.0},
        {"page_dot_on", 0.5, 1.0},
    };
    for (const Case& c : cases) {
        LOAD_SPRITE(img, c.name);
        int holes = 0, spill = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                const double r = radiusOf(*img, x, y);
                // The limits 250 and 2 instead of 255 and 0 forgive small rounding when the
                // picture is drawn.
                if (r <= c.solidWithin && img->alpha(x, y) < 250) ++holes;
                if (r >= c.clearFrom && img->alpha(x, y) > 2) ++spill;
            }
        EXPECT_EQ(holes, 0) << c.name << ": see-through pixels inside radius " << c.solidWithin;
        EXPECT_EQ(spill, 0) << c.name << ": drawn pixels outside radius " << c.clearFrom;
    }
}

TEST(ArtShapes, GlowIsCentredAndShowsAroundTheBubble) {
    LOAD_SPRITE(img, "clock_glow");
    // Adds up each pixel's position weighted by its alpha; divided by the sum, that is the halo's
    // centre of weight, which must lie within one pixel of the picture's middle.
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < img->h; ++y)
        for (int x = 0; x < img->w; ++x) {
            const double a = img->alpha(x, y);
            sum += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, img->w / 2.0, 1.0);
    EXPECT_NEAR(sy / sum, img->h / 2.0, 1.0);
    // The bubble (20 of the glow's 25 units) ends at 0.8 of its half-width; the halo must show past it.
    const int c = img->w / 2, ring = int(0.86 * c);
    // Looks right, left, down and up at 0.86 of the half-width, just past the bubble's edge at
    // 0.8, where the halo is not hidden behind it.
    for (auto [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}})
        EXPECT_GT(img->alpha(c + dx * ring, c + dy * ring), 16) << "no halo at (" << dx << "," << dy << ")";
    int cut = 0;
    // One index walks all four edges, so this relies on the glow being square. Alpha left on an
    // edge means the fade was cut before it reached nothing.
    for (int i = 0; i < img->w; ++i)
        cut += img->alpha(i, 0) > 2 || img->alpha(i, img->h - 1) > 2 || img->alpha(0, i) > 2 ||
               img->alpha(img->w - 1, i) > 2;
    EXPECT_EQ(cut, 0) << "the halo is cut off at the picture's edge";
}

// A hand turns about the picture's centre and the game fires along its up direction.
TEST(ArtShapes, HandsPointUpFromTheCentre) {
    for (const char* name : {"hand_idle", "hand_active"}) {
        LOAD_SPRITE(img, name);
        const double cx = img->w / 2.0, cy = img->h / 2.0;
        double sum = 0, above = 0, sx = 0;
        int top = img->h, bottom = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                const double a = img->alpha(x, y);
                if (a == 0) continue;
                sum += a;
                sx += a * (x + 0.5);
                // y grows downwards, so the rows above the pivot are those with the smaller y.
                if (y + 0.5 < cy) above += a;
                // The reach is measured on pixels more than half opaque, so a faint soft edge does
                // not make the hand seem longer than it looks. The weights above count every
                // visible pixel.
                if (a > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GT(sum, 0) << name;
        EXPECT_GT(above / sum, 0.7) << name << ": most of the hand must lie above the pivot";
        EXPECT_NEAR(sx / sum, cx, 1.0) << name << ": the hand leans off its pivot";
        // With a pivot at 100, the tip must lie above row 40 and the tail must end before row 120.
        EXPECT_LT(top, cy - 0.6 * cy) << name << ": the hand does not reach towards the rim";
        EXPECT_LT(bottom, cy + 0.2 * cy) << name << ": the tail below the pivot is so long the direction is unclear";
    }
}

TEST(ArtShapes, ActiveHandDiffersFromIdleInShapeNotJustColour) {
    LOAD_SPRITE(idle, "hand_idle");
    LOAD_SPRITE(active, "hand_active");
    ASSERT_EQ(idle->w, active->w);
    ASSERT_EQ(idle->h, active->h);
    // Counts the pixels either hand covers and those just one of them covers. If 400 are covered
    // in all, more than 100 must differ. Colour plays no part, so recolouring one shape cannot
    // pass.
    int either = 0, differ = 0;
    for (int y = 0; y < idle->h; ++y)
        for (int x = 0; x < idle->w; ++x) {
            const bool a = idle->alpha(x, y) > 128, b = active->alpha(x, y) > 128;
            either += a || b;
            differ += a != b;
        }
    ASSERT_GT(either, 0);
    EXPECT_GT(double(differ) / either, 0.25);
}

// The game colours these by tinting, so they must be light and free of their own hue.
TEST(ArtShapes, TintedSpritesAreLightAndGrey) {
    struct Case {
        std::string name;
        double minLight;  // mean lightness of the visible pixels, 0..1
        int maxChroma;    // largest channel spread of any visible pixel, 0..255
    };
    std::vector<Case> cases = {
        {"clock_face", 0.85, 20},   {"hand_idle", 0.85, 8},     {"hand_active", 0.85, 8}, {"clock_glow", 0.9, 30},
        {"level_button", 0.75, 24}, {"light_overlay", 0.97, 4}, {"trail", 0.9, 40},       {"white", 1.0, 0},
    };
    std::string error;
    json sprites = spritesOf(kBuiltArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    // Icons and arrows are found by the start of their names, so a new one is held to the same
    // limits without being added to the list above.
    for (auto it = sprites.begin(); it != sprites.end(); ++it)
        if (it.key().rfind("icon_", 0) == 0 || it.key().rfind("arrow_", 0) == 0) cases.push_back({it.key(), 0.98, 4});
    for (const Case& c : cases) {
        LOAD_SPRITE(img, c.name);
        double light = 0, weight = 0;
        int worst = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                const Rgba p = img->at(x, y);
                // Nearly clear pixels are left out: their colour hardly shows and can be off after
                // drawing.
                if (p.a < 32) continue;
                // A mean weighted by alpha, so solid areas count for more than soft edges. Full
                // white gives 1 and a grey of 128 about 0.5, which is why "white" at 1.0 allows no
                // darker pixel.
                light += p.a * (p.r + p.g + p.b) / (3.0 * 255);
                weight += p.a;
                // The spread is taken from the single worst pixel, not the mean: (250, 240, 245)
                // has a spread of 10, which would pass for clock_face but not for an icon.
                worst = std::max(worst, std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
            }
        ASSERT_GT(weight, 0) << c.name;
        EXPECT_GE(light / weight, c.minLight) << c.name << " is too dark to tint";
        EXPECT_LE(worst, c.maxChroma) << c.name << " has a hue of its own";
    }
}

TEST(ArtShapes, BurstFramesPlayOutAPop) {
    std::string error;
    json sprites = spritesOf(kBuiltArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    int frames = 0;
    // Counts the frames first and then asks for each number below the count. With burst_3 missing
    // and burst_8 present there are still 8, and the search for burst_3 fails.
    for (auto it = sprites.begin(); it != sprites.end(); ++it) frames += it.key().rfind("burst_", 0) == 0;
    ASSERT_GE(frames, 8);
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(sprites.contains("burst_" + std::to_string(i)))
            << "burst frames must run burst_0..burst_" << frames - 1 << " without a gap";
    std::vector<const Image*> imgs;
    for (int i = 0; i < frames; ++i) {
        LOAD_SPRITE(img, "burst_" + std::to_string(i));
        if (!imgs.empty()) {
            // Equal sizes are needed because neighbouring frames are compared pixel by pixel with
            // the same coordinates.
            ASSERT_EQ(img->w, imgs[0]->w);
            ASSERT_EQ(img->h, imgs[0]->h);
        }
        imgs.push_back(img);
    }
    for (int i = 1; i < frames; ++i) {
        // Sums how much each pixel's alpha moves from one frame to the next. If the fuller frame
        // adds up to 1000, the change must be more than 200. Two empty frames in a row give 0 / 0,
        // which is not greater than 0.2, so they fail too.
        double change = 0;
        for (int y = 0; y < imgs[i]->h; ++y)
            for (int x = 0; x < imgs[i]->w; ++x) change += std::abs(imgs[i]->alpha(x, y) - imgs[i - 1]->alpha(x, y));
        // measured against what the two frames show, so faint late frames count too
        const double shown = std::max(totalAlpha(*imgs[i]), totalAlpha(*imgs[i - 1]));
        EXPECT_GT(change / shown, 0.2) << "burst_" << i << " barely changes from the frame before";
    }
    // The last frame may keep less than a quarter of the first one's alpha, so that the burst does
    // not vanish with a visible jump.
    EXPECT_LT(totalAlpha(*imgs.back()), 0.25 * totalAlpha(*imgs.front())) << "the burst does not fade out";
}

TEST(ArtShapes, LaserBeamTilesAlongItsLengthWithSoftEdges) {
    LOAD_SPRITE(img, "laser_beam");
    int worst = 0;
    for (int y = 0; y < img->h; ++y) {
        // Each row is held against its own first pixel: colour may change across the beam, but not
        // along it.
        const Rgba first = img->at(0, y);
        for (int x = 1; x < img->w; ++x) {
            const Rgba p = img->at(x, y);
            worst = std::max({worst, std::abs(p.r - first.r), std::abs(p.g - first.g), std::abs(p.b - first.b),
                              std::abs(p.a - first.a)});
        }
    }
    EXPECT_LE(worst, 2) << "columns differ, so the beam shows seams when tiled or stretched";
    // The left column can speak for the whole picture, as the check above found the others equal
    // to it within 2. The top and bottom must be almost clear and the middle row solid.
    EXPECT_LE(img->alpha(0, 0), 8);
    EXPECT_LE(img->alpha(0, img->h - 1), 8);
    EXPECT_GE(img->alpha(0, img->h / 2), 250) << "the beam's core is not solid";
}

// Stretching a nine-slice sprite repeats its middle rows and columns; if a rounded
// corner reached past its border the outline would show steps.
TEST(ArtShapes, NineSliceEdgesStretchWithoutSteps) {
    std::string error;
    json sprites = spritesOf(kBuiltArt / "sprites.json", &error);
    ASSERT_FALSE(sprites.empty()) << error;
    int sliced = 0;
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        if (!it.value().contains("border")) continue;
        ++sliced;
        // In the manifest's order: left, top, right, bottom.
        const auto b = it.value()["border"].get<std::array<int, 4>>();
        LOAD_SPRITE(img, it.key());
        int across = 0, down = 0;
        // Compares each middle column with the first one, row by row. With a width of 64 and side
        // borders of 20, columns 20 to 43 are held against column 20. Alpha alone is compared, as
        // this is about the outline and not the shading.
        for (int y = 0; y < img->h; ++y)
            for (int x = b[0]; x < img->w - b[2]; ++x)
                across = std::max(across, std::abs(img->alpha(x, y) - img->alpha(b[0], y)));
        // The same for the middle rows, each held against the first row below the top border.
        for (int x = 0; x < img->w; ++x)
            for (int y = b[1]; y < img->h - b[3]; ++y)
                down = std::max(down, std::abs(img->alpha(x, y) - img->alpha(x, b[1])));
        EXPECT_LE(across, 3) << it.key() << ": the outline changes between the left and right borders";
        EXPECT_LE(down, 3) << it.key() << ": the outline changes between the top and bottom borders";
    }
    // Without this, a manifest that had lost its borders would pass with nothing checked.
    EXPECT_GE(sliced, 1) << "no sprite has a nine-slice border";
}

// Full-screen and fill pictures must cover every pixel, or what lies behind shows through.
TEST(ArtShapes, FillsCoverEveryPixel) {
    struct Case {
        const char* name;
        // No value means that any colour will do and only the opacity is checked.
        std::optional<std::array<int, 3>> colour;
    };
    const Case cases[] = {
        {"white", std::array<int, 3>{255, 255, 255}},
        {"fade", std::array<int, 3>{0, 0, 0}},  // a fade must reach true black
        {"bg_field", std::nullopt},
        {"bg_menu", std::nullopt},
    };
    for (const Case& c : cases) {
        LOAD_SPRITE(img, c.name);
        int open = 0, off = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                const Rgba p = img->at(x, y);
                // Even an alpha of 254 counts as open; there is no tolerance here, unlike in the
                // round shapes.
                open += p.a != 255;
                if (c.colour) off += p.r != (*c.colour)[0] || p.g != (*c.colour)[1] || p.b != (*c.colour)[2];
            }
        EXPECT_EQ(open, 0) << c.name << ": pixels not fully opaque";
        EXPECT_EQ(off, 0) << c.name << ": pixels of another colour";
    }
}

// ------------------------------------------------------------------ fonts

TEST(ArtFonts, EveryStyleOpensAndMeasuresText) {
    // SDL_ttf has to be started before a font is opened and stopped after the last one is closed.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* style : {"regular", "bold", "light"}) {
        const fs::path path = kBuiltFonts / (std::string(style) + ".ttf");
        ASSERT_TRUE(fs::exists(path)) << path;
        // The pointer closes the font at the end of each round of the loop, which puts it before
        // TTF_Quit().
        std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)> font(TTF_OpenFont(path.string().c_str(), 40),
                                                                 &TTF_CloseFont);
        ASSERT_TRUE(font) << path << ": " << TTF_GetError();
        int w = 0, h = 0;
        // The text mixes letters, digits, spaces and a colon. The limits below are loose for a
        // font opened at 40 points and catch one that loads but measures next to nothing.
        ASSERT_EQ(TTF_SizeUTF8(font.get(), "Level 150  0:24", &w, &h), 0) << TTF_GetError();
        EXPECT_GT(w, 100) << style;
        EXPECT_GT(h, 20) << style;
        // These are plain ASCII characters, so each char is its own code point and the cast to
        // Uint16 is exact.
        for (char ch : std::string("Clockhop0123456789:"))
            EXPECT_TRUE(TTF_GlyphIsProvided(font.get(), Uint16(ch))) << style << " lacks '" << ch << "'";
    }
    TTF_Quit();
}

}  // namespace
