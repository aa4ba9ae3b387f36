#pragma once
// The frame's drawing: world sprites sorted by layer and order, then the
// layers registered by other parts (UI canvases), then the GUI pass textures.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/graphics.h"

namespace eng {

class Renderer : public System {
public:
    // graphics may be null: then nothing is drawn (fast headless runs).
    explicit Renderer(Graphics* graphics);
    ~Renderer() override;

    Graphics* graphics() const { return graphics_; }
    void setGraphics(Graphics* g) { graphics_ = g; }

    // Drawn after the world sprites, lowest order first.
    using Layer = std::function<void(World&, Graphics&)>;
    void addLayer(int order, Layer draw);

    Color clearColor{0.05f, 0.07f, 0.12f, 1};
    // Matrix from world units to output pixels for the current camera and output size.
    Affine2 worldToPixels(const World& w) const;

    void draw(World& w) override;
    int spritesDrawn() const { return spritesDrawn_; }

private:
    Graphics* graphics_;
    struct Entry {
        int order;
        Layer draw;
    };
    std::vector<Entry> layers_;
    int spritesDrawn_ = 0;
    // What one frame's drawing keeps between frames: sort lists and the sprite
    // names already warned about.
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace eng
