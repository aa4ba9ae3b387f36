// The cost of one frame of a busy field, 20 clocks of 5 sprites each and 8
// texts, drawn at 1280x720 by the software renderer: once through the engine
// (Renderer, sprite views, atlas, batched geometry) and once by a bare SDL
// program drawing the same pictures the same number of times. Prints both and
// their ratio.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_view.h"
#include "platform/sdl/sdl_graphics.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Gives 72 pixels per world unit. The engine benchmark divides pixel positions by it, so its
// pictures land where the bare SDL program puts them only while the view is 10 units high.
constexpr float kPixelsPerUnit = kHeight / 10.0f;  // orthographic size 5
constexpr int kColumns = 5, kRows = 4, kTexts = 8;
const char* kFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

// One clock's pictures: the size of the PNG and the size it is drawn at.
struct Part {
    // Also the PNG's file name, the key in sprites.json and the texture key of the bare program;
    // makeArt fills the whole rectangle for "hand" by comparing this name.
    const char* name;
    int picture;  // square side, except the hand
    int pictureH;
    float drawW, drawH;  // pixels on screen
    float lift;          // drawn this many pixels above the clock's centre (the hand)
    Uint32 colour;
};
// Rows run from back to front: the bare program draws them in this order, and the engine benchmark
// takes its sprite order from the row index.
const Part kParts[] = {
    {"glow", 256, 256, 96, 96, 0, 0x60ffd040}, {"body", 200, 200, 72, 72, 0, 0xffe8e8f4},
    {"face", 160, 160, 58, 58, 0, 0xff203048}, {"hand", 24, 100, 6, 26, 13, 0xfff0f0f0},
    {"point", 32, 32, 12, 12, 0, 0xffff6040},
};

struct Clock {
    float x, y;  // pixels
    float hand;  // degrees, clockwise on screen
};

std::vector<Clock> clocks() {
    std::vector<Clock> out;
    // Centres of 256 by 180 cells, which fill 1280 by 720 exactly. The last clock, row 3 and
    // column 4, sits at 1152, 630 with its hand at 19 * 17 = 323 degrees.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            out.push_back({128.0f + c * 256.0f, 90.0f + r * 180.0f, float((r * kColumns + c) * 17 % 360)});
    return out;
}

std::string textOf(int i) { return "Level " + std::to_string(i * 13 + 7) + "  " + std::to_string(i * 250) + " pts"; }
// Two rows of four: text 5 goes to x = 20 + 1 * 310 = 330, y = 680.
SDL_Point textAt(int i) { return {20 + (i % 4) * 310, i < 4 ? 10 : 680}; }

// Pictures on disk, made once: a disc (or bar) of one colour per part.
std::string makeArt() {
    // Filled on the first call, so both benchmarks share one set of pictures and main gets the
    // same path back to delete it.
    static std::string dir;
    if (!dir.empty()) return dir;
    // The process id keeps runs at the same time out of each other's folder.
    dir = (std::filesystem::temp_directory_path() / ("clockhop_draw_bench_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/art");
    nlohmann::json list = {{"sprites", nlohmann::json::object()}};
    for (const Part& p : kParts) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.picture, p.pictureH, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < p.pictureH; ++y)
            for (int x = 0; x < p.picture; ++x) {
                // Pixel centres scaled to -0.5..0.5 on both axes, so a disc touching the edges has
                // radius 0.5, tested as 0.25 squared. The corner of a 32 pixel picture gives about
                // 0.47 and stays transparent.
                float dx = (x + 0.5f) / p.picture - 0.5f, dy = (y + 0.5f) / p.pictureH - 0.5f;
                bool in = std::string(p.name) == "hand" || dx * dx + dy * dy < 0.25f;
                // The pitch is in bytes and may include padding, so the row offset comes from it
                // divided by 4, not from the width.
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = in ? p.colour : 0;
            }
        IMG_SavePNG(s, (dir + "/art/" + p.name + ".png").c_str());
        SDL_FreeSurface(s);
        // Pixels per unit chosen so that the sprite is drawn at its listed screen size.
        list["sprites"][p.name] = {
            {"width", p.picture}, {"height", p.pictureH}, {"ppu", p.picture * kPixelsPerUnit / p.drawW}};
    }
    // The temporary stream closes at the end of this statement, so the list is complete on disk
    // before anything loads it.
    std::ofstream(dir + "/art/sprites.json") << list.dump();
    std::filesystem::create_directories(dir + "/fonts");
    std::filesystem::copy_file(kFont, dir + "/fonts/regular.ttf", std::filesystem::copy_options::overwrite_existing);
    return dir;
}

