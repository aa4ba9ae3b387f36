#pragma once
// Small files made on the spot for the platform tests: a resource folder with
// pictures, a sprite list, fonts and sounds, and a way to read pixels back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/soundgen/vorbis_file.h"

namespace fixtures {

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("clockhop_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    std::string operator/(const std::string& rel) const { return (path / rel).string(); }
};

struct Rgba {
    int r, g, b, a;
};

// A picture filled with one colour; `paint` may draw over it pixel by pixel.
template <class Paint>
void writePng(const std::string& path, int w, int h, Rgba fill, Paint paint) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = fill;
            paint(x, y, c);
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, Uint8(c.r), Uint8(c.g), Uint8(c.b), Uint8(c.a));
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}
inline void writePng(const std::string& path, int w, int h, Rgba fill) {
    writePng(path, w, h, fill, [](int, int, Rgba&) {});
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// 16-bit mono silence of the given length.
inline void writeWav(const std::string& path, double seconds, int rate = 8000) {
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
    };
    auto put16 = [](std::string& s, std::uint16_t v) {
        s += char(v & 0xff);
        s += char(v >> 8);
    };
    std::uint32_t bytes = std::uint32_t(seconds * rate) * 2;
    std::string s = "RIFF";
    put32(s, 36 + bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, std::uint32_t(rate));
    put32(s, std::uint32_t(rate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, bytes);
    s.append(bytes, '\0');
    writeText(path, s);
}

// Ogg Vorbis of a quiet stereo tone, made with the encoder the build uses for the music (the
// test program links soundgen_vorbis for it).
inline void writeOgg(const std::string& path, double seconds, int rate = 44100) {
    std::vector<double> tone(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2 * std::sin(0.03 * double(i));
    writeText(path, soundgen::encodeOggVorbis({tone, tone}, rate, 0.2f, {}));
}

// The game's fonts are built elsewhere; the tests use the system's Comfortaa under the same names.
inline void copyFonts(const std::string& fontDir) {
    std::filesystem::create_directories(fontDir);
    const std::string base = "/usr/share/fonts/truetype/comfortaa/Comfortaa-";
    for (auto [name, file] : {std::pair{"regular", "Regular"}, {"bold", "Bold"}, {"light", "Light"}})
        std::filesystem::copy_file(base + file + ".ttf", fontDir + "/" + name + ".ttf",
                                   std::filesystem::copy_options::overwrite_existing);
}

// A PNG read back, with its pixels in a known format.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    explicit operator bool() const { return s != nullptr; }
    int w() const { return s->w; }
    int h() const { return s->h; }
    Rgba at(int x, int y) const {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
};

inline bool near(Rgba a, Rgba b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string str(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace fixtures
