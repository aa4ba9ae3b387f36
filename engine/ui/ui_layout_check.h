#pragma once
// Looks over what the UI trees show on the output: every element that draws must lie on the
// output (or, under a scroll view, wholly inside or wholly outside its viewport), and no two
// siblings may cover each other unless a rule allows it.
//
// What counts: an active element with an enabled image of some opacity, a text with words, or
// anything below it that does; a faded-out (group opacity 0) or collapsed branch shows nothing.
// A text counts as the box its words take, not its whole rectangle. A sibling that fills its
// parent (anchored to all four sides with no inset) is a backdrop: anything may lie on it.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui_canvas.h"

namespace eng {

// Two element names that may overlap as siblings. A name ending in '*' stands for every name
// that starts with what comes before it; "*" alone is any name.
struct UiOverlapAllowed {
    std::string a, b;
};

struct UiLayoutCheck {
    Vec2 screen;                                // output size in pixels
    std::vector<UiOverlapAllowed> allowed;      // sibling pairs that may overlap
    std::vector<std::string> offScreenAllowed;  // names (same patterns) that may leave the output
    float tolerance = 1;                        // pixels an edge may cross before it counts
};

// One line a fault, naming the elements by their path from the canvas.
std::vector<std::string> uiLayoutFaults(const std::vector<UiCanvas*>& canvases, const UiLayoutCheck& check);

// Whether name matches pattern by the rule above.
bool uiNameMatches(const std::string& pattern, const std::string& name);

}  // namespace eng
