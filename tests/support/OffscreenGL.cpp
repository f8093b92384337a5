#include "OffscreenGL.h"

#include <cstdlib>

namespace
{

constexpr int kFirstWidth = 1280;
constexpr int kFirstHeight = 720;
constexpr const char* kTitle = "offscreen GL";

std::string& lastError()
{
    static std::string text;
    return text;
}

// Keeps SDL's reason for the failure of `what`; answers nullptr for the caller to return.
std::nullptr_t failed(const char* what)
{
    lastError() = std::string(what) + ": " + SDL_GetError();
    return nullptr;
}

} // namespace

OffscreenGL* OffscreenGL::get()
{
    static OffscreenGL* made = []() -> OffscreenGL*
    {
        // A driver chosen by whoever runs the program wins; otherwise no display is needed.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return failed("SDL video");
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_Window* window =
            SDL_CreateWindow(kTitle, 0, 0, kFirstWidth, kFirstHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr)
        {
            return failed("SDL window");
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr)
        {
            failed("GLES 2 context");
            SDL_DestroyWindow(window);
            return nullptr;
        }
        if (SDL_GL_MakeCurrent(window, context) != 0)
        {
            failed("making the GLES 2 context current");
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            return nullptr;
        }
        auto* gl = new OffscreenGL();
        gl->m_window = window;
        gl->m_context = context;
        SDL_GL_GetDrawableSize(window, &gl->m_width, &gl->m_height);
        return gl;
    }();
    return made;
}

const std::string& OffscreenGL::error()
{
    return lastError();
}

bool OffscreenGL::resize(int width, int height)
{
    if (width == m_width && height == m_height)
    {
        return true;
    }
    // The offscreen driver keeps a window's EGL surface at its first size, so a new size is a
    // new window; the one context moves over to it (same configuration).
    SDL_Window* window = SDL_CreateWindow(kTitle, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
    {
        failed("resizing the offscreen window");
        return false;
    }
    if (SDL_GL_MakeCurrent(window, m_context) != 0)
    {
        failed("resizing the offscreen window");
        SDL_DestroyWindow(window);
        // Back on the old window, so a failed resize leaves the context where it was.
        SDL_GL_MakeCurrent(m_window, m_context);
        return false;
    }
    SDL_DestroyWindow(m_window);
    m_window = window;
    SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
    return true;
}

int OffscreenGL::width() const
{
    return m_width;
}

int OffscreenGL::height() const
{
    return m_height;
}

SDL_Window* OffscreenGL::window() const
{
    return m_window;
}

SDL_GLContext OffscreenGL::context() const
{
    return m_context;
}
