// Text through SDL2_ttf: the game's fonts (Debian's Comfortaa standing in when
// they have not been built), rendered into textures or measured.
#include <algorithm>

#include "platform/sdl/sdl_graphics_state.h"

namespace eng {

namespace sdl_drawing {

namespace {

// Debian's Comfortaa, used when the game's own fonts have not been built.
const char* systemFont(const std::string& name) {
    if (name == "bold") return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    if (name == "light") return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf";
    return "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
}

}  // namespace

// A pointer obtained earlier from font() dangles after this, so callers fetch the font anew rather
// than keep it.
void Text::closeFonts() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
}

// The caches are keyed by font name, not by directory, so entries from the old directory would
// still be found after the change. Forgetting the warnings lets a font missing from the new
// directory be reported too.
void Text::setFontDir(const std::string& dir) {
    closeFonts();
    measured.clear();
    fontsWarned.clear();
    fontDir = dir;
}

// The game's own file wins over the system one, and an empty string means neither exists. The
// files are looked up on every call, but the warning comes once a name until setFontDir.
std::string Text::fontPath(const std::string& name) {
    std::string own = fontDir + "/" + name + ".ttf";
    if (fileExists(own)) return own;
    std::string fallback = systemFont(name);
    if (fontsWarned.insert(name).second) {
        if (fileExists(fallback))
            warnings_.warn("no font " + own + "; using " + fallback);
        else
            warnings_.warn("no font " + own + " and no system font to stand in for it");
    }
    return fileExists(fallback) ? fallback : std::string();
}

// The cache owns the returned font, and null means it could not be had. Sizes are clamped before
// the lookup, so a pixelSize of 0 shares the entry of 1, and 5000 that of 1000.
TTF_Font* Text::font(const TextStyle& style) {
    int size = std::clamp(style.pixelSize, 1, 1000);
    auto key = std::make_pair(style.font, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    std::string path = fontPath(style.font);
    if (!path.empty()) {
        f = TTF_OpenFont(path.c_str(), size);
        // The set holds paths as well as names, so a file that fails to open at several sizes is
        // reported once.
        if (!f && fontsWarned.insert(path).second) warnings_.warn("cannot open font " + path + ": " + TTF_GetError());
    }
    fonts[key] = f;  // a failure is remembered too, so it is not retried every frame
    return f;
}

// A line break needs the wrapping renderer even without a wrap width, because the plain one lays
// out a single line.
bool Text::wraps(const std::string& text, const TextStyle& style) {
    return style.wrapWidth > 0 || text.find('\n') != std::string::npos;
}

// The caller frees the surface, which is null on failure. Drawing and measuring wrapped text both
// come through here, so their sizes agree.
SDL_Surface* Text::render(TTF_Font* f, const std::string& text, const TextStyle& style) {
    SDL_Color color = toSdl(style.color);
    if (!wraps(text, style)) return TTF_RenderUTF8_Blended(f, text.c_str(), color);
    // Alignment is state of the cached font, shared by every style of that name and size, so it is
    // set again before each wrapped render.
    TTF_SetFontWrappedAlign(f, style.align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : style.align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
    // Width 0 breaks at newlines only. A negative width is raised to 0 first, since as a Uint32 it
    // would become a huge one.
    return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), color, Uint32(std::max(0, style.wrapWidth)));
}

void Text::measure(const std::string& text, const TextStyle& style, int* w, int* h) {
    int mw = 0, mh = 0;
    if (TTF_Font* f = font(style)) {
        if (text.empty()) {
            mh = TTF_FontHeight(f);
        } else if (!wraps(text, style)) {
            TTF_SizeUTF8(f, text.c_str(), &mw, &mh);
        } else {
            // Wrapped text is measured the one sure way: by laying it out.
            std::string key = style.font + '\x1f' + std::to_string(style.pixelSize) + '\x1f' +
                              std::to_string(style.wrapWidth) + '\x1f' + text;
            // The separators keep neighbouring numbers apart: size 1 with width 23 differs from
            // size 12 with width 3. Colour and alignment are not in the key, so styles differing
            // only in those share one size.
            auto it = measured.find(key);
            if (it == measured.end()) {
                // The whole cache is emptied rather than its oldest entries, so it holds at most
                // 1025 sizes.
                if (measured.size() > 1024) measured.clear();
                std::pair<int, int> size{0, 0};
                if (SDL_Surface* surface = render(f, text, style)) {
                    size = {surface->w, surface->h};
                    SDL_FreeSurface(surface);
                }
                // A failed layout is remembered as 0 by 0 and not tried again while the entry
                // lasts.
                it = measured.emplace(key, size).first;
            }
            mw = it->second.first;
            mh = it->second.second;
        }
    }
    if (w) *w = mw;
    if (h) *h = mh;
}

}  // namespace sdl_drawing

void SdlGraphics::setFontDir(const std::string& dir) { s_->text.setFontDir(dir); }

TextureId SdlGraphics::renderText(const std::string& text, const TextStyle& style, int* w, int* h) {
    State& s = *s_;
    // Zeroed first, so every early return below leaves a defined size.
    if (w) *w = 0;
    if (h) *h = 0;
    TTF_Font* f = s.text.font(style);
    if (!f) return kNoTexture;
    // Empty text has no picture but still takes up a line's height, as in measure().
    if (text.empty()) {
        if (h) *h = TTF_FontHeight(f);
        return kNoTexture;
    }
    SDL_Surface* surface = s.text.render(f, text, style);
    if (!surface) {
        s.warn(std::string("cannot render text: ") + TTF_GetError());
        return kNoTexture;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(s.renderer(), surface);
    // The size has to be read before the surface is freed; the texture has its own copy of the
    // pixels.
    int tw = surface->w, th = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) {
        s.warn(std::string("cannot make a text texture: ") + SDL_GetError());
        return kNoTexture;
    }
    if (w) *w = tw;
    if (h) *h = th;
    return s.textures.add(tex, tw, th, false);
}

void SdlGraphics::measureText(const std::string& text, const TextStyle& style, int* w, int* h) {
    s_->text.measure(text, style, w, h);
}

}  // namespace eng
