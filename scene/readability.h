#pragma once
// Whether what the screens show can be hit by a thumb and read by an eye, measured in
// density-independent units (dp). A window or a headless run has no density of its own that means
// anything for this game (its canvas scales with the window), so the game takes the short side of
// the screen as 400 dp, as on a phone of usual density held either way; a squarer screen than a
// phone's (4:3, say) is a tablet's, whose short side is taken as 600 dp.
#include <string>
#include <vector>

#include "engine/ui/ui_canvas.h"

namespace clockhop {

namespace scene {

// Output pixels per dp on a screen of this size in pixels: its short side is 400 dp on a
// phone's shape, 600 dp on any other.
float pixelsPerDp(eng::Vec2 screen);
// A phone's shape, held either way: the long side at least 16:9 of the short one.
bool phoneShape(eng::Vec2 screen);

struct ReadabilityRules {
    eng::Vec2 screen;                   // output size in pixels
    float touchDp = 48;                 // a button's touch area, on either side
    float bodyDp = 14;                  // a text's size
    float captionDp = 12;               // a caption's size (the names in `captions`)
    float contrast = 4.5f;              // a text against what lies behind it
    std::vector<std::string> captions;  // names (patterns as in the layout check) held to the caption size
};

// One line a fault, naming the element by its path from the canvas. Only what shows on the
// screen counts: active, not faded out or scaled to nothing, and at least partly on the output.
// What lies behind a text is the UI's images under its middle, blended in drawing order: plain
// colours, and the art whose face is known (the panels, pills, tabs, tiles and the banner, each
// the gradient its source paints, under its tint), measured against every colour of it. A text
// on other art, or with no image behind it (on the field), is not measured.
std::vector<std::string> readabilityFaults(const std::vector<eng::UiCanvas*>& canvases, const ReadabilityRules& rules);

// The colours, top to bottom, of the face of a piece of art that words stand on, as the check
// knows it; empty for art it does not know.
std::vector<eng::Color> artFace(const std::string& sprite);

// The contrast ratio of two opaque colours by their relative luminance (1 to 21).
float contrastRatio(eng::Color a, eng::Color b);

// The game's rules at this screen size.
ReadabilityRules readabilityRules(eng::Vec2 screen);

}  // namespace scene

}  // namespace clockhop
