/*
 * Checks two sweep functions against tables of shapes whose answers follow from plain geometry.
 * FirstTouch moves one shape along a path and compares the moment it meets another; ConvexOutline
 * asks whether a list of points counts as a convex outline. The name in a row becomes part of its
 * test's name, so names must be plain identifiers and differ within a table.
 */
#include "engine/physics/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using eng::sweep::Point;

namespace {

// Shape a moves by delta while b stands still. The radii widen the points into rounded shapes, so
// a single point with a radius is a circle. t is a fraction of delta, empty when the path ends or
// passes by without a touch.
struct Touch {
    const char* name;
    std::vector<Point> a;
    double ra;
    std::vector<Point> b;
    double rb;
    Point delta;
    std::optional<double> t;  // from the geometry by hand
};

class FirstTouch : public ::testing::TestWithParam<Touch> {};

TEST_P(FirstTouch, MatchesTheGeometry) {
    const Touch& c = GetParam();
    std::optional<double> t = eng::sweep::firstTouch(c.a, c.ra, c.b, c.rb, c.delta);
    // A mismatch ends the test here, so *c.t below is read only when it holds a value.
    ASSERT_EQ(t.has_value(), c.t.has_value());
    if (t) {
        EXPECT_NEAR(*t, *c.t, 1e-12);
    }
}

const std::vector<Point> kOrigin{{0, 0}};
const std::vector<Point> kSquareAhead{{4, -1}, {6, -1}, {6, 1}, {4, 1}};  // x 4..6, y -1..1
// The corners of kSquareAhead in the opposite order: the winding must not change the result.
const std::vector<Point> kSquareAheadBackwards{{4, 1}, {6, 1}, {6, -1}, {4, -1}};
const std::vector<Point> kUnitSquare{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const std::vector<Point> kDiamond{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// The circle of radius 0.5 has 4 - 0.5 = 3.5 to go before the face, out of 10, so t is 0.35. At y
// 1.3 its centre is 0.3 above the corner, so it touches sqrt(0.25 - 0.09) = 0.4 short of x 4, at
// 3.6 / 10 = 0.36.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FirstTouch,
    ::testing::Values(
        Touch{"CirclesHeadOn", kOrigin, 1, {{10, 0}}, 1, {20, 0}, 0.4},
        Touch{"CirclesOffCentre", kOrigin, 1, {{10, 1.5}}, 1, {20, 0}, (10 - std::sqrt(4 - 2.25)) / 20},
        Touch{"CirclesPassing", kOrigin, 1, {{10, 2.01}}, 1, {20, 0}, std::nullopt},
        Touch{"CirclesAlreadyTouching", kOrigin, 1, {{1.5, 0}}, 1, {20, 0}, 0.0},
        Touch{"CirclesTooShort", kOrigin, 1, {{10, 0}}, 1, {7.9, 0}, std::nullopt},
        Touch{"CirclesMovingApart", kOrigin, 1, {{10, 0}}, 1, {-20, 0}, std::nullopt},
        Touch{"StandingStill", kOrigin, 1, {{10, 0}}, 1, {0, 0}, std::nullopt},
        Touch{"CircleOnAFace", kOrigin, 0.5, kSquareAhead, 0, {10, 0}, 0.35},
        Touch{"CircleOnAFaceCornersGivenClockwise", kOrigin, 0.5, kSquareAheadBackwards, 0, {10, 0}, 0.35},
        Touch{"CircleOnACorner", {{0, 1.3}}, 0.5, kSquareAhead, 0, {10, 0}, 0.36},
        Touch{"CirclePastACorner", {{0, 1.51}}, 0.5, kSquareAhead, 0, {10, 0}, std::nullopt},
        Touch{"CircleOnASkinnedFace", kOrigin, 0.5, kSquareAhead, 0.25, {10, 0}, 0.325},
        Touch{"SlantedPath", kOrigin, 0.5, kSquareAhead, 0, {10, 1}, 0.35},
        Touch{"SquareOnASquare", kUnitSquare, 0, kSquareAhead, 0, {10, 0}, 0.3},
        Touch{"DiamondPointOnASquare", kDiamond, 0, kSquareAhead, 0, {10, 0}, 0.3},
        Touch{"SquareOnACircle", kUnitSquare, 0, {{5, 1.5}}, 1, {10, 0}, (5 - 1 - std::sqrt(1 - 0.25)) / 10},
        Touch{"SquareInsideASquare",
              kUnitSquare,
              0,
              {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}},
              0,
              {10, 0},
              0.0}),
    [](const auto& row) { return std::string(row.param.name); });

struct Outline {
    const char* name;
    std::vector<Point> points;
    bool convex;
};

class ConvexOutline : public ::testing::TestWithParam<Outline> {};

TEST_P(ConvexOutline, IsRecognised) { EXPECT_EQ(eng::sweep::isConvexOutline(GetParam().points), GetParam().convex); }

// The pentagram turns the same way at every corner but goes round twice, so comparing turn
// directions alone would accept it.
INSTANTIATE_TEST_SUITE_P(
    Outlines, ConvexOutline,
    ::testing::Values(
        Outline{"Square", kUnitSquare, true}, Outline{"SquareClockwise", kSquareAheadBackwards, true},
        Outline{"Triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        Outline{"StraightRunOnAnEdge", {{-1, -1}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}}, true},
        Outline{"Notched", {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}}, false},
        Outline{"BowTie", {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}}, false},
        Outline{"Pentagram", {{0, 1}, {0.588, -0.809}, {-0.951, 0.309}, {0.951, 0.309}, {-0.588, -0.809}}, false},
        Outline{"AllInALine", {{0, 0}, {1, 1}, {2, 2}}, false},
        Outline{"RepeatedPoint", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, false},
        Outline{"TwoPoints", {{0, 0}, {1, 0}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
