/*
 * Asks SDL for a current context before each GL call, since GL must not be called without one.
 */
#include "engine/render/GLDriver.h"

#include <GLES2/gl2.h>
#include <SDL.h>

namespace engine
{

std::string GLDriver::rendererName()
{
    if (!SDL_GL_GetCurrentContext())
    {
        return {};
    }
    const GLubyte* name = glGetString(GL_RENDERER);
    // glGetString may return null, from which no string can be built.
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

void GLDriver::flush()
{
    if (SDL_GL_GetCurrentContext())
    {
        glFlush();
    }
}

void GLDriver::finish()
{
    if (SDL_GL_GetCurrentContext())
    {
        glFinish();
    }
}

} // namespace engine
