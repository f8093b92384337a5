/*
 * Checks AffineTransform and Rect on small figures that can be worked out by hand. Transformed
 * coordinates are floating point and are compared within 1e-4, while the union of whole-number
 * rectangles and the fallback of a failed inverse are compared exactly.
 */
#include "engine/base/AffineTransform.h"
#include "engine/base/Rect.h"

#include <gtest/gtest.h>

namespace
{

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

void expectNear(Vec2 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(AffineTransform, RotationIsClockwiseOnScreen)
{
    // y grows upwards, so a clockwise quarter turn takes the x axis to -y.
    expectNear(AffineTransform::rotationClockwise(90).apply({1, 0}), {0, -1});
    expectNear(AffineTransform::rotationClockwise(-90).apply({1, 0}), {0, 1});
}

TEST(AffineTransform, ConcatAppliesChildThenParentAndInverseUndoes)
{
    const AffineTransform child = AffineTransform::scaling(2, 3).concat(AffineTransform::translation(10, 0));
    const AffineTransform parent = AffineTransform::rotationClockwise(90);
    // The child takes (1, 1) to (2, 3) and then to (12, 3); the quarter turn maps (x, y) to (y,
    // -x), which gives (3, -12).
    const AffineTransform world = child.concat(parent);
    const Vec2 p(1, 1);
    expectNear(world.apply(p), parent.apply(child.apply(p)));
    expectNear(world.inverse().apply(world.apply(p)), p);
    // A zero scale flattens the x axis and cannot be undone, so inverse() falls back to identity.
    EXPECT_EQ(AffineTransform::scaling(0, 1).inverse(), AffineTransform::identity());
}

TEST(Rect, ContainsEdgesAndBoundsRotatedRectangles)
{
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({110, 70}));
    EXPECT_FALSE(r.containsPoint({110.5f, 70}));
    const Rect box = AffineTransform::rotationClockwise(90).apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.size.width, 2, 1e-4f);
    EXPECT_NEAR(box.size.height, 4, 1e-4f);
    EXPECT_EQ(Rect(0, 0, 1, 1).unionWith(Rect(2, -1, 1, 1)), Rect(0, -1, 3, 2));
}

} // namespace
