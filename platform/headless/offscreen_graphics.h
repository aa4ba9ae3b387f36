#pragma once
// Drawing without a window, for the screenshots of a headless run (and for
// measuring text with the real fonts). The headless host makes one through the
// factory it is given, only when a screenshot or its options ask; a program
// given none draws nothing and links no drawing library. The SDL backend's
// software renderer is one (platform/sdl/sdl_offscreen.h).
#include <functional>
#include <memory>
#include <string>

#include "engine/render/graphics.h"

namespace eng {

class OffscreenGraphics {
public:
    virtual ~OffscreenGraphics() = default;
    virtual Graphics& graphics() = 0;
    // Sprites from resourceDir/art, fonts from resourceDir/fonts, replacing any loaded before.
    virtual void loadResources(const std::string& resourceDir) = 0;
};

// Makes an offscreen drawing of the given size whose problems go to `warn`;
// nullptr with *error when it cannot.
using OffscreenFactory = std::function<std::unique_ptr<OffscreenGraphics>(
    int width, int height, std::function<void(const std::string&)> warn, std::string* error)>;

}  // namespace eng
