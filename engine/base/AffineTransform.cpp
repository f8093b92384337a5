/*
 * Builds the elementary transforms, and derives bounding boxes and inverses from the six
 * coefficients.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{

AffineTransform AffineTransform::translation(float x, float y)
{
    return {1.0f, 0.0f, 0.0f, 1.0f, x, y};
}

AffineTransform AffineTransform::scaling(float sx, float sy)
{
    return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
}

AffineTransform AffineTransform::rotationClockwise(float degrees)
{
    const float radians = -degrees * std::numbers::pi_v<float> / 180.0f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // For 90 degrees the cosine is about 0 and the sine -1, so (1, 0) maps to (0, -1): clockwise
    // with y pointing up.
    return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
}

Rect AffineTransform::apply(const Rect& r) const
{
    // Under rotation or a negative scale a different corner can become the extreme one, so all
    // four are compared.
    const Vec2 corners[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                             apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const
{
    const float determinant = a * d - b * c;
    // Only an exact zero, an infinity or NaN is turned away; a tiny determinant is still inverted.
    if (determinant == 0.0f || !std::isfinite(determinant))
    {
        return identity();
    }
    const float k = 1.0f / determinant;
    // The offset is undone after the scale: scaling by 2 with tx 10 inverts to 0.5 with tx -5.
    return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
}

} // namespace engine
