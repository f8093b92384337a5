#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

namespace engine
{

// A strip of textured quads, the way the terrain bands are drawn: four vertices a quad, in the
// order top-left, top-right, bottom-left, bottom-right (two along one edge, then the two across
// from them in the same order). The renderer draws each quad as the two triangles v0 v1 v2 and
// v2 v1 v3 (the index order of its sprite quads), so every pixel of the strip is shaded once,
// where a triangle strip through the same vertices would cover each quad twice.
struct StripVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// Draws `quads` quads of `vertices` with the program already in use: uploads them into
// `vertexBuffer` and draws through `indexBuffer` (six indices a quad, as the renderer builds it).
// Leaves both buffers bound and the position and texture-coordinate attributes enabled.
void drawTexturedStrip(GLuint vertexBuffer, GLuint indexBuffer, const StripVertex* vertices, size_t quads);

} // namespace engine
