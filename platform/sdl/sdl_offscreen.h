#pragma once
// The SDL backend's software renderer as the headless host's offscreen drawing:
// it needs no display or video driver.
#include "platform/headless/offscreen_graphics.h"

namespace eng {

OffscreenFactory sdlOffscreen();

}  // namespace eng
