/*
 * Wraps a software-rendered SdlGraphics in the OffscreenGraphics interface: the factory's caller
 * gets one object that owns the renderer and forwards drawing and resource loading to it.
 */
#include "platform/sdl/sdl_offscreen.h"

#include <utility>

#include "platform/sdl/sdl_graphics.h"

namespace eng {

namespace {

class SdlOffscreen final : public OffscreenGraphics {
public:
    explicit SdlOffscreen(std::unique_ptr<SdlGraphics> graphics) : graphics_(std::move(graphics)) {}
    Graphics& graphics() override { return *graphics_; }
    void loadResources(const std::string& resourceDir) override { graphics_->loadResources(resourceDir); }

private:
    std::unique_ptr<SdlGraphics> graphics_;
};

}  // namespace

OffscreenFactory sdlOffscreen() {
    return [](int width, int height, std::function<void(const std::string&)> warn,
              std::string* error) -> std::unique_ptr<OffscreenGraphics> {
        auto graphics = SdlGraphics::createOffscreen(width, height, error);
        // The error string went to createOffscreen, so a failure only has to be passed on.
        if (!graphics) return nullptr;
        // Attached after creation, so nothing raised inside createOffscreen reaches this callback.
        graphics->onWarning = std::move(warn);
        return std::make_unique<SdlOffscreen>(std::move(graphics));
    };
}

}  // namespace eng
