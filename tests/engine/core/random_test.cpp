// The game's own draws: fixed functions of the generator's raw words, so that a
// change of algorithm or of standard library shows here before it changes a
// replay.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace eng {
namespace {

// Hands out the given words in turn and counts them.
struct Words {
    std::vector<std::uint32_t> words;
    std::size_t used = 0;
    std::uint32_t operator()() { return words.at(used++); }
};

TEST(RandomDraws, BoundedIntegersFromRawWords) {
    struct Case {
        std::uint32_t n;
        std::vector<std::uint32_t> words;
        std::uint32_t draw;
        std::size_t wordsUsed;
    };
    const Case cases[] = {
        {10, {953453411}, 2, 1},  // (word * n) >> 32
        {10, {236996814}, 0, 1},
        {10, {3739766767}, 8, 1},
        {7, {953453411}, 1, 1},
        {1, {4294967295}, 0, 1},
        {10, {0xFFFFFFFF}, 9, 1},  // the top word gives the top value
        // Low half of the product below (2^32 - n) mod n: the word is thrown away.
        {3, {0, 5}, 0, 2},               // threshold 1: only a low half of 0 is rejected
        {0x80000001u, {2, 4, 1}, 0, 3},  // threshold 2^31 - 1: low halves 2 and 4 rejected
        {0x80000001u, {0xFFFFFFFF}, 0x80000000u, 1},
        {0xFFFFFFFF, {0xFFFFFFFF}, 0xFFFFFFFE, 1},
        {0, {}, 0, 0},  // nothing to draw from
    };
    for (const Case& c : cases) {
        Words w{c.words};
        EXPECT_EQ(Random::below(c.n, w), c.draw) << "n " << c.n;
        EXPECT_EQ(w.used, c.wordsUsed) << "n " << c.n;
    }
}

TEST(RandomDraws, RealsFromRawWords) {
    // unit(): the word rounded to 24 bits, times 2^-32; never 1.
    struct UnitCase {
        std::uint32_t word;
        float expected;
    };
    const UnitCase units[] = {
        {0, 0.0f},
        {1, 0x1p-32f},
        {0x80000000u, 0.5f},
        {0x01000001u, 0x1p-8f},         // a tie: to the even neighbour below
        {0x01000003u, 0x1.000004p-8f},  // a tie: to the even neighbour above
        {0xFFFFFF7Fu, 0x1.fffffep-1f},  // rounds down to the float below 1
        {0xFFFFFF80u, 0x1.fffffep-1f},  // rounds up to 1: the float below 1 instead
        {0xFFFFFFFFu, 0x1.fffffep-1f},
    };
    for (const UnitCase& c : units) EXPECT_EQ(Random::unitOf(c.word), c.expected) << std::hex << c.word;

    // range(lo, hi): the word over 2^32 - 1 in double, both ends reachable.
    EXPECT_EQ(Random::spread(0, -2.0f, 5.0f), -2.0f);
    EXPECT_EQ(Random::spread(0xFFFFFFFFu, -2.0f, 5.0f), 5.0f);
    EXPECT_EQ(Random::spread(0x80000000u, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(Random::spread(123456789u, 0.01f, 0.05f), 0x1.6d5b24p-7f);
}

// The first draws from seed 5, each kind from a fresh generator. The raw words
// are the standard's; the draws follow from them by the functions above.
TEST(RandomDraws, FirstDrawsOfASeed) {
    const std::vector<std::uint32_t> raw = {953453411, 236996814,  3739766767, 3570525885,
                                            887852006, 1562238070, 3945403792, 4206684233};
    Random words(5);
    for (std::uint32_t w : raw) EXPECT_EQ(words.next(), w);

    const int digits[] = {2, 0, 8, 8, 2, 3, 9, 9};
    Random a(5);
    for (int d : digits) EXPECT_EQ(a.range(0, 10), d);

    const int around[] = {-2, -3, 3, 2, -2, -1, 3, 3};
    Random b(5);
    for (int d : around) EXPECT_EQ(b.range(-3, 4), d);

    const float spread[] = {0x1.1c6a46p+1f, 0x1.071024p+1f, 0x1.6f7428p+1f, 0x1.6a68f4p+1f,
                            0x1.1a75c6p+1f, 0x1.2e8eeep+1f, 0x1.75950ap+1f, 0x1.7d5e74p+1f};
    Random c(5);
    for (float f : spread) EXPECT_EQ(c.range(2.0f, 3.0f), f);

    const float units[] = {0x1.c6a45cp-3f, 0x1.c4091ap-5f, 0x1.bdd0ap-1f,  0x1.a9a3cep-1f,
                           0x1.a75c6p-3f,  0x1.747772p-2f, 0x1.d6542cp-1f, 0x1.f579dp-1f};
    Random d(5);
    for (float f : units) EXPECT_EQ(d.unit(), f);
}

TEST(RandomDraws, RangesTakeTheirWordsFromTheGenerator) {
    // range(lo, hi) is lo + below(hi - lo) on the same words, for any width the
    // ints allow, and the generator moves on by exactly the words used.
    struct Span {
        int lo, hi;
    };
    const Span spans[] = {{0, 5}, {-3, 4}, {-1000000, 2000000001}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const Span& s : spans) {
        Random r(11);
        std::mt19937 raw(11);
        auto next = [&raw] { return std::uint32_t(raw()); };
        const auto width = std::uint32_t(std::int64_t(s.hi) - std::int64_t(s.lo));
        for (int i = 0; i < 200; ++i) {
            const int v = r.range(s.lo, s.hi);
            EXPECT_EQ(std::int64_t(v), std::int64_t(s.lo) + std::int64_t(Random::below(width, next)));
            EXPECT_GE(v, s.lo);
            EXPECT_LT(v, s.hi);
        }
        EXPECT_EQ(r.next(), next()) << s.lo << " " << s.hi;
    }
    Random r(3);
    EXPECT_EQ(r.range(4, 4), 4);  // empty: lo, and no word spent
    EXPECT_EQ(r.range(4, 1), 4);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.next(), std::mt19937(3)());
}

}  // namespace
}  // namespace eng
