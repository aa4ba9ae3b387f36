#include "engine/core/portable_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng::portable {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kRadiansPerDegree = 0x1.1df46a2529d39p-6;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 33 bits, so k times them is exact
// for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// Taylor series on |r| <= pi/4, by Horner in r^2: the first term left out is
// below 1e-19 there. Coefficients are (-1)^n / (2n+1)! and (-1)^n / (2n)!,
// correctly rounded.
double sinKernel(double r) {
    const double z = r * r;
    double p = 0x1.952c77030ad4ap-49;
    p = -0x1.ae7f3e733b81fp-41 + z * p;
    p = 0x1.6124613a86d09p-33 + z * p;
    p = -0x1.ae64567f544e4p-26 + z * p;
    p = 0x1.71de3a556c734p-19 + z * p;
    p = -0x1.a01a01a01a01ap-13 + z * p;
    p = 0x1.1111111111111p-7 + z * p;
    p = -0x1.5555555555555p-3 + z * p;
    return r + (r * z) * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = -0x1.6827863b97d97p-53;
    p = 0x1.ae7f3e733b81fp-45 + z * p;
    p = -0x1.93974a8c07c9dp-37 + z * p;
    p = 0x1.1eed8eff8d898p-29 + z * p;
    p = -0x1.27e4fb7789f5cp-22 + z * p;
    p = 0x1.a01a01a01a01ap-16 + z * p;
    p = -0x1.6c16c16c16c17p-10 + z * p;
    p = 0x1.5555555555555p-5 + z * p;
    p = -0.5 + z * p;
    return 1.0 + z * p;
}

// r within a quarter turn of 0 and the quarter turns taken off (any integer).
SinCos turn(double r, double quarters) {
    const double s = sinKernel(r), c = cosKernel(r);
    const auto q = int(quarters - 4.0 * std::floor(quarters / 4.0));  // 0..3, exact
    switch (q) {
        case 0:
            return {s, c};
        case 1:
            return {c, -s};
        case 2:
            return {-s, -c};
        default:
            return {-c, s};
    }
}

// atan(k/8) for k = 0..8, correctly rounded.
constexpr double kAtanEighths[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// atan(t) for t in [0, 1]: atan(t) = atan(c) + atan((t - c) / (1 + t c)) with
// c the nearest eighth, so |u| <= 1/16 and a Taylor series to u^15 leaves out
// less than 1e-21.
double atanUnit(double t) {
    const double k = std::floor(t * 8.0 + 0.5);
    const double c = k / 8.0;
    const double u = (t - c) / (1.0 + t * c);
    const double z = u * u;
    double p = -0x1.1111111111111p-4;
    p = 0x1.3b13b13b13b14p-4 + z * p;
    p = -0x1.745d1745d1746p-4 + z * p;
    p = 0x1.c71c71c71c71cp-4 + z * p;
    p = -0x1.2492492492492p-3 + z * p;
    p = 0x1.999999999999ap-3 + z * p;
    p = -0x1.5555555555555p-2 + z * p;
    return kAtanEighths[int(k)] + (u + (u * z) * p);
}

}  // namespace

SinCos sinCosDegrees(double degrees) {
    // Most objects are not turned at all: the series give exactly these for either zero.
    if (degrees == 0) return {0.0, 1.0};
    if (!std::isfinite(degrees)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    const double quarters = std::floor(degrees / 90.0 + 0.5);
    const double r = degrees - quarters * 90.0;  // exact: |r| <= 45
    return turn(r * kRadiansPerDegree, quarters);
}

SinCos sinCos(double radians) {
    if (!std::isfinite(radians)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    if (std::fabs(radians) <= kQuarterPi) return turn(radians, 0);
    const double quarters = std::floor(radians * kTwoOverPi + 0.5);
    const double r = ((radians - quarters * kHalfPi1) - quarters * kHalfPi2) - quarters * kHalfPi3;
    return turn(r, quarters);
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a;  // the angle of (|x|, |y|), in [0, pi/2]
    if (ax == 0 && ay == 0)
        a = 0;
    else if (std::isinf(ax) && std::isinf(ay))
        a = kQuarterPi;
    else if (ay <= ax)
        a = atanUnit(ay / ax);
    else
        a = kHalfPi - atanUnit(ax / ay);
    if (std::signbit(x)) a = kPi - a;
    return std::signbit(y) ? -a : a;
}

double hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace eng::portable
