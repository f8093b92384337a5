/*
 * Clips the triangle by the rectangle's four edges in turn, then measures the remaining polygon
 * from the cross products of its neighbouring corners. The passes write alternately to two
 * buffers, so after the fourth the result is back in the first.
 */
#include "engine/render/CoveredArea.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace engine
{

namespace
{

struct Point
{
    double x;
    double y;
};

// At most 3 + 4 corners once a triangle is clipped by a rectangle's four edges.
using Polygon = std::array<Point, 8>;

// Keeps the part of `in` (n corners) where `inside` holds, the edge `cross` cuts it at.
template <typename Inside, typename Cross>
size_t clipEdge(const Polygon& in, size_t n, Polygon& out, Inside inside, Cross cross)
{
    size_t m = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Point& p = in[i];
        const Point& q = in[(i + 1) % n];
        const bool pIn = inside(p);
        const bool qIn = inside(q);
        if (pIn && m < out.size())
        {
            out[m++] = p;
        }
        if (pIn != qIn && m < out.size())
        {
            // Reached only when the edge has one end on each side, so the two coordinates differ
            // and the division in cross is never by zero.
            out[m++] = cross(p, q);
        }
    }
    return m;
}

} // namespace

double coveredArea(float x0, float y0, float x1, float y1, float x2, float y2, float width, float height)
{
    for (const float v : {x0, y0, x1, y1, x2, y2})
    {
        if (!std::isfinite(v))
        {
            return 0.0;
        }
    }
    Polygon a{};
    Polygon b{};
    a[0] = {x0, y0};
    a[1] = {x1, y1};
    a[2] = {x2, y2};
    size_t n = 3;
    const double w = width;
    const double h = height;
    const auto atX = [](double x)
    {
        return [x](const Point& p, const Point& q) { return Point{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    };
    const auto atY = [](double y)
    {
        return [y](const Point& p, const Point& q) { return Point{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    };
    // For (0, 0), (4, 0), (0, 4) in a 2 × 2 target, the cut at x = 2 leaves (0, 0), (2, 0), (2,
    // 2), (0, 4), and the cut at y = 2 leaves the full square. The sum is then 8 and the area 4.
    n = clipEdge(a, n, b, [](const Point& p) { return p.x >= 0.0; }, atX(0.0));
    n = clipEdge(b, n, a, [w](const Point& p) { return p.x <= w; }, atX(w));
    n = clipEdge(a, n, b, [](const Point& p) { return p.y >= 0.0; }, atY(0.0));
    n = clipEdge(b, n, a, [h](const Point& p) { return p.y <= h; }, atY(h));
    double twice = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const Point& p = a[i];
        const Point& q = a[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    // The sum's sign depends on the winding of the corners, so it is dropped.
    return std::fabs(twice) / 2.0;
}

} // namespace engine
