#pragma once
// Seedable source of uniform draws, the same on every platform.
//
// The generator is std::mt19937, whose raw 32-bit words the standard fixes for
// a given seed. The standard leaves the distributions' algorithms to each
// library, so the draws below are the game's own, computed from those words:
//   range(lo, hi) int: Lemire's multiply-and-reject. The word times the width
//     n = hi - lo as a 64-bit product; its low 32 bits below (2^32 - n) mod n
//     reject the word and draw again; otherwise the high 32 bits are the draw.
//     Unbiased; one word almost always.
//   range(lo, hi) float: the word over 2^32 - 1 in double (0 and 1 both
//     reachable), lo + (hi - lo) * that in double, rounded to float once.
//   unit(): the word rounded to a float's 24 bits (to nearest, ties to even)
//     times 2^-32; a word that rounds up to 2^32 gives the float just below 1.
// Each uses only exact or correctly rounded IEEE-754 operations, so a change
// to any of them changes every stored game's outcome.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    // Integer in [lo, hi); lo when the range is empty.
    int range(int lo, int hi);
    // Float in [lo, hi], both ends included; lo when the range is empty.
    float range(float lo, float hi);
    // Float in [0, 1], both ends included.
    float value() { return range(0.0f, 1.0f); }
    // Float in [0, 1), 1 excluded.
    float unit();
    // The generator's next raw word, for a draw of one's own.
    std::uint32_t next() { return std::uint32_t(gen_()); }
    // The same state: the same draws from here on.
    bool operator==(const Random& o) const { return gen_ == o.gen_; }

    // The draws as functions of the raw words, for tests and tools that bring
    // their own words. `next` is called for each further word wanted.
    template <class Next>
    static std::uint32_t below(std::uint32_t n, Next&& next);
    static float spread(std::uint32_t word, float lo, float hi);
    static float unitOf(std::uint32_t word);

private:
    std::mt19937 gen_;
};

// A draw in [0, n) for n > 0 (0 when n is 0), from as many words as it takes.
template <class Next>
std::uint32_t Random::below(std::uint32_t n, Next&& next) {
    if (n == 0) return 0;
    std::uint64_t product = std::uint64_t(next()) * n;
    auto low = std::uint32_t(product);
    if (low < n) {
        const std::uint32_t threshold = std::uint32_t(-n) % n;  // (2^32 - n) mod n
        while (low < threshold) {
            product = std::uint64_t(next()) * n;
            low = std::uint32_t(product);
        }
    }
    return std::uint32_t(product >> 32);
}

}  // namespace eng
