#pragma once

#include "engine/base/Vec2.h"
#include "engine/render/Quad.h"

#include <cstddef>
#include <vector>

// What the terrain's opaque bands are sure to paint over in one frame, so the background can
// leave those pixels out: the ground band covers the bottom of the screen and the roof band its
// top, and whatever of the rows lies wholly inside them is never seen.
//
// A band is given as the terrain lays it out: columns of four vertices, two on the line and the
// two at the band's far edge straight below (or above) them, in drawing space. Of each column only
// what it covers at both its ends is counted, so a slanted column counts for less than it paints;
// a range of x counts as covered only where columns follow one another without a gap (the band
// leaves a gap where two points of its line are too close for a column). Every answer keeps a
// margin of a point, so a pixel on an edge, or a vertex the rasterizer snaps, never decides it:
// what is left out is always painted over. Built by the background each frame it draws; the
// storage is kept, so a steady frame allocates nothing. Main thread only.
class BackgroundCover
{
public:
    // The pixels of a band over a range of x, as an interval of y: every pixel centre over the
    // range with `low` <= y <= `high` is painted by the band. Empty when part of the range is not
    // under the band.
    struct Span
    {
        float low = 1.0f;
        float high = 0.0f;
        bool empty() const;
    };

    void clear();
    // Adds a band of `count` vertices (columns of four; a rest past the last whole column is
    // ignored), moved by `offset` into drawing space. Only the columns over [left, right] are kept.
    // A band whose columns do not run left to right, or whose far edge does not stand straight
    // across from its line, counts as covering nothing.
    void addBand(const engine::Vec2* vertices, size_t count, engine::Vec2 offset, float left, float right);
    size_t bandCount() const;
    // What band `band` covers over x in [x0, x1] (x0 <= x1).
    Span covered(size_t band, float x0, float x1) const;

    // Cuts an upright quad (sides parallel to the axes, texture coordinates running straight
    // across it) down to what no band covers: false when it is wholly covered, otherwise its
    // bottom or top moved in to a whole point where a band covers that end. Another quad is left
    // as it is.
    bool trim(engine::Quad& quad) const;

    // True for a quad whose sides are parallel to the axes, with left < right and bottom < top,
    // and whose texture coordinates run straight across it.
    static bool isUpright(const engine::Quad& quad);
    // The part [left, right] x [bottom, top] of an upright quad, its texture coordinates taken
    // from where the part lies (exactly the quad's own at an edge the part shares with it).
    static engine::Quad uprightPart(const engine::Quad& quad, float left, float right, float bottom, float top);

private:
    struct Column
    {
        float x0 = 0.0f;
        float x1 = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
    };

    // Band b's columns are m_columns[m_bandStart[b], m_bandStart[b + 1]).
    std::vector<Column> m_columns;
    std::vector<size_t> m_bandStart{0};
};
