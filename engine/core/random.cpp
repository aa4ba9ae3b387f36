/*
 * Maps raw generator words to integer and float draws; the range overloads and unit advance the
 * generator, while spread and unitOf depend only on their arguments.
 */
#include "engine/core/random.h"

#include <cmath>
#include <limits>

namespace eng {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits because hi - lo can overflow int: INT_MIN to INT_MAX is 2^32 - 1 wide.
    const auto width = std::uint32_t(std::int64_t(hi) - std::int64_t(lo));
    return int(std::int64_t(lo) + std::int64_t(below(width, [this] { return next(); })));
}

float Random::range(float lo, float hi) {
    // Negated so that a NaN bound returns lo too.
    if (!(hi > lo)) return lo;
    return spread(next(), lo, hi);
}

float Random::unit() { return unitOf(next()); }

float Random::spread(std::uint32_t word, float lo, float hi) {
    const double u = double(word) / double(std::numeric_limits<std::uint32_t>::max());
    return float(double(lo) + (double(hi) - double(lo)) * u);
}

float Random::unitOf(std::uint32_t word) {
    const float u = float(word) * 0x1p-32f;
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

}  // namespace eng
