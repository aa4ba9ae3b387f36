#include "scene/readability.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layout_check.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

namespace scene {

bool phoneShape(eng::Vec2 screen) {
    float shortSide = std::min(screen.x, screen.y), longSide = std::max(screen.x, screen.y);
    return shortSide > 0 && longSide >= shortSide * 16.0f / 9.0f - 0.5f;
}

float pixelsPerDp(eng::Vec2 screen) {
    // A phone's short side is about 400 dp; a screen of a squarer shape is a tablet's, whose short
    // side is about 600 dp.
    return std::min(screen.x, screen.y) / (phoneShape(screen) ? 400.0f : 600.0f);
}

namespace {

float channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(eng::Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); }

eng::Color over(eng::Color top, float alpha, eng::Color below) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha), 1};
}

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

struct Painted {
    eng::UiBox box;
    eng::Color color;   // opacity in a
    bool plain = true;  // a plain colour, not art
    // Art whose face is known: its colours from top to bottom (under the tint), and its opacity.
    std::vector<eng::Color> face;
};

// The faces of the art that words stand on, as the art's sources paint them: a gradient from its
// top colour to its bottom one, and the opacity the piece is drawn with. A text on one of them is
// measured against each colour of its gradient, the weakest counting.
struct Face {
    const char* sprite;
    std::vector<eng::Color> colors;
    float opacity;
};

eng::Color hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, 1};
}

const std::vector<Face>& faces() {
    static const std::vector<Face> all = {
        {"panel", {hex(0x2a4a8e), hex(0x1a2f68)}, 1.0f},
        {"panel_dark", {hex(0x121d42), hex(0x0b1330)}, 0.94f},
        {"tab_off", {hex(0x1b2a5c), hex(0x111c44)}, 0.94f},
        {"button", {hex(0x7ff3f7), hex(0x16a3c4)}, 1.0f},
        {"tab_on", {hex(0x7ff3f7), hex(0x16a3c4)}, 1.0f},
        {"button_round", {hex(0x7ff3f7), hex(0x16a3c4)}, 1.0f},
        {"button_warm", {hex(0xffd27a), hex(0xff7a59)}, 1.0f},
        {"button_round_warm", {hex(0xffd27a), hex(0xff7a59)}, 1.0f},
        {"level_button", {hex(0xffffff), hex(0xd5d9e0)}, 1.0f},
        {"banner", {hex(0xffe7a8), hex(0xffbd48), hex(0xff7a59)}, 1.0f},
    };
    return all;
}

const Face* faceOf(const std::string& sprite) {
    for (const Face& f : faces())
        if (sprite == f.sprite) return &f;
    return nullptr;
}

class Walk {
public:
    Walk(const ReadabilityRules& r) : rules_(r), dp_(pixelsPerDp(r.screen)) {}
    std::vector<std::string> faults;

