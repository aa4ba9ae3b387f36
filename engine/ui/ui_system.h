#pragma once
// The UI's turn in the frame: pointer routing (presses, clicks, drags) and drawing the canvases.
//
//   eng::UiSystem ui(world);
//   ui.install();   // a system and a service of the world; draws as a layer of the Renderer service
//
// The UI reaches the drawing backend through the Renderer it was installed on (its graphics()),
// or, when there is none or it has no graphics, through the world's Graphics service. Without any
// graphics the canvases follow the camera's pixel size, so layout and taps work in headless runs.
// A press that lands on an element that catches taps is marked consumed (Input::pressConsumed)
// from that press until the next one, so play ignores it; a press on the open field clears the mark.
// A UiSystem must be destroyed before its world.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/ui/ui_pointer.h"

namespace eng {

class Renderer;
class UiButton;
class UiCanvas;

class UiSystem : public System {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Joins the world's systems and becomes its UiSystem service.
    void attach();
    // attach(), then draws on the world's Renderer service as a layer of the given order.
    // Returns false when there is no Renderer service (nothing is drawn then).
    bool install(int layerOrder = 100);
    // Draws as a layer of this renderer and reaches the graphics through it.
    void attachToRenderer(Renderer& renderer, int layerOrder = 100);

    Graphics* graphics() const;
    // Output size in pixels: the graphics backend's, else the camera's.
    Vec2 outputSize() const;
    // The same two, read once a frame while the world runs one (every canvas-sized element
    // asks for them every frame); read afresh outside frames.
    Graphics* frameGraphics() const { return frameOutput().graphics; }
    Vec2 frameOutputSize() const { return frameOutput().size; }

    // Pressing moves the pointer further than this (in canvas units of the pressed element's
    // canvas, so 10 px at the reference resolution) before a drag starts.
    float dragThreshold = 10;

    void pointerRouting(World& world) override;
    // The drawing layer: every active canvas by sort order, each element after its parent.
    void drawCanvases(World& world, Graphics& g);

    // The topmost element that catches taps at an output pixel; nullptr when the pixel is free.
    SceneObject* hitTest(Vec2 px) const;
    // Active, enabled root canvases in drawing order (lowest sort order first).
    std::vector<UiCanvas*> canvases() const;

    // The element the current press landed on (nullptr when the pointer is up or missed the UI).
    SceneObject* pressedObject() const { return pressed_.get(); }
    bool dragging() const { return dragging_; }

private:
    struct Hit {
        SceneObject* object = nullptr;
        UiCanvas* canvas = nullptr;
    };
    Hit hit(Vec2 px) const;
    UiButton* buttonUnder(Vec2 px) const;
    void beginPress(Vec2 px);
    void movePress(Vec2 px);
    void endPress(Vec2 px, bool released);
    void releaseButton();
    enum class DragEvent { Down, Begin, Move, End };
    void sendDrag(DragEvent e, Vec2 px, Vec2 delta);

    struct Output {
        Graphics* graphics = nullptr;
        Vec2 size{};
    };
    Output readOutput() const;
    const Output& frameOutput() const;

    World& world_;
    Renderer* renderer_ = nullptr;
    mutable Output output_;
    mutable std::uint64_t outputFrame_ = 0;  // the frame output_ was read in; 0: none
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool attached_ = false;

    bool pressing_ = false;
    bool dragging_ = false;
    ObjectRef pressed_;
    ObjectRef button_;
    ObjectRef dragTarget_;
    Vec2 pressPos_{}, lastPos_{};
    double pressTime_ = 0;
    float pressScale_ = 1;
};

// The graphics backend the UI draws and measures with (see UiSystem); nullptr when there is none.
Graphics* uiGraphics(World& world);
// Output size in pixels as the canvases see it.
Vec2 uiOutputSize(World& world);

}  // namespace eng
