#pragma once

#include <SDL.h>

#include <string>

#include "engine/platform/GLView.h"
#include "engine/render/Image.h"

namespace host
{

// The desktop's GL view: an SDL window with an OpenGL ES 2.0 context, made with the surface
// attributes the application set (GLView::getGLContextAttrs). The window is resizable; the
// frame size is its drawable size in pixels, so the show-all viewport follows every resize.
// Headless, the same view lives on SDL's offscreen video driver: a real GLES 2 context through
// EGL, with no display.
//
// Created through the GLView factory the host installs, so the application makes its own view
// (with its own title) exactly as it would on a phone. The context is current from creation
// until `end`. Main thread only.
class SdlGLView : public engine::GLView
{
public:
    struct Settings
    {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool headless = false;
    };

    // nullptr, with `error` set, when SDL cannot make the window or the context. Autoreleased.
    static SdlGLView* create(const std::string& title, const Settings& settings, std::string& error);
    bool init(const std::string& title, const Settings& settings, std::string& error);
    ~SdlGLView() override;

    // Shows the frame. When a capture was asked for, the pixels drawn are read back first.
    // Headless, the offscreen surface's swap hands nothing to the driver, so the host waits here
    // for the frame to be drawn: otherwise every drawn frame stays queued (with the buffers it
    // uses) until something waits, and memory grows with each one. Waiting rather than only
    // flushing keeps one frame in flight, as a display's swap does: a software rasterizer that
    // may run behind keeps a binned scene (over a MiB each) for every frame queued.
    void swapBuffers() override;
    bool isOpen() const override;
    void end() override;

    // The next swap keeps a copy of what was drawn (the whole window, borders included); the
    // copy is handed over by `takeCapture`, empty when nothing was drawn since.
    void captureNextSwap();
    engine::Image takeCapture();

    // Sizes of the window: drawable pixels and window units (they differ on high-density screens).
    void getSizes(int& drawableW, int& drawableH, int& windowW, int& windowH) const;
    // Follows the window's current drawable size.
    void updateFrameSize();
    // Drawable pixel (top-left origin) to design point.
    engine::Vec2 convertToDesign(float pixelX, float pixelY) const;

    SDL_Window* getWindow() const;

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_headless = false;
    bool m_captureRequested = false;
    engine::Image m_capture;
};

} // namespace host
