/*
 * Turns a list of level summaries into one SVG picture of stacked bands. Each summary is first
 * spread over six bands as plain numbers, and a single loop then scales and draws every band the
 * same way, so a band differs from the others only in its data, colours and optional parts. All
 * bands share the level axis: index i in the input fixes the horizontal slot. The file writer
 * refuses an empty list, then builds the text and saves it.
 */
#include "tools/levelcheck/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/levelcheck/geometry.h"

using namespace clockhop;

namespace levelcheck {

namespace {

// One band of the picture: a bar per level, and optionally a line across.
struct Band {
    std::string title;
    std::string barClass, barColour;
    // One entry a level in input order. The drawing loop indexes this, and the dots and marks when
    // they are not empty, by level without a size check, so each must be filled for every level or
    // for none.
    std::vector<double> values;
    std::vector<double> line;  // one a level, or empty
    std::string lineColour;
    std::vector<double> second;  // dots one a level, or empty
    std::string secondColour;
    std::vector<bool> marks;  // a mark under the level's bar
    // A fixed top keeps percentages on one scale from run to run; at 0 the top is worked out from
    // the data.
    double fixedTop = 0;      // the band's top when above 0
};

// Gives a grid step of 1, 2, 5 or 10 times a power of ten, at least a quarter of top. For 7.35 the
// quarter is 1.84, which rounds up to 2. Top must be above zero, since its logarithm is taken.
double niceStep(double top) {
    double raw = top / 4, mag = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / mag;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * mag;
}

// Four significant digits keep the SVG short: 220.37 becomes 220.4.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

// Quotes pass through unchanged, so the result suits text between tags, not an attribute's value.
std::string escaped(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

}  // namespace

std::string curvePlotSvg(const std::vector<LevelSummary>& levels) {
    std::vector<Band> bands(6);
    // The entries follow the order of Band's fields, so a field added in the middle shifts every
    // list here.
    bands[0] = {"perfect player's mean time, judged by the curve (s, bars); person's median (dots); limit (line)",
                "time",
                "#4a7bd0",
                {},
                {},
                "#c8423b",
                {},
                "#222222",
                {},
                0};
    bands[1] = {"share of a win's shots timed past a propeller or a beam (%, median of the wins)",
                "timed",
                "#d08a2a",
                {},
                {},
                "",
                {},
                "",
                {},
                100};
    bands[2] = {"smallest clock drawn at a 1080-pixel short side (px, bars) and the 60 px floor (line)",
                "pixels",
                "#3c9a6a",
                {},
                {},
                "#c8423b",
                {},
                "",
                {},
                0};
    bands[3] = {"shots lost per win (both players)", "lost", "#8a5cc0", {}, {}, "", {}, "", {}, 0};
    bands[4] = {"clocks (bars); levels with hazards marked below", "clocks", "#6b7a8f", {}, {}, "", {}, "", {}, 0};
    bands[5] = {"field used: the bubbles' hull over the safe area (%, bars) and its floor (line)",
                "field",
                "#2a9fb0",
                {},
                {},
                "#c8423b",
                {},
                "",
                {},
                100};
    const Rules rules;
    for (const LevelSummary& s : levels) {
        bands[0].values.push_back(s.curveTime);
        bands[0].line.push_back(s.limit);
        bands[0].second.push_back(s.personMedian);
        // A negative share is drawn as 0, since a bar cannot go below the axis.
        bands[1].values.push_back(s.timedShare < 0 ? 0 : 100 * s.timedShare);
        bands[2].values.push_back(s.field.leastPixels);
        // The same default floor for every level, so this line runs flat.
        bands[2].line.push_back(rules.leastPixels);
        bands[3].values.push_back(s.lostPerWin());
        bands[4].values.push_back(s.clocks);
        bands[4].marks.push_back(s.hazards);
        bands[5].values.push_back(100 * s.field.share);
        bands[5].line.push_back(100 * s.field.floor);
    }
    const int left = 70, right = 30, top = 50, bandHeight = 170, gap = 56;
    const int n = int(levels.size());
    // Whole pixels a level: 150 levels get 9 each. Past 460 levels the slot stays at 3 and the
    // picture grows wider instead.
    const int slot = std::max(3, 1380 / std::max(1, n));
    const int width = left + slot * n + right;
    const int height = top + int(bands.size()) * (bandHeight + gap) + 20;
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    if (n > 0)
        o << "<text x=\"" << left << "\" y=\"24\" font-size=\"18\">clockhop campaign curve, levels "
          << levels.front().level << " to " << levels.back().level << ", pages of 15</text>\n";
    auto xOf = [&](int i) { return left + i * slot; };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const Band& band = bands[b];
        // The 24 pixels taken off the top of the band leave room for its title; level numbers go
        // in the gap below y1.
        const int y0 = top + int(b) * (bandHeight + gap) + 24, y1 = y0 + bandHeight - 24;
        o << "<g class=\"band " << band.barClass << "\">\n";
        o << "<text x=\"" << left << "\" y=\"" << y0 - 8 << "\">" << escaped(band.title) << "</text>\n";
        double most = band.fixedTop;
        if (most <= 0) {
            // Bars, line and dots share one scale, so the highest of the three sets it.
            for (double v : band.values) most = std::max(most, v);
            for (double v : band.line) most = std::max(most, v);
            for (double v : band.second) most = std::max(most, v);
        }
        // The small minimum keeps the logarithm finite when every value is 0, and the 5% leaves
        // air above the tallest bar.
        double step = niceStep(std::max(most, 1e-9) * 1.05);
        // Rounds the top up to a whole step so that the highest grid line is the band's edge: a
        // most of 7 gives step 2 and top 8. It is at least one step, so yOf never divides by zero.
        double full = band.fixedTop > 0 ? band.fixedTop : std::max(step, std::ceil(most * 1.05 / step) * step);
        // SVG's y grows downwards, hence the subtraction from y1. Values past the top are cut at
        // the edge, while the bar's data-value still carries the real number.
        auto yOf = [&](double v) { return y1 - (y1 - y0) * std::clamp(v / full, 0.0, 1.0); };
        // The tolerance keeps the top grid line when repeated adding lands a hair above full.
        for (double v = 0; v <= full + 1e-9; v += step) {
            o << "<line x1=\"" << left << "\" y1=\"" << num(yOf(v)) << "\" x2=\"" << xOf(n) << "\" y2=\"" << num(yOf(v))
              << "\" stroke=\"#e4e4e4\"/>\n";
            o << "<text x=\"" << left - 6 << "\" y=\"" << num(yOf(v) + 4) << "\" text-anchor=\"end\">" << num(v)
              << "</text>\n";
        }
        // Page lines stand before levels 1, 16, 31 and so on. They go by level number, not index,
        // so a list starting mid-campaign still gets them in the right place.
        for (int i = 0; i < n; ++i)
            if ((levels[std::size_t(i)].level - 1) % 15 == 0)
                o << "<line x1=\"" << xOf(i) << "\" y1=\"" << y0 << "\" x2=\"" << xOf(i) << "\" y2=\"" << y1 + 6
                  << "\" stroke=\"#999999\"/>\n";
        for (int i = 0; i < n; ++i) {
            double v = band.values[std::size_t(i)];
            o << "<rect class=\"" << band.barClass << "\" data-level=\"" << levels[std::size_t(i)].level
              << "\" data-value=\"" << num(v) << "\" x=\"" << xOf(i) + 1 << "\" y=\"" << num(yOf(v)) << "\" width=\""
              << std::max(1, slot - 2) << "\" height=\"" << num(y1 - yOf(v)) << "\" fill=\"" << band.barColour
              << "\"/>\n";
            if (!band.marks.empty() && band.marks[std::size_t(i)])
                o << "<rect class=\"hazard\" data-level=\"" << levels[std::size_t(i)].level << "\" x=\"" << xOf(i) + 1
                  << "\" y=\"" << y1 + 3 << "\" width=\"" << std::max(1, slot - 2)
                  << "\" height=\"5\" fill=\"#c8423b\"/>\n";
        }
        if (!band.second.empty())
            for (int i = 0; i < n; ++i)
                o << "<circle cx=\"" << num(xOf(i) + slot / 2.0) << "\" cy=\"" << num(yOf(band.second[std::size_t(i)]))
                  << "\" r=\"1.8\" fill=\"" << band.secondColour << "\"/>\n";
        // A polyline needs two points, so a single level shows no line.
        if (band.line.size() > 1) {
            o << "<polyline fill=\"none\" stroke=\"" << band.lineColour << "\" stroke-width=\"2\" points=\"";
            for (int i = 0; i < int(band.line.size()); ++i)
                o << (i ? " " : "") << num(xOf(i) + slot / 2.0) << "," << num(yOf(band.line[std::size_t(i)]));
            o << "\"/>\n";
        }
        o << "<line x1=\"" << left << "\" y1=\"" << y1 << "\" x2=\"" << xOf(n) << "\" y2=\"" << y1
          << "\" stroke=\"#444444\"/>\n";
        o << "<line x1=\"" << left << "\" y1=\"" << y0 << "\" x2=\"" << left << "\" y2=\"" << y1
          << "\" stroke=\"#444444\"/>\n";
        // Numbers the first level and the last of each page (15, 30, ...), as labels under every
        // slot would overlap.
        for (int i = 0; i < n; ++i) {
            int level = levels[std::size_t(i)].level;
            if (level == 1 || level % 15 == 0)
                o << "<text x=\"" << num(xOf(i) + slot / 2.0) << "\" y=\"" << y1 + 22 << "\" text-anchor=\"middle\">"
                  << level << "</text>\n";
        }
        o << "</g>\n";
    }
    o << "</svg>\n";
    return o.str();
}

bool writeCurvePlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error) {
    if (levels.empty()) {
        if (error) *error = "no levels to draw";
        return false;
    }
    // Binary mode keeps the line ends the same on every platform.
    std::ofstream out(path, std::ios::binary);
    out << curvePlotSvg(levels);
    // Closing before the test flushes the buffer, so a full disk is caught as well as a failed
    // open.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace levelcheck
