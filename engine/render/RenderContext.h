#pragma once

#include "engine/render/FrameStats.h"

#include <GLES2/gl2.h>

namespace engine
{

// What a custom command draws through: its draw calls and texture binds are counted in the
// frame's figures, and a texture already bound is not bound again. The renderer hands one to
// each custom callback it runs; it is valid for that call only. Main thread only.
class RenderContext
{
public:
    RenderContext(FrameStats& stats, GLuint& boundTexture);

    void bindTexture(GLuint texture);
    void drawArrays(GLenum mode, GLint first, GLsizei count);

private:
    FrameStats& m_stats;
    GLuint& m_boundTexture;
};

} // namespace engine
