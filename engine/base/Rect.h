#pragma once

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine
{

// An axis-aligned rectangle: origin at its lower-left corner (y grows upwards, as on screen in
// the design space), size never negative for rectangles the engine makes.
struct Rect
{
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height)
    {
    }
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s)
    {
    }
    constexpr bool operator==(const Rect&) const = default;

    constexpr float minX() const
    {
        return origin.x;
    }
    constexpr float maxX() const
    {
        return origin.x + size.width;
    }
    constexpr float midX() const
    {
        return origin.x + size.width * 0.5f;
    }
    constexpr float minY() const
    {
        return origin.y;
    }
    constexpr float maxY() const
    {
        return origin.y + size.height;
    }
    constexpr float midY() const
    {
        return origin.y + size.height * 0.5f;
    }
    // Edges count as inside, so a touch on the border of a button hits it.
    constexpr bool containsPoint(Vec2 p) const
    {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // The smallest rectangle holding both.
    Rect unionWith(const Rect& o) const;
};

} // namespace engine
