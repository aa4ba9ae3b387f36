/*
 * Draws the measures of the checked levels as five stacked bar charts and writes them as a palette
 * PNG, with an encoder of its own. writeCurvePlot gathers one value per level into each band,
 * works out a scale, and draws through Canvas, whose fill sets all the pixels. encodePng then puts
 * a filter byte before each row, packs the bytes with Deflate and wraps the result in chunks.
 * Pixels hold palette indices from start to end, so the order of Ink and of kPalette must agree.
 * Deflate is good for one stream: begin, then literals and runs, then end.
 */
#include "tools/levelcheck/plot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

namespace levelcheck {

namespace {

// ---- PNG ----

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    // The value is inverted on the way in and out, so passing an earlier result as crc carries the
    // sum on over further data.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0u minus the low bit is all ones or all zeros, so the polynomial is mixed in only when
        // the bit shifted out was 1, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Deflate with the fixed codes: literals, and runs of the byte before as
// matches one back. A plot is mostly long runs of one colour.
class Deflate {
public:
    // Values below 144 have eight-bit codes from 0x30, the rest nine-bit codes from 0x190. Palette
    // index 4 goes out as 0x34, and 255 as 0x1FF.
    void literal(int v) {
        if (v < 144)
            code(0x30 + v, 8);
        else
            code(0x190 + v - 144, 9);
    }
    void run(int length) {  // 3..258, one back
        static constexpr std::array<int, 29> base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr std::array<int, 29> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        // Finds the largest base not above length. A length below 3 would send the search off the
        // front of the table, and above 258 the excess would be lost, so the caller keeps to the
        // range.
        int i = 28;
        while (base[std::size_t(i)] > length) --i;
        // Length 20 has base 19 at index 12, so it is symbol 269: the seven-bit code 13, then the
        // remainder 1 in two extra bits.
        int symbol = 257 + i;
        if (symbol < 280)
            code(symbol - 256, 7);
        else
            code(0xC0 + symbol - 280, 8);
        bits(length - base[std::size_t(i)], extra[std::size_t(i)]);
        code(0, 5);  // distance 1
    }
    // Must come before any literal or run: the decoder reads these three bits first, the
    // last-block flag and then the two-bit block type.
    void begin() { bits(1, 1), bits(1, 2); }  // the last block, fixed codes
    std::vector<std::uint8_t> end() {
        code(0, 7);  // end of block
        // The bits left over go out as one last byte, its unused high bits 0. The accumulator is
        // not cleared, so end is to be called once.
        if (used_) out_.push_back(std::uint8_t(acc_));
        return out_;
    }

private:
    // Header fields and the extra bits of a length go in this order, Huffman codes in the opposite
    // one; swapping the two helpers yields a stream that decodes wrongly.
    void bits(int value, int n) {  // least significant first
        for (int i = 0; i < n; ++i) put((value >> i) & 1);
    }
    void code(int value, int n) {  // codes go most significant first
        for (int i = n - 1; i >= 0; --i) put((value >> i) & 1);
    }
    // Fills each byte from its lowest bit up. Between calls used_ is 0 to 7 and acc_ holds only
    // the bits not yet in out_.
    void put(int bit) {
        acc_ |= unsigned(bit) << used_;
        if (++used_ == 8) {
            out_.push_back(std::uint8_t(acc_));
            acc_ = 0;
            used_ = 0;
        }
    }
    std::vector<std::uint8_t> out_;
    unsigned acc_ = 0;
    int used_ = 0;
};

// PNG numbers and the zlib checksum are stored with the highest byte first, whatever the machine's
// own order.
void be32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(std::uint8_t(x >> s));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length; hence the joined body. type must hold at least four characters.
void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    be32(png, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    be32(png, crc32(body.data(), body.size()));
}

// ---- drawing ----

enum Ink : std::uint8_t {
    Paper,
    Grid,
    Axis,
    Text,
    TimeBar,
    Limit,
    ShareBar,
    LostBar,
    ClockBar,
    Hazard,
    FieldBar,
    Floor
};
// Indexed by Ink, so a new ink needs its colour at the same position here. Inks may share a
// colour, as LostBar and Hazard do.
const std::vector<std::uint32_t> kPalette = {0xFFFFFF, 0xDDDDDD, 0x444444, 0x222222, 0x4A7BD0, 0xE07B22,
                                             0x7A5BC7, 0xC8423B, 0x3E9E5A, 0xC8423B, 0x2A9DA8, 0x222222};

// A 5 x 7 alphabet for the labels.
const std::map<char, const char*>& glyphs() {
    // Each glyph is 35 characters, seven rows of five from the top, with '1' for a dot.
    // Canvas::text reads all 35, so a shorter string would be read past its end.
    static const std::map<char, const char*> g = {
        {'0', "01110100011001110101110011000101110"}, {'1', "00100011000010000100001000010001110"},
        {'2', "01110100010000100010001000100011111"}, {'3', "11111000100010000010000011000101110"},
        {'4', "00010001100101010010111110001000010"}, {'5', "11111100001111000001000011000101110"},
        {'6', "00110010001000011110100011000101110"}, {'7', "11111000010001000100010000100001000"},
        {'8', "01110100011000101110100011000101110"}, {'9', "01110100011000101111000010001001100"},
        {'A', "01110100011000111111100011000110001"}, {'B', "11110100011000111110100011000111110"},
        {'C', "01110100011000010000100001000101110"}, {'D', "11100100101000110001100011001011100"},
        {'E', "11111100001000011110100001000011111"}, {'F', "11111100001000011110100001000010000"},
        {'G', "01110100011000010111100011000101111"}, {'H', "10001100011000111111100011000110001"},
        {'I', "01110001000010000100001000010001110"}, {'J', "00111000100001000010000101001001100"},
        {'K', "10001100101010011000101001001010001"}, {'L', "10000100001000010000100001000011111"},
        {'M', "10001110111010110101100011000110001"}, {'N', "10001100011100110101100111000110001"},
        {'O', "01110100011000110001100011000101110"}, {'P', "11110100011000111110100001000010000"},
        {'Q', "01110100011000110001101011001001101"}, {'R', "11110100011000111110101001001010001"},
        {'S', "01111100001000001110000010000111110"}, {'T', "11111001000010000100001000010000100"},
        {'U', "10001100011000110001100011000101110"}, {'V', "10001100011000110001100010101000100"},
        {'W', "10001100011000110101101011010101010"}, {'X', "10001100010101000100010101000110001"},
        {'Y', "10001100011000101010001000010000100"}, {'Z', "11111000010001000100010001000011111"},
        {'%', "11000110010001000100010001001100011"}, {'/', "00000000010001000100010001000000000"},
        {'.', "00000000000000000000000000110001100"}, {'-', "00000000000000011111000000000000000"},
        {'(', "00010001000100001000010000010000010"}, {')', "01000001000001000010000100010001000"},
        {',', "00000000000000000000011000010001000"}, {':', "00000011000110000000011000110000000"},
    };
    return g;
}

struct Canvas {
    Picture pic;
    Canvas(int w, int h) {
        pic.width = w;
        pic.height = h;
        pic.pixels.assign(std::size_t(w) * std::size_t(h), Paper);
        pic.palette = kPalette;
    }
    // Clipping here lets the other drawing code run past the picture's edges unharmed. A rectangle
    // with no width or height, such as the bar of a zero value, draws nothing.
    void fill(int x0, int y0, int x1, int y1, Ink ink) {  // [x0, x1) x [y0, y1)
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, pic.width), y1 = std::min(y1, pic.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pic.pixels[std::size_t(y) * std::size_t(pic.width) + std::size_t(x)] = ink;
    }
    // Bresenham's line, with a square of `thick` pixels stamped at each step and both ends
    // included. dy is kept negative, so err weighs the two directions, and a step may move in x,
    // in y or in both.
    void line(int x0, int y0, int x1, int y1, Ink ink, int thick = 1) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            fill(x0 - thick / 2, y0 - thick / 2, x0 - thick / 2 + thick, y0 - thick / 2 + thick, ink);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    // Text with its top left at (x, y); `scale` pixels a dot. Gives the width.
    int text(int x, int y, const std::string& s, Ink ink, int scale = 2) {
        int at = x;
        for (char c : s) {
            // Labels are raised to capitals because the alphabet has no small letters. The cast
            // matters: toupper is undefined for a negative char.
            auto it = glyphs().find(char(std::toupper(static_cast<unsigned char>(c))));
            if (it != glyphs().end())
                for (int r = 0; r < 7; ++r)
                    for (int k = 0; k < 5; ++k)
                        if (it->second[r * 5 + k] == '1')
                            fill(at + k * scale, y + r * scale, at + (k + 1) * scale, y + (r + 1) * scale, ink);
            // Five dots and one blank column, 12 pixels at the default scale; the code that places
            // axis labels counts on this. A character without a glyph, such as a space, still
            // takes its cell.
            at += 6 * scale;
        }
        return at - x;
    }
};

// Picks the smallest listed step that divides top into at most five parts: for 63, a step of 10
// gives 6.3 and is passed over, 20 gives 3.15 and is taken.
double niceStep(double top) {
    for (double step : {0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 500.0})
        if (top / step <= 5) return step;
    return 1000;
}

std::string tick(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v == std::floor(v) ? "%.0f" : "%.1f", v);
    return buf;
}

// One band: a title, a value axis, a bar per level and optionally a line per level.
struct Band {
    std::string title;
    Ink bars;
    std::vector<double> values;
    Ink lineInk = Limit;
    // When filled, line and marks run parallel to values, one entry per level in the same order.
    std::vector<double> line;  // empty: none
    std::vector<bool> marks;   // a mark under the bar
};

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& p) {
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(p.height) * (std::size_t(p.width) + 1));
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);  // no filter
        auto row = p.pixels.begin() + std::ptrdiff_t(y) * p.width;
        raw.insert(raw.end(), row, row + p.width);
    }
    Deflate d;
    d.begin();
    // Takes up to 259 equal bytes at a time, one literal and a match of at most 258. 300 equal
    // bytes become a literal and a run of 258, then a literal and a run of 40. Paper is 0 like the
    // filter byte, so white can run on from row to row.
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t n = 1;
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 259) ++n;
        d.literal(raw[i]);
        // A match cannot be shorter than 3, so up to three equal bytes are written out as
        // literals.
        if (n - 1 >= 3)
            d.run(int(n - 1));
        else
            for (std::size_t k = 1; k < n; ++k) d.literal(raw[i]);
        i += n;
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    auto body = d.end();
    z.insert(z.end(), body.begin(), body.end());
    std::uint32_t a = 1, b = 0;
    // The checksum is taken over the unpacked bytes, filter bytes included. Reducing at each byte
    // keeps both sums below 65521, so b fits the upper 16 bits.
    for (std::uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    be32(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    be32(ihdr, std::uint32_t(p.width));
    be32(ihdr, std::uint32_t(p.height));
    // Eight bits a pixel and colour type 3, a palette image: every pixel must be an index into
    // p.palette. The zeros choose the standard compression and filtering and no interlacing.
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    std::vector<std::uint8_t> plte;
    for (std::uint32_t c : p.palette)
        plte.insert(plte.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    // The palette has to stand before the image data, and IEND last.
    chunk(png, "PLTE", plte);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

bool writeCurvePlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error) {
    // An empty list must stop here: the slot width divides by the number of levels, and the title
    // reads the first and last one.
    if (levels.empty()) {
        if (error) *error = "no levels to draw";
        return false;
    }
    std::vector<Band> bands(5);
    // The values follow the order of Band's fields; an empty line or marks list means the band
    // draws none.
    bands[0] = {"person median time (s, bars) and time limit (s, line)", TimeBar, {}, Limit, {}, {}};
    bands[1] = {"person median time over the limit (%)", ShareBar, {}, Limit, {}, {}};
    bands[2] = {"shots lost per win (both players)", LostBar, {}, Limit, {}, {}};
    bands[3] = {"clocks (bars); levels with hazards marked below", ClockBar, {}, Limit, {}, {}};
    bands[4] = {"field used (% of the safe area, bars) and its floor (line)", FieldBar, {}, Floor, {}, {}};
    // One entry per level goes into each list used, so index i means levels[i] in every band.
    for (const LevelSummary& s : levels) {
        bands[0].values.push_back(s.personMedian);
        bands[0].line.push_back(s.limit);
        bands[1].values.push_back(100 * s.overLimit());
        bands[2].values.push_back(s.lostPerWin());
        bands[3].values.push_back(s.clocks);
        bands[3].marks.push_back(s.hazards);
        bands[4].values.push_back(100 * s.field.share);
        bands[4].line.push_back(100 * s.field.floor);
    }
    const int left = 80, right = 30, top = 60, bandHeight = 170, gap = 50;
    const int n = int(levels.size());
    // 150 levels get 9 pixels each. The floor of 3 leaves a bar one pixel wide after its margins;
    // beyond 460 levels the picture grows wider instead.
    const int slot = std::max(3, 1380 / n);
    const int width = left + slot * n + right;
    const int height = top + int(bands.size()) * (bandHeight + gap) + 40;
    Canvas c(width, height);
    c.text(left, 16,
           "clockhop campaign curve, levels " + std::to_string(levels.front().level) + " to " +
               std::to_string(levels.back().level) + ", pages of 15",
           Text, 3);
    auto xOf = [&](int i) { return left + i * slot; };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const Band& band = bands[b];
        // The first 24 pixels of a band hold its title; the level numbers go into the gap below
        // y1.
        int y0 = top + int(b) * (bandHeight + gap) + 24, y1 = y0 + bandHeight - 24;
        c.text(left, y0 - 22, band.title, Text);
        double most = 0;
        for (double v : band.values) most = std::max(most, v);
        for (double v : band.line) most = std::max(most, v);
        double step = niceStep(std::max(most, 1e-9) * 1.05);
        // Rounds the top up to a whole number of steps, with 5% of headroom: a largest value of 60
        // gives step 20 and full 80. If all values are 0, step is 0.1 and so is full, which keeps
        // yOf from dividing by 0.
        double full = std::max(step, std::ceil(most * 1.05 / step) * step);
        // Pixel rows count downwards, so 0 maps to y1 and full to y0.
        auto yOf = [&](double v) { return y1 - int(std::lround(v / full * (y1 - y0))); };
        // The small allowance keeps the top line when repeated adding of a step such as 0.1 ends a
        // hair above full.
        for (double v = 0; v <= full + 1e-9; v += step) {
            c.line(left, yOf(v), xOf(n), yOf(v), Grid);
            std::string t = tick(v);
            // Sets the label flush right, 8 pixels short of the axis, at 12 pixels a character; 7
            // is half the height of the text.
            c.text(left - 8 - 12 * int(t.size()), yOf(v) - 7, t, Text);
        }
        // Page lines and the level axis.
        for (int i = 0; i < n; ++i)
            if ((levels[std::size_t(i)].level - 1) % 15 == 0) c.line(xOf(i), y0, xOf(i), y1 + 6, Axis);
        for (int i = 0; i < n; ++i) {
            int barTop = yOf(band.values[std::size_t(i)]);
            c.fill(xOf(i) + 1, barTop, xOf(i) + slot - 1, y1, band.bars);
            if (!band.marks.empty() && band.marks[std::size_t(i)])
                c.fill(xOf(i) + 1, y1 + 3, xOf(i) + slot - 1, y1 + 8, Hazard);
        }
        // Drawn after the bars so that it stays visible over them. It joins the middles of
        // neighbouring slots, so a single level shows no line.
        for (int i = 0; i + 1 < int(band.line.size()); ++i)
            c.line(xOf(i) + slot / 2, yOf(band.line[std::size_t(i)]), xOf(i + 1) + slot / 2,
                   yOf(band.line[std::size_t(i) + 1]), band.lineInk, 2);
        c.line(left, y1, xOf(n), y1, Axis);
        c.line(left, y0, left, y1, Axis);
        for (int i = 0; i < n; ++i) {
            int level = levels[std::size_t(i)].level;
            // Numbers level 1 and the last level of each page; 6 pixels a digit is half the
            // number's width and centres it under its bar.
            if (level == 1 || level % 15 == 0)
                c.text(xOf(i) + slot / 2 - 6 * int(std::to_string(level).size()), y1 + 10, std::to_string(level), Text);
        }
    }
    auto png = encodePng(c.pic);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Covers a file that could not be opened as well, since writing to a failed stream does
    // nothing and leaves it failed.
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace levelcheck
