/*
 * Builds the picture's rectangle around its own origin, then rotates it and moves it to the
 * centre.
 */
#include "engine/physics/RubeImage.h"

namespace engine
{

std::array<b2Vec2, 4> RubeImage::quadForPicture(float pixelWidth, float pixelHeight) const
{
    const float aspect = pixelHeight > 0.0f ? pixelWidth / pixelHeight : 1.0f;
    const float halfHeight = 0.5f * scale;
    // A 200 by 100 picture with scale 2 and aspectScale 1 has half sizes 2 and 1, so the quad is 4
    // by 2 metres.
    const float halfWidth = halfHeight * aspect * aspectScale;
    const b2Rot rotation(angle);
    const std::array<b2Vec2, 4> local = {
        b2Vec2(-halfWidth, -halfHeight),
        b2Vec2(halfWidth, -halfHeight),
        b2Vec2(halfWidth, halfHeight),
        b2Vec2(-halfWidth, halfHeight),
    };
    std::array<b2Vec2, 4> quad;
    for (size_t i = 0; i < local.size(); ++i)
    {
        quad[i] = center + b2Mul(rotation, local[i]);
    }
    return quad;
}

} // namespace engine