void BM_EngineFrame(benchmark::State& state) {
    std::string dir = makeArt();
    std::string error;
    auto g = eng::SdlGraphics::createOffscreen(kWidth, kHeight, &error);
    if (!g || !g->loadResources(dir)) {
        state.SkipWithError(("cannot set up drawing: " + error).c_str());
        return;
    }
    eng::World world;
    eng::Renderer renderer(g.get());
    int order = 0;
    for (const Clock& c : clocks()) {
        auto* clock = world.createObject("clock");
        // Moves the origin to the middle of the screen and turns y upwards: the first clock, at
        // pixel 128, 90, becomes -7.11, 3.75.
        clock->setLocalPosition({(c.x - kWidth / 2.0f) / kPixelsPerUnit, (kHeight / 2.0f - c.y) / kPixelsPerUnit, 0});
        for (const Part& p : kParts) {
            auto* part = world.createObject(p.name, clock);
            eng::SceneObject* holder = part;
            // A lifted part gets two objects: the outer one turns at the clock's centre and the
            // inner one carries the sprite, offset upwards. The hand therefore swings round the
            // centre instead of spinning about its own middle. The angle is negated because c.hand
            // counts clockwise.
            if (p.lift != 0) {
                part->setLocalRotation(-c.hand);
                holder = world.createObject("blade", part);
                holder->setLocalPosition({0, p.lift / kPixelsPerUnit, 0});
            }
            // The remainder restarts at 0 for each clock, so glow gets 0 and point 4. The 5 must
            // equal the number of rows in kParts.
            holder->addComponent<eng::SpriteView>(p.name, 0, order++ % 5);
        }
    }
    struct Text {
        eng::TextureId id;
        int w, h;
    };
    std::vector<Text> texts;
    eng::TextStyle style;
    style.pixelSize = 28;
    // Texts are rendered once, before timing, so the loop measures drawing them and not
    // rasterising the font.
    for (int i = 0; i < kTexts; ++i) {
        Text t{};
        t.id = g->renderText(textOf(i), style, &t.w, &t.h);
        texts.push_back(t);
    }
    // The callback refers to texts by reference, so it may run only while this function's locals
    // exist.
    renderer.addLayer(0, [&](eng::World&, eng::Graphics& gr) {
        for (int i = 0; i < kTexts; ++i) {
            SDL_Point at = textAt(i);
            gr.drawQuad(texts[i].id, {0, 0, texts[i].w, texts[i].h},
                        {float(texts[i].w), 0, 0, float(texts[i].h), float(at.x), float(at.y)}, eng::Color::white());
        }
    });
    for (auto _ : state) renderer.draw(world);
    state.counters["sprites"] = renderer.spritesDrawn();
    state.counters["draw_calls"] = g->drawCount();
    state.counters["quads"] = g->quadCount();
    if (const char* shots = std::getenv("CLOCKHOP_DRAW_BENCH_SHOTS"))
        g->saveScreenshot(shots + std::string("/engine.png"));
}

