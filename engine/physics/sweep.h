#pragma once
// Exact swept tests for rounded convex shapes: a convex hull of points grown by
// a radius. A circle is one point and its radius; a polygon trigger is its
// corners and the thin skin the contact tests give it. Used by the physics
// system so that a small fast circle never passes a trigger between two steps.
// Free of Box2D types; everything in double precision.
#include <optional>
#include <span>
#include <vector>

namespace eng::sweep {

struct Point {
    double x = 0, y = 0;
};

// Convex hull of the points, counter-clockwise, without repeated or collinear
// points. One point for a single (or all equal) point, two for a segment.
std::vector<Point> convexHull(std::vector<Point> points);

// Distance from p to the hull (0 inside it). Infinity for an empty hull.
double distanceToHull(std::span<const Point> hull, Point p);

// Twice the signed area of the polygon in the given order (positive when
// counter-clockwise).
double twiceSignedArea(std::span<const Point> polygon);

// True when the points, in the order given, form a convex polygon that does not
// cross itself: every turn goes the same way (straight runs allowed) and the
// outline goes round exactly once, with some area.
bool isConvexOutline(std::span<const Point> polygon);

// Shape A (points a, radius ra) starts where it is and moves by `delta`; shape B
// (points b, radius rb) stays. Returns the smallest t in [0, 1] at which the two
// touch (0 if they touch at the start), or nothing if they stay apart.
std::optional<double> firstTouch(std::span<const Point> a, double ra, std::span<const Point> b, double rb, Point delta);

}  // namespace eng::sweep
