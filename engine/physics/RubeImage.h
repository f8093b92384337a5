#pragma once

#include "engine/base/Color.h"
#include "engine/physics/RubeCustomProperties.h"

#include <box2d/b2_math.h>

#include <array>
#include <string>
#include <vector>

class b2Body;

namespace engine
{

// One picture of a scene file, as the editor placed it: which file, on which body (or none), and
// every attribute the editor stores. Lengths are in metres, angles in radians (not normalised).
// With a body, `center` and `corners` are in that body's coordinates; without one they are world
// coordinates. The loader only reports these values; drawing them is the caller's business.
struct RubeImage
{
    enum class Filter
    {
        Nearest = 0,
        Linear = 1,
    };

    std::string name;
    // Path as written in the file, relative to the scene file; not resolved or checked here.
    std::string file;
    // Null when the image is attached to no body. Valid while that body exists.
    b2Body* body = nullptr;
    b2Vec2 center = b2Vec2(0.0f, 0.0f);
    float angle = 0.0f;
    // Height of the picture in metres; its width is scale × (pixel width / pixel height) × aspectScale.
    float scale = 0.0f;
    float aspectScale = 1.0f;
    // Mirrored horizontally: the corners stay, the texture's u runs from 1 to 0.
    bool flip = false;
    float opacity = 0.0f;
    Filter filter = Filter::Linear;
    // Ascending draw order; may be negative and need not be whole.
    float renderOrder = 0.0f;
    Color4B colorTint;
    // Bottom-left, bottom-right, top-right, top-left in the picture's own frame; empty when the
    // file has none (quadForPicture gives them then).
    std::vector<b2Vec2> corners;
    // Flat x0, y0, x1, y1, ... in the frame of `corners`, and u0, v0, ... with v = 0 at the bottom
    // of the picture; both empty or of the same, even length.
    std::vector<float> glVertexPointer;
    std::vector<float> glTexCoordPointer;
    // Triangle indices into the points above, each checked to be in range.
    std::vector<int> glDrawElements;
    RubeCustomProperties properties;

    // The quad the editor would draw for a picture of the given pixel size, worked out from the
    // centre, angle, scale and aspect scale (same order and frame as `corners`). A zero height
    // gives a square of side `scale`.
    std::array<b2Vec2, 4> quadForPicture(float pixelWidth, float pixelHeight) const;
};

} // namespace engine
