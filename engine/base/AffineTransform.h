#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine
{

// A 2D affine transform, applied to a column vector (x, y, 1):
//   x' = a·x + c·y + tx
//   y' = b·x + d·y + ty
// Node transforms are built from position, anchor, rotation (degrees, clockwise on screen) and
// scale; `concat` composes them from child to parent.
struct AffineTransform
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity()
    {
        return {};
    }
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    // Clockwise on screen for positive degrees, as node rotations are.
    static AffineTransform rotationClockwise(float degrees);

    // Defined here: every drawn quad and every node of a frame goes through these two.
    constexpr Vec2 apply(Vec2 p) const
    {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The axis-aligned bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // First this transform, then `parent`: parent.apply(this.apply(p)).
    constexpr AffineTransform concat(const AffineTransform& parent) const
    {
        const AffineTransform& p = parent;
        return {p.a * a + p.c * b,          p.b * a + p.d * b,          p.a * c + p.c * d,
                p.b * c + p.d * d,          p.a * tx + p.c * ty + p.tx, p.b * tx + p.d * ty + p.ty};
    }
    // The inverse; the identity when this transform is singular (a zero scale).
    AffineTransform inverse() const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace engine
