#pragma once
// The campaign's curve as a picture, written as SVG: one bar a level in bands
// sharing the level axis (the perfect player's mean time that the curve is
// judged on, with the person-like player's median and the limit; the share of
// a win's shots timed past a moving hazard; the smallest clock in pixels at a
// 1080-pixel short side with its floor; shots lost per win; clocks, with the
// levels that carry hazards marked; and the field used with its floor), page
// lines every 15 levels. Any SVG renderer draws it (docs/curve.png is
// `rsvg-convert docs/curve.svg`).
#include <string>
#include <vector>

#include "tools/levelcheck/check.h"

namespace levelcheck {

// The picture's SVG text.
std::string curvePlotSvg(const std::vector<LevelSummary>& levels);

// Writes it; false with *error when there is nothing to draw or the file cannot be written.
bool writeCurvePlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error);

}  // namespace levelcheck
