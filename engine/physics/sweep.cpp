#include "engine/physics/sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/portable_math.h"

namespace eng::sweep {

namespace {

Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double length(Point a) { return std::sqrt(dot(a, a)); }

double segmentDistance(Point p, Point a, Point b) {
    Point e = b - a;
    double ee = dot(e, e);
    double s = ee > 0 ? std::clamp(dot(p - a, e) / ee, 0.0, 1.0) : 0.0;
    return length(p - (a + e * s));
}

}  // namespace

std::vector<Point> convexHull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(), [](Point a, Point b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3) return points;
    // Monotone chain: lower hull left to right, then upper hull back.
    std::vector<Point> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Point& p : points) {
        while (k >= 2 && cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        const Point& p = points[i];
        while (k >= lower && cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0) --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);  // the last point repeats the first
    return hull;
}

double distanceToHull(std::span<const Point> hull, Point p) {
    if (hull.empty()) return std::numeric_limits<double>::infinity();
    if (hull.size() == 1) return length(p - hull[0]);
    if (hull.size() == 2) return segmentDistance(p, hull[0], hull[1]);
    bool inside = true;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < hull.size(); ++i) {
        Point a = hull[i], b = hull[(i + 1) % hull.size()];
        if (cross(b - a, p - a) < 0) inside = false;
        best = std::min(best, segmentDistance(p, a, b));
    }
    return inside ? 0.0 : best;
}

double twiceSignedArea(std::span<const Point> polygon) {
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) sum += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum;
}

bool isConvexOutline(std::span<const Point> polygon) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    int sign = 0;
    double turning = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Point e1 = polygon[(i + 1) % n] - polygon[i];
        Point e2 = polygon[(i + 2) % n] - polygon[(i + 1) % n];
        if (dot(e1, e1) == 0 || dot(e2, e2) == 0) return false;  // a repeated point
        double c = cross(e1, e2);
        if (c != 0) {
            int s = c > 0 ? 1 : -1;
            if (sign != 0 && s != sign) return false;
            sign = s;
        } else if (dot(e1, e2) < 0) {
            return false;  // the outline doubles back on itself
        }
        turning += portable::atan2(c, dot(e1, e2));
    }
    // A simple convex outline turns through exactly one full circle.
    return sign != 0 && std::fabs(std::fabs(turning) - 2 * std::numbers::pi) < 1e-6;
}

std::optional<double> firstTouch(std::span<const Point> a, double ra, std::span<const Point> b, double rb,
                                 Point delta) {
    if (a.empty() || b.empty()) return std::nullopt;
    // A moved by t*delta touches B exactly when t*delta lies in the difference
    // B - A grown by both radii: a ray from the origin against one rounded hull.
    std::vector<Point> diff;
    diff.reserve(a.size() * b.size());
    for (const Point& q : b)
        for (const Point& p : a) diff.push_back(q - p);
    const std::vector<Point> hull = convexHull(std::move(diff));
    const double r = ra + rb;
    if (distanceToHull(hull, {0, 0}) <= r) return 0.0;
    const double dd = dot(delta, delta);
    if (dd == 0) return std::nullopt;

    // Every candidate below is a point of the grown hull, and the first point of
    // the ray inside it is one of them, so the smallest candidate is the answer.
    double best = std::numeric_limits<double>::infinity();
    auto consider = [&best](double t) {
        if (t >= 0 && t <= 1 && t < best) best = t;
    };
    for (const Point& v : hull) {
        // |t*delta - v| = r, entering root.
        double bh = dot(delta, v);
        double c = dot(v, v) - r * r;
        double disc = bh * bh - dd * c;
        if (disc >= 0) consider((bh - std::sqrt(disc)) / dd);
    }
    if (hull.size() >= 2) {
        const std::size_t edges = hull.size() == 2 ? 2 : hull.size();
        for (std::size_t i = 0; i < edges; ++i) {
            Point p0 = hull[i], p1 = hull[(i + 1) % hull.size()];
            Point e = p1 - p0;
            double len = length(e);
            Point n{e.y / len, -e.x / len};  // outward for a counter-clockwise hull
            double nd = dot(n, delta);
            if (nd >= 0) continue;  // moving away from this face
            double t = (dot(n, p0) + r) / nd;
            Point at = delta * t;
            double s = dot(at - p0, e) / (len * len);
            if (s >= 0 && s <= 1) consider(t);
        }
    }
    if (best > 1) return std::nullopt;
    return best;
}

}  // namespace eng::sweep
