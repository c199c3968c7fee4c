/*
 * Measures a polygon given by integer vertices. The perimeter sums each edge plus the closing
 * edge. The area sums a fan of triangles from the first vertex: Heron's formula gives each
 * triangle's size, and turnSign gives its sign, so overlapping parts cancel.
 */
#include "outline/outline_measure.h"

#include <cmath>
#include <numbers>

namespace {

// Components and angle differences within this of zero count as zero.
constexpr double DIRECTION_EPSILON = 1e-20;
// Heron products below this are slivers whose square root is only noise.
constexpr double HERON_EPSILON = 1e-30;

bool nearZero(double v)
{
    return v > -DIRECTION_EPSILON && v < DIRECTION_EPSILON;
}

MeasurePoint pointOf(const VertexPoint& v)
{
    return {static_cast<double>(v.x), static_cast<double>(v.y)};
}

double distance(MeasurePoint a, MeasurePoint b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

int turnSign(MeasurePoint p0, MeasurePoint a, MeasurePoint b)
{
    double ux = a.x - p0.x;
    double uy = a.y - p0.y;
    if (nearZero(ux) && nearZero(uy))
        return 0;
    double alpha = std::atan2(uy, ux);
    double vx = b.x - p0.x;
    double vy = b.y - p0.y;
    if (nearZero(vx) && nearZero(vy))
        return 0;
    double beta = std::atan2(vy, vx);
    // The difference is wrapped into (-pi, pi]; for example, alpha 170 degrees and beta -170
    // degrees give -340, wrapped to +20, so the result is +1.
    double delta = beta - alpha;
    if (delta > std::numbers::pi)
        delta -= 2 * std::numbers::pi;
    else if (delta <= -std::numbers::pi)
        delta += 2 * std::numbers::pi;
    if (delta < -DIRECTION_EPSILON)
        return -1;
    if (delta > DIRECTION_EPSILON)
        return 1;
    return 0;
}

PolygonMeasure measurePolygon(const VertexPoint* points, int count)
{
    if (count < 3)
        return {0, 0};
    MeasurePoint p0 = pointOf(points[0]);
    // d is always the distance from p0 to the previous vertex; it is the side that the next
    // triangle shares with this one.
    MeasurePoint previous = pointOf(points[1]);
    double d = distance(p0, previous);
    double perimeter = d;
    double area = 0;
    // A fan of triangles from the first vertex; Heron's formula gives each
    // one's size and the turn its sign, so folds and crossings cancel.
    for (int i = 2; i < count; ++i) {
        MeasurePoint p = pointOf(points[i]);
        double e = distance(previous, p);
        perimeter += e;
        double c = distance(p0, p);
        double s = (d + e + c) * 0.5;
        // Heron gives the squared area s(s-d)(s-e)(s-c). For example, (0,0), (4,0), (4,3) has d 4,
        // e 3, c 5 and s 6, so h = 6*2*3*1 = 36, and the area is 6.
        double h = s * (s - d) * (s - e) * (s - c);
        if (h >= HERON_EPSILON)
            area += turnSign(p0, previous, p) * std::sqrt(h);
        d = c;
        previous = p;
    }
    // After the loop, d is the distance from the last vertex back to p0, which is the closing
    // edge.
    perimeter += d;
    // The sign depends only on the vertex order, so the absolute value makes the area independent
    // of orientation.
    if (area < 0)
        area = -area;
    return {area, perimeter};
}
