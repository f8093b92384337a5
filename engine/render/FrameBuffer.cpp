/*
 * Makes a framebuffer object on the first attach, reuses it for later textures, and reads pixels
 * back from any framebuffer. Attaching and reading both save the current binding and put it back,
 * so the caller's drawing target does not change.
 */
#include "engine/render/FrameBuffer.h"

#include <SDL.h>

namespace engine
{

FrameBuffer::~FrameBuffer()
{
    if (m_name != 0 && SDL_GL_GetCurrentContext())
    {
        glDeleteFramebuffers(1, &m_name);
    }
}

bool FrameBuffer::attach(GLuint texture, GLenum& status)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (m_name == 0)
    {
        glGenFramebuffers(1, &m_name);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return status == GL_FRAMEBUFFER_COMPLETE;
}

GLuint FrameBuffer::name() const
{
    return m_name;
}

Image FrameBuffer::read(GLuint framebuffer, int width, int height)
{
    if (!SDL_GL_GetCurrentContext() || width <= 0 || height <= 0)
    {
        return Image();
    }
    Image image(width, height);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows are packed without padding, as the image's buffer is filled in one go.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data().data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL delivers the bottom row first.
    image.flipVertically();
    return image;
}

} // namespace engine
