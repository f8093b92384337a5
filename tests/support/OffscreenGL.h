#pragma once

#include <SDL.h>

#include <string>

// The GLES 2.0 context the test and benchmark programs draw with: one hidden SDL window on the
// offscreen video driver (Mesa's EGL, no display needed), made on first use and kept current for
// the rest of the program. It is never destroyed, since the engine's process-wide caches hold GL
// objects of this one context until exit. Free of any test framework, so the benchmarks share it;
// the render tests wrap it in GLTestContext, which turns each failure into a failed test.
class OffscreenGL
{
public:
    // The context, current; nullptr when none can be had (error() says why). A failed attempt is
    // not repeated: every later call answers nullptr as well.
    static OffscreenGL* get();
    // Why the context or the last resize could not be had, as SDL reported it.
    static const std::string& error();

    // Gives the drawable area (the framebuffer the renderer clears and reads back) a new size;
    // false, with error() set and the old window kept, when SDL refuses.
    bool resize(int width, int height);
    int width() const;
    int height() const;

    SDL_Window* window() const;
    SDL_GLContext context() const;

private:
    OffscreenGL() = default;

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};
