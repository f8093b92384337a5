/*
 * Adds a custom callback's draws to the frame's figures, then passes them to GL; negative counts
 * add no vertices.
 */
#include "engine/render/RenderContext.h"

#include <algorithm>

namespace engine
{

RenderContext::RenderContext(FrameStats& stats) : m_stats(stats)
{
}

void RenderContext::drawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++m_stats.drawCalls;
    m_stats.vertices += static_cast<unsigned>(std::max(count, 0));
    glDrawArrays(mode, first, count);
}

} // namespace engine
