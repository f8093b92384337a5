#include "engine/render/RenderContext.h"

#include <algorithm>

namespace engine
{

RenderContext::RenderContext(FrameStats& stats, GLuint& boundTexture) : m_stats(stats), m_boundTexture(boundTexture)
{
}

void RenderContext::bindTexture(GLuint texture)
{
    if (m_boundTexture == texture)
    {
        return;
    }
    ++m_stats.textureBinds;
    m_boundTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void RenderContext::drawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++m_stats.drawCalls;
    m_stats.vertices += static_cast<unsigned>(std::max(count, 0));
    glDrawArrays(mode, first, count);
}

} // namespace engine
