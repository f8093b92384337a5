#pragma once

#include "engine/base/Color.h"

#include <GLES2/gl2.h>

namespace engine
{

// One vertex of a batched quad: position in points of the design space (already through the
// node's world transform), texture coordinate, and colour (tint × opacity). 20 bytes, the layout
// the renderer hands to the "position + texture coordinate + colour" program as it is.
struct QuadVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color4B color;
};

// A textured rectangle as four vertices: top-left, bottom-left, top-right, bottom-right (two
// triangles tl-bl-tr and tr-bl-br).
struct Quad
{
    QuadVertex tl;
    QuadVertex bl;
    QuadVertex tr;
    QuadVertex br;
};

// A GL blend function pair. Pictures and labels use straight (not premultiplied) alpha.
struct BlendFunc
{
    GLenum src = GL_SRC_ALPHA;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    static constexpr BlendFunc alphaNonPremultiplied()
    {
        return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    static constexpr BlendFunc additive()
    {
        return {GL_SRC_ALPHA, GL_ONE};
    }
    constexpr bool operator==(const BlendFunc&) const = default;
};

} // namespace engine