void BM_BareSdlFrame(benchmark::State& state) {
    std::string dir = makeArt();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont((dir + "/fonts/regular.ttf").c_str(), 28);
    if (!r || !font) {
        state.SkipWithError("cannot set up SDL");
        return;
    }
    std::map<std::string, SDL_Texture*> pictures;
    for (const Part& p : kParts) {
        SDL_Texture* t = IMG_LoadTexture(r, (dir + "/art/" + p.name + ".png").c_str());
        // Needed for the transparent corners of the discs and the half-transparent glow.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        pictures[p.name] = t;
    }
    std::vector<std::pair<SDL_Texture*, SDL_Rect>> texts;
    for (int i = 0; i < kTexts; ++i) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, textOf(i).c_str(), {255, 255, 255, 255});
        SDL_Point at = textAt(i);
        texts.push_back({SDL_CreateTextureFromSurface(r, s), {at.x, at.y, s->w, s->h}});
        SDL_FreeSurface(s);
    }
    const std::vector<Clock> field = clocks();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 13, 18, 31, 255);
        SDL_RenderClear(r);
        for (const Clock& c : field)
            for (const Part& p : kParts) {
                // For the hand of the first clock the box starts at 125, 64 and is 6 by 26. The
                // pivot is relative to that box: 3, 26 is its bottom middle, which is the clock's
                // centre at 128, 90. SDL turns clockwise, so the angle keeps its sign.
                SDL_FRect to{c.x - p.drawW / 2, c.y - p.lift - p.drawH / 2, p.drawW, p.drawH};
                SDL_FPoint pivot{p.drawW / 2, p.drawH / 2 + p.lift};
                SDL_RenderCopyExF(r, pictures[p.name], nullptr, &to, p.lift != 0 ? c.hand : 0, &pivot, SDL_FLIP_NONE);
            }
        for (auto& [tex, to] : texts) SDL_RenderCopy(r, tex, nullptr, &to);
        // SDL may queue render commands; flushing makes this frame's drawing happen inside the
        // timed iteration.
        SDL_RenderFlush(r);
    }
    if (const char* shots = std::getenv("CLOCKHOP_DRAW_BENCH_SHOTS"))
        IMG_SavePNG(target, (shots + std::string("/bare.png")).c_str());
    // Textures go before their renderer, and the renderer before the surface it draws into.
    for (auto& [tex, to] : texts) SDL_DestroyTexture(tex);
    for (auto& [name, tex] : pictures) SDL_DestroyTexture(tex);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// With CLOCKHOP_DRAW_BENCH_SHOTS set to a folder, the last frame of each is
// written there (engine.png, bare.png) to compare by eye.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then engine time over bare time (the mean over repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // Single runs are averaged; with only aggregates reported, their mean is taken.
            bool aggregateMean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type != Run::RT_Iteration && !aggregateMean) continue;
            Mean* m = run.run_name.function_name == "BM_EngineFrame"    ? &engine_
                      : run.run_name.function_name == "BM_BareSdlFrame" ? &bare_
                                                                        : nullptr;
            if (!m) continue;
            // The library reports aggregates after the single runs. Runs of 100, 110 and 120 leave
            // sum 330 and n 3; the reported mean of 110 then replaces them with n 1, so nothing is
            // counted twice.
            if (aggregateMean) *m = Mean{};
            // Time per iteration in the benchmark's own unit; printRatio's "us" relies on both
            // being registered in microseconds.
            m->add(run.GetAdjustedRealTime());
        }
    }
    void printRatio() const {
        // Prints nothing when either benchmark was filtered out or failed, which also keeps mean
        // from dividing by zero.
        if (engine_.n && bare_.n)
            std::printf("engine frame %.1f us, bare SDL frame %.1f us, engine / bare = %.3f\n", engine_.mean(),
                        bare_.mean(), engine_.mean() / bare_.mean());
    }

private:
    struct Mean {
        double sum = 0;
        int n = 0;
        void add(double v) {
            sum += v;
            ++n;
        }
        double mean() const { return sum / n; }
    };
    Mean engine_, bare_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken its own flags out of argv, so whatever is left is unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    // With an error code, a failed removal does not throw and the exit status stays 0.
    std::error_code ec;
    std::filesystem::remove_all(makeArt(), ec);
    return 0;
}