    // inactive: under a button that is switched off, whose words may fade with it (as a locked
    // level's number does); their size still counts, their contrast does not.
    void visit(const eng::SceneObject& o, const std::string& path, bool inactive = false) {
        if (!o.activeInHierarchy()) return;
        eng::UiGroupState groups = eng::uiGroupState(o);
        if (groups.alpha <= 0.001f) return;
        eng::UiPlacement at = eng::uiPlacement(o);
        if (!at.canvas) return;
        eng::Affine2 m = at.canvas->toPixels() * at.toCanvas;
        if (eng::uiCollapsed(m)) return;
        eng::UiBox box = eng::uiBounds(m, at.rect);
        bool onScreen = box.x < rules_.screen.x && box.y < rules_.screen.y && box.x + box.w > 0 && box.y + box.h > 0;
        if (onScreen) {
            if (auto* img = o.getComponent<eng::UiImage>(); img && img->isActiveAndEnabled()) {
                // Only a plain colour is known here: art has colours of its own under its tint, so a
                // text on art is measured no further down than the art.
                eng::Color c = img->color * img->stateTint();
                bool plain = img->sprite.empty() || img->sprite == "white";
                Painted p{box, {c.r, c.g, c.b, c.a * groups.alpha}, plain, {}};
                if (const Face* f = plain ? nullptr : faceOf(img->sprite)) {
                    for (eng::Color k : f->colors) p.face.push_back({k.r * c.r, k.g * c.g, k.b * c.b, 1});
                    p.color.a *= f->opacity;
                }
                if (p.color.a > 0.01f) painted_.push_back(std::move(p));
            }
            auto* b = o.getComponent<eng::UiButton>();
            if (b && !b->interactable) inactive = true;
            if (b && b->clickable()) {
                float side = std::min(box.w, box.h) / dp_;
                if (side < rules_.touchDp - 0.05f)
                    faults.push_back(path + ": touch area " + fmt(box.w / dp_) + " x " + fmt(box.h / dp_) +
                                     " dp, under " + fmt(rules_.touchDp));
            }
            if (auto* t = o.getComponent<eng::UiText>(); t && t->isActiveAndEnabled() && !t->text.empty())
                checkText(*t, o, path, m, box, groups.alpha, inactive);
        }
        for (const auto& c : o.children()) visit(*c, path + "/" + c->name(), inactive);
    }

private:
    void checkText(const eng::UiText& t, const eng::SceneObject& o, const std::string& path, const eng::Affine2& m,
                   const eng::UiBox& box, float groupAlpha, bool inactive) {
        if (t.text.find_first_not_of(" \n") == std::string::npos || t.color.a * groupAlpha < 0.05f) return;
        // The size the words are drawn at, carried through every scale above them.
        eng::Vec2 up = m.applyVector({0, 1});
        float px = float(t.shownSize() > 0 ? t.shownSize() : t.fontSize) * std::sqrt(up.x * up.x + up.y * up.y);
        bool caption = std::any_of(rules_.captions.begin(), rules_.captions.end(),
                                   [&](const std::string& p) { return eng::uiNameMatches(p, o.name()); });
        float floor = caption ? rules_.captionDp : rules_.bodyDp;
        if (px / dp_ < floor - 0.05f)
            faults.push_back(path + ": \"" + t.text.substr(0, 24) + "\" is " + fmt(px / dp_) + " dp, under " +
                             fmt(floor));
        eng::Vec2 mid = box.center();
        // Blended in drawing order: an opaque plain colour or art of a known face makes the back
        // known (each colour of the face a back of its own), other art makes it unknown, and what
        // is seen through tints what is known. Art of a known face drawn see-through over an
        // unknown back is taken as if opaque: its own colours are then the best guess.
        bool known = false;
        std::vector<eng::Color> backs{{0, 0, 0, 1}};
        for (const auto& p : painted_) {
            if (!p.box.contains(mid)) continue;
            if (!p.plain && p.face.empty()) {
                known = false;
                continue;
            }
            const std::vector<eng::Color> tops = p.plain ? std::vector<eng::Color>{p.color} : p.face;
            if (p.color.a >= 0.99f || !known) {
                if (p.plain && p.color.a < 0.99f) continue;  // a see-through colour over the unknown
                backs = tops;
                known = true;
                continue;
            }
            std::vector<eng::Color> mixed;
            for (eng::Color top : tops)
                for (eng::Color below : backs) mixed.push_back(over(top, p.color.a, below));
            backs = mixed;
        }
        if (!known || inactive) return;
        float ratio = 21;
        for (eng::Color back : backs) {
            back.a = 1;
            eng::Color ink = over(t.color, t.color.a * groupAlpha, back);
            ratio = std::min(ratio, contrastRatio(ink, back));
        }
        if (ratio < rules_.contrast - 0.005f)
            faults.push_back(path + ": \"" + t.text.substr(0, 24) + "\" has contrast " + fmt(ratio) + ":1, under " +
                             fmt(rules_.contrast));
    }

    const ReadabilityRules& rules_;
    float dp_;
    std::vector<Painted> painted_;  // what the UI has drawn so far, in drawing order
};

}  // namespace

std::vector<eng::Color> artFace(const std::string& sprite) {
    const Face* f = faceOf(sprite);
    return f ? f->colors : std::vector<eng::Color>{};
}

float contrastRatio(eng::Color a, eng::Color b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> readabilityFaults(const std::vector<eng::UiCanvas*>& canvases, const ReadabilityRules& rules) {
    std::vector<std::string> all;
    if (pixelsPerDp(rules.screen) <= 0) return all;
    for (eng::UiCanvas* canvas : canvases) {
        Walk w(rules);
        w.visit(canvas->object(), canvas->object().name());
        all.insert(all.end(), w.faults.begin(), w.faults.end());
    }
    return all;
}

ReadabilityRules readabilityRules(eng::Vec2 screen) {
    ReadabilityRules r;
    r.screen = screen;
    // Small words under a figure that say what it is.
    r.captions = {"survivalBestCaption", "scoreText", "bannerTitle"};
    return r;
}

}  // namespace scene

}  // namespace clockhop
