#pragma once
// The simulation's own trigonometry: the same bits on every IEEE-754 platform.
//
// A platform's sin, cos and atan2 differ in their last bits from one maths
// library to the next (glibc natively, musl in the browser), and a last bit is
// enough to send a replay down another path. These are computed with basic
// double operations only (+ - * /, floor, fabs: exact or correctly rounded by
// IEEE-754) in a fixed order, so every platform that evaluates double as double
// (FLT_EVAL_METHOD 0) and contracts nothing into fused multiply-adds (the build
// passes -ffp-contract=off) gives the same bits.
//
// Accuracy, checked over sweeps against the platform's double functions:
//   sinDegrees, cosDegrees  within 2e-16 of the true value for |degrees| < 1e9;
//                           exact at multiples of 90 (sin 180 is 0, cos 90 is 0)
//   sin, cos (radians)      within 2e-16 + 2e-16 * |x| for |x| < 1e6 (the
//                           reduction by pi/2 is exact below 2^20 * pi/2)
//   atan2                   within 5e-16 of the true angle, in [-pi, pi], with
//                           the usual signs at zeros and infinities
// A float made from any of them is the correctly rounded float nearly always,
// and the same float everywhere. NaN in gives NaN out; so does an infinite
// angle.
//
// Drawing may keep using <cmath>; what decides the state of play uses these.
#include <cfloat>

namespace eng::portable {

static_assert(FLT_EVAL_METHOD == 0, "float and double must be evaluated at their own precision");

struct SinCos {
    double sin = 0, cos = 1;
};

// Sine and cosine of an angle in degrees, reduced exactly by quarter turns.
SinCos sinCosDegrees(double degrees);
inline double sinDegrees(double degrees) { return sinCosDegrees(degrees).sin; }
inline double cosDegrees(double degrees) { return sinCosDegrees(degrees).cos; }

// Sine and cosine of an angle in radians.
SinCos sinCos(double radians);
inline double sin(double radians) { return sinCos(radians).sin; }
inline double cos(double radians) { return sinCos(radians).cos; }

// The angle of (x, y) from +x, counter-clockwise, in radians.
double atan2(double y, double x);

// Length of (x, y): sqrt(x*x + y*y), which IEEE-754 rounds correctly at each
// step (std::hypot is a library's own algorithm). Overflows above 1e154.
double hypot(double x, double y);

}  // namespace eng::portable
