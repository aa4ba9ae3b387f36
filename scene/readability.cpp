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

float pixelsPerDp(eng::Vec2 screen) { return std::min(screen.x, screen.y) / 400.0f; }

bool phoneShape(eng::Vec2 screen) {
    float shortSide = std::min(screen.x, screen.y), longSide = std::max(screen.x, screen.y);
    return shortSide > 0 && longSide >= shortSide * 16.0f / 9.0f - 0.5f;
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
};

class Walk {
public:
    Walk(const ReadabilityRules& r) : rules_(r), dp_(pixelsPerDp(r.screen)) {}
    std::vector<std::string> faults;

    void visit(const eng::SceneObject& o, const std::string& path) {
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
                if (c.a * groups.alpha > 0.01f) painted_.push_back({box, {c.r, c.g, c.b, c.a * groups.alpha}, plain});
            }
            if (auto* b = o.getComponent<eng::UiButton>(); b && b->clickable()) {
                float side = std::min(box.w, box.h) / dp_;
                if (side < rules_.touchDp - 0.05f)
                    faults.push_back(path + ": touch area " + fmt(box.w / dp_) + " x " + fmt(box.h / dp_) +
                                     " dp, under " + fmt(rules_.touchDp));
            }
            if (auto* t = o.getComponent<eng::UiText>(); t && t->isActiveAndEnabled() && !t->text.empty())
                checkText(*t, o, path, m, box, groups.alpha);
        }
        for (const auto& c : o.children()) visit(*c, path + "/" + c->name());
    }

private:
    void checkText(const eng::UiText& t, const eng::SceneObject& o, const std::string& path, const eng::Affine2& m,
                   const eng::UiBox& box, float groupAlpha) {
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
        // Blended in drawing order: an opaque plain colour makes the back known, art makes it
        // unknown, a see-through plain colour tints what is known.
        bool known = false;
        eng::Color back{0, 0, 0, 1};
        for (const auto& p : painted_) {
            if (!p.box.contains(mid)) continue;
            if (!p.plain)
                known = false;
            else if (p.color.a >= 0.99f) {
                back = p.color;
                known = true;
            } else if (known)
                back = over(p.color, p.color.a, back);
        }
        if (!known) return;
        back.a = 1;
        eng::Color ink = over(t.color, t.color.a * groupAlpha, back);
        float ratio = contrastRatio(ink, back);
        if (ratio < rules_.contrast - 0.005f)
            faults.push_back(path + ": \"" + t.text.substr(0, 24) + "\" has contrast " + fmt(ratio) + ":1, under " +
                             fmt(rules_.contrast));
    }

    const ReadabilityRules& rules_;
    float dp_;
    std::vector<Painted> painted_;  // what the UI has drawn so far, in drawing order
};

}  // namespace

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
    r.captions = {"survivalBestCaption", "scoreText"};
    return r;
}

}  // namespace scene

}  // namespace clockhop
