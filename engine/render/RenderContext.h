#pragma once

#include "engine/render/FrameStats.h"

#include <GLES2/gl2.h>

namespace engine
{

// What a custom command draws through: its draw calls are counted in the frame's figures. The
// renderer hands one to each custom callback it runs; it is valid for that call only. Main
// thread only.
class RenderContext
{
public:
    explicit RenderContext(FrameStats& stats);

    void drawArrays(GLenum mode, GLint first, GLsizei count);

private:
    FrameStats& m_stats;
};

} // namespace engine
