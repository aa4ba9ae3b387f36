// Screenshots as PNG: offscreen, the picture of the last finished frame at once;
// in a window, the frame read back as it is presented.
#include <SDL_image.h>

#include "platform/sdl/sdl_graphics_state.h"

namespace eng {

namespace sdl_drawing {

bool writeRendererPng(SDL_Renderer* renderer, int w, int h, const std::string& path, std::string* error) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot &&
              SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok && error) *error = SDL_GetError();
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace sdl_drawing

bool SdlGraphics::saveScreenshot(const std::string& path) {
    State& s = *s_;
    if (path.empty()) return false;
    if (!s.target) {
        s.capturePath = path;
        return true;
    }
    if (s.inFrame) {
        s.warn("a screenshot is taken between frames, not while one is drawn");
        return false;
    }
    if (IMG_SavePNG(s.target, path.c_str()) != 0) {
        s.warn("cannot write the screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
