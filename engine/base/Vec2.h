#pragma once

#include <cmath>

namespace engine
{

// A point or a displacement in points of the design space (or in metres, where the caller
// says so). Plain value type.
struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue)
    {
    }

    constexpr Vec2 operator+(Vec2 o) const
    {
        return {x + o.x, y + o.y};
    }
    constexpr Vec2 operator-(Vec2 o) const
    {
        return {x - o.x, y - o.y};
    }
    constexpr Vec2 operator-() const
    {
        return {-x, -y};
    }
    constexpr Vec2 operator*(float s) const
    {
        return {x * s, y * s};
    }
    constexpr Vec2 operator/(float s) const
    {
        return {x / s, y / s};
    }
    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const
    {
        return std::hypot(x, y);
    }
    float distance(Vec2 o) const
    {
        return (*this - o).length();
    }
};

} // namespace engine
