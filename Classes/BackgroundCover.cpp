/*
 * Turns the vertex columns of opaque bands into intervals of y that are certain to be painted,
 * then uses them to shorten upright quads. Bands go in through `addBand`, which reduces each
 * column to the y range it covers across its full width and stores all columns in one flat array,
 * with `m_bandStart` marking where each band begins. `trim` asks `covered` for each band in turn
 * and cuts with `uprightPart`. `clear` has to come before a new set of bands, since `addBand` only
 * appends.
 */
#include "Classes/BackgroundCover.h"

#include <algorithm>
#include <cmath>

namespace
{

// Kept clear of every edge a band has, in points.
constexpr float kMargin = 1.0f;

} // namespace

bool BackgroundCover::Span::empty() const
{
    // Negated so that a NaN bound also reads as empty. The default span, low 1 and high 0, is
    // empty too.
    return !(low <= high);
}

void BackgroundCover::clear()
{
    m_columns.clear();
    // The leading 0 must stay: `bandCount` subtracts one from the size, which would wrap round on
    // an empty vector.
    m_bandStart.assign(1, 0);
}

void BackgroundCover::addBand(const engine::Vec2* vertices, size_t count, engine::Vec2 offset, float left, float right)
{
    const size_t first = m_columns.size();
    bool usable = true;
    for (size_t c = 0; c + 4 <= count && usable; c += 4)
    {
        const engine::Vec2 a = vertices[c] + offset;
        const engine::Vec2 b = vertices[c + 1] + offset;
        const engine::Vec2 farA = vertices[c + 2] + offset;
        const engine::Vec2 farB = vertices[c + 3] + offset;
        // Written so that a NaN anywhere refuses the band.
        if (!(a.x < b.x) || !(farA.x == a.x) || !(farB.x == b.x) || !std::isfinite(a.y + b.y + farA.y + farB.y))
        {
            usable = false;
            break;
        }
        // A column that only touches an end of the range is kept, so coverage can still be
        // followed right up to it.
        if (b.x < left || a.x > right)
        {
            continue;
        }
        if (m_columns.size() > first && a.x < m_columns.back().x1)
        {
            usable = false; // runs back over itself
            break;
        }
        // At each x the column paints from the lower to the upper of its two edges; both edges
        // are straight, so what it paints at both ends it paints all the way across.
        Column column;
        column.x0 = a.x;
        column.x1 = b.x;
        // The worst of both ends is taken. With a far edge at 0 and a line rising from 100 to 120,
        // low is 0 and high is 100; the sloping part above 100 is not counted.
        column.low = std::max(std::min(a.y, farA.y), std::min(b.y, farB.y));
        column.high = std::min(std::max(a.y, farA.y), std::max(b.y, farB.y));
        m_columns.push_back(column);
    }
    if (!usable)
    {
        // Columns already stored for this band are dropped, but its start is still pushed below,
        // so a refused band keeps its index and covers nothing.
        m_columns.resize(first);
    }
    m_bandStart.push_back(m_columns.size());
}

size_t BackgroundCover::bandCount() const
{
    return m_bandStart.size() - 1;
}

BackgroundCover::Span BackgroundCover::covered(size_t band, float x0, float x1) const
{
    Span span;
    if (band >= bandCount() || !(x0 <= x1))
    {
        return span;
    }
    const auto begin = m_columns.begin() + static_cast<std::ptrdiff_t>(m_bandStart[band]);
    const auto end = m_columns.begin() + static_cast<std::ptrdiff_t>(m_bandStart[band + 1]);
    // The first column that reaches past x0; the columns run left to right without overlapping.
    auto column = std::lower_bound(begin, end, x0, [](const Column& c, float x) { return c.x1 <= x; });
    if (column == end || column->x0 > x0)
    {
        return span;
    }
    span.low = column->low;
    span.high = column->high;
    float reached = column->x1;
    for (++column; reached < x1; ++column)
    {
        if (column == end || column->x0 > reached)
        {
            return Span{}; // a gap, or the band ends inside the range
        }
        // Each further column can only narrow the span: 0 to 100 followed by 10 to 90 gives 10 to
        // 90.
        span.low = std::max(span.low, column->low);
        span.high = std::min(span.high, column->high);
        reached = column->x1;
    }
    return span;
}

bool BackgroundCover::trim(engine::Quad& quad) const
{
    if (!isUpright(quad))
    {
        return true;
    }
    for (size_t band = 0; band < bandCount(); ++band)
    {
        // Read again for each band, because an earlier band may already have moved an edge.
        const float bottom = quad.bl.y;
        const float top = quad.tl.y;
        const Span span = covered(band, quad.bl.x - kMargin, quad.br.x + kMargin);
        const float low = span.low + kMargin;
        const float high = span.high - kMargin;
        if (span.empty() || !(low < high))
        {
            continue;
        }
        if (low <= bottom && high >= top)
        {
            return false;
        }
        if (low <= bottom && high > bottom)
        {
            // Rounding goes towards the band, so a little too much is kept rather than too little.
            // A span up to 100.5 gives high 99.5, and the new bottom is 99.
            quad = uprightPart(quad, quad.bl.x, quad.br.x, std::floor(high), top);
        }
        else if (high >= top && low < top)
        {
            quad = uprightPart(quad, quad.bl.x, quad.br.x, bottom, std::ceil(low));
        }
    }
    return true;
}

bool BackgroundCover::isUpright(const engine::Quad& quad)
{
    return quad.tl.x == quad.bl.x && quad.tr.x == quad.br.x && quad.tl.y == quad.tr.y && quad.bl.y == quad.br.y &&
           quad.tl.u == quad.bl.u && quad.tr.u == quad.br.u && quad.tl.v == quad.tr.v && quad.bl.v == quad.br.v &&
           quad.bl.x < quad.br.x && quad.bl.y < quad.tl.y;
}

engine::Quad BackgroundCover::uprightPart(const engine::Quad& quad, float left, float right, float bottom, float top)
{
    const float x0 = quad.bl.x;
    const float x1 = quad.br.x;
    const float y0 = quad.bl.y;
    const float y1 = quad.tl.y;
    // Linear interpolation; the divisors are not zero for a quad that passes `isUpright`. With v
    // running from 1 at y 0 to 0 at y 100, a bottom moved to 25 gets v 0.75.
    const auto u = [&](float x) { return quad.bl.u + (quad.br.u - quad.bl.u) * (x - x0) / (x1 - x0); };
    const auto v = [&](float y) { return quad.bl.v + (quad.tl.v - quad.bl.v) * (y - y0) / (y1 - y0); };
    engine::Quad part = quad;
    part.tl.x = part.bl.x = left;
    part.tr.x = part.br.x = right;
    part.bl.y = part.br.y = bottom;
    part.tl.y = part.tr.y = top;
    part.tl.u = part.bl.u = left == x0 ? quad.bl.u : u(left);
    part.tr.u = part.br.u = right == x1 ? quad.br.u : u(right);
    part.bl.v = part.br.v = bottom == y0 ? quad.bl.v : v(bottom);
    part.tl.v = part.tr.v = top == y1 ? quad.tl.v : v(top);
    return part;
}
