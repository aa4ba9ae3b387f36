// The game's own trigonometry: within its stated error of the platform's over
// sweeps, and pinned to exact bits, so that a change to it (which changes every
// stored replay) shows here first.
#include "engine/core/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/core/math.h"

namespace eng {
namespace {

constexpr double kPi = std::numbers::pi;

// The platform's double functions are within an ulp of the truth; their error
// and that of forming the reference angle are added to the stated bound.
TEST(PortableMath, DegreesAgreeWithThePlatformOverASweep) {
    for (int i = -200000; i <= 200000; ++i) {
        const double deg = i * 0.0037;  // about +-740 degrees
        const double rad = deg * (kPi / 180.0);
        const double slack = 2e-16 + 2.3e-16 * (1 + std::fabs(rad));
        const portable::SinCos sc = portable::sinCosDegrees(deg);
        ASSERT_NEAR(sc.sin, std::sin(rad), slack) << deg;
        ASSERT_NEAR(sc.cos, std::cos(rad), slack) << deg;
    }
}

TEST(PortableMath, RadiansAgreeWithThePlatformOverASweep) {
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 1e-4 + (i % 7) * 1e-9;  // about +-20 radians
        const double slack = 2e-16 + 2e-16 * std::fabs(x) + 1.2e-16;
        const portable::SinCos sc = portable::sinCos(x);
        ASSERT_NEAR(sc.sin, std::sin(x), slack) << x;
        ASSERT_NEAR(sc.cos, std::cos(x), slack) << x;
    }
    for (double x : {1e3, -5e4 - 0.3, 123456.789, 9.99e5}) {
        const double slack = 2e-16 + 2e-16 * std::fabs(x) + 1.2e-16;
        EXPECT_NEAR(portable::sin(x), std::sin(x), slack) << x;
        EXPECT_NEAR(portable::cos(x), std::cos(x), slack) << x;
    }
}

TEST(PortableMath, Atan2AgreesWithThePlatformOverASweep) {
    // Every direction round the circle, at lengths from tiny to large.
    for (int i = 0; i < 100000; ++i) {
        const double a = -kPi + 2 * kPi * i / 100000.0;
        for (double len : {1e-30, 0.3, 1.0, 7.0, 1e30}) {
            const double x = len * std::cos(a), y = len * std::sin(a);
            ASSERT_NEAR(portable::atan2(y, x), std::atan2(y, x), 5e-16 + 4.5e-16) << x << " " << y;
        }
    }
}

TEST(PortableMath, EdgesOfAtan2) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double y, x, angle;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},       {0.0, -0.0, kPi},    {0.0, -1.0, kPi},         {1.0, 0.0, kPi / 2},
        {-1.0, 0.0, -kPi / 2}, {inf, inf, kPi / 4}, {inf, -inf, 3 * kPi / 4}, {-inf, -inf, -3 * kPi / 4},
        {1.0, inf, 0.0},       {1.0, -inf, kPi},    {inf, 1.0, kPi / 2},      {1.0, 1.0, kPi / 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(portable::atan2(c.y, c.x), c.angle, 5e-16) << c.y << " " << c.x;
    // The signs of zero as the platform has them.
    EXPECT_TRUE(std::signbit(portable::atan2(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(portable::atan2(0.0, 0.0)));
    EXPECT_EQ(portable::atan2(-0.0, -0.0), -portable::atan2(0.0, -0.0));
    EXPECT_TRUE(std::isnan(portable::atan2(std::nan(""), 1.0)));
    EXPECT_TRUE(std::isnan(portable::atan2(1.0, std::nan(""))));
    EXPECT_TRUE(std::isnan(portable::sin(inf)));
    EXPECT_TRUE(std::isnan(portable::cosDegrees(-inf)));
    EXPECT_TRUE(std::isnan(portable::sinDegrees(std::nan(""))));
}

// Quarter turns are exact in degrees: a hand at 90 points straight up.
TEST(PortableMath, QuarterTurnsAreExact) {
    struct Case {
        double deg, sin, cos;
    };
    const Case cases[] = {{0, 0, 1},    {90, 1, 0},  {180, 0, -1},  {270, -1, 0},
                          {-90, -1, 0}, {360, 0, 1}, {-540, 0, -1}, {3600090, 1, 0}};
    for (const Case& c : cases) {
        const portable::SinCos sc = portable::sinCosDegrees(c.deg);
        EXPECT_EQ(sc.sin, c.sin) << c.deg;
        EXPECT_EQ(sc.cos, c.cos) << c.deg;
    }
    const Vec2 up = directionFromDegrees(90);
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 1.0f);
    const Affine2 half = Affine2::trs({1, 2}, 180, {2, 3});
    EXPECT_EQ(half.apply({1, 1}), (Vec2{-1, -1}));
}

// The exact bits for a few inputs: any change to the reduction, the
// coefficients or their order of evaluation shows here.
TEST(PortableMath, ExactBits) {
    struct Case {
        double in;
        std::uint64_t sin, cos;
    };
    const Case degrees[] = {
        {30, 0x3fdfffffffffffff, 0x3febb67ae8584cab},
        {45, 0x3fe6a09e667f3bcd, 0x3fe6a09e667f3bcc},
        {1, 0x3f91df0b2b89dd1e, 0x3feffec097f5af8a},
        {-135.5, 0xbfe66dd943f43372, 0xbfe6d2f29b1f2f46},
        {12345.678, 0x3feecf38ac55ffcc, 0xbfd14b76097b9194},
        // No turn, of either sign: the layout asks this of nearly every element.
        {0.0, 0x0, 0x3ff0000000000000},
        {-0.0, 0x0, 0x3ff0000000000000},
    };
    for (const Case& c : degrees) {
        const portable::SinCos sc = portable::sinCosDegrees(c.in);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(sc.sin), c.sin) << c.in;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(sc.cos), c.cos) << c.in;
    }
    struct Radians {
        double in, sin, cos;
    };
    const Radians radians[] = {
        {0.5, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
        {3, 0x1.210386db6d55bp-3, -0x1.fae04be85e5d2p-1},
        {-2.5, -0x1.326af0dcfcabp-1, -0x1.9a2f7ef858b7dp-1},
        {1e5, 0x1.24daa9c527e96p-5, -0x1.ffac3841b3da7p-1},
    };
    for (const Radians& c : radians) {
        const portable::SinCos sc = portable::sinCos(c.in);
        EXPECT_EQ(sc.sin, c.sin) << c.in;
        EXPECT_EQ(sc.cos, c.cos) << c.in;
    }
    struct Angle {
        double y, x, angle;
    };
    const Angle angles[] = {
        {1, 2, 0x1.dac670561bb4fp-2},
        {-3, 0.5, -0x1.67d8863bc99bcp+0},
        {0.1, -7, 0x1.904ba0292380fp+1},
        {-2, -2, -0x1.2d97c7f3321d2p+1},
    };
    for (const Angle& c : angles) EXPECT_EQ(portable::atan2(c.y, c.x), c.angle) << c.y << " " << c.x;
}

TEST(PortableMath, Hypot) {
    EXPECT_EQ(portable::hypot(3, 4), 5.0);
    EXPECT_EQ(portable::hypot(-5, 12), 13.0);
    EXPECT_EQ(portable::hypot(0, -0.0), 0.0);
    EXPECT_NEAR(portable::hypot(1e-3, 1), std::hypot(1e-3, 1), 2.3e-16);
}

}  // namespace
}  // namespace eng
