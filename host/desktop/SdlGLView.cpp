#include "host/desktop/SdlGLView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/GLDriver.h"
#include "engine/render/Renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#define ROVASTEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVASTEL_LEAK_CHECKED 1
#endif
#endif
#ifdef ROVASTEL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace host
{

SdlGLView* SdlGLView::create(const std::string& title, const Settings& settings, std::string& error)
{
    auto* view = new SdlGLView();
    if (!view->init(title, settings, error))
    {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool SdlGLView::init(const std::string& title, const Settings& settings, std::string& error)
{
    const engine::GLContextAttrs attrs = getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen)
    {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (settings.headless)
    {
        flags |= SDL_WINDOW_HIDDEN;
    }
    {
#ifdef ROVASTEL_LEAK_CHECKED
        // Making the first GL window loads and starts the GL driver, which keeps one small block
        // from its one-time set-up for the life of the process; once SDL_Quit unloads the driver,
        // nothing points at it and the leak checker reports it. It is the driver's, made once, and
        // its stack has no frame pointers (a suppression would need the slow unwinder on every
        // allocation), so leak checking pauses for this one call only; everything of ours made
        // before and after it is still checked.
        __lsan::ScopedDisabler driverSetUp;
#endif
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                    settings.height, flags);
    }
    if (m_window == nullptr)
    {
        error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr)
    {
        error = std::string("no OpenGL ES 2.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    m_headless = settings.headless;
    // Wait for the display between frames when there is one; the host paces itself otherwise.
    if (!settings.headless)
    {
        SDL_GL_SetSwapInterval(1);
    }
    setViewName(title);
    updateFrameSize();
    return true;
}

SdlGLView::~SdlGLView()
{
    end();
}

void SdlGLView::swapBuffers()
{
    if (m_window == nullptr)
    {
        return;
    }
    if (m_captureRequested)
    {
        m_captureRequested = false;
        m_capture = engine::Director::getInstance()->getRenderer()->readPixels();
    }
    SDL_GL_SwapWindow(m_window);
    if (m_headless)
    {
        engine::GLDriver::finish();
    }
}

bool SdlGLView::isOpen() const
{
    return m_window != nullptr;
}

void SdlGLView::end()
{
    if (m_context != nullptr)
    {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void SdlGLView::captureNextSwap()
{
    m_captureRequested = true;
    m_capture = engine::Image();
}

engine::Image SdlGLView::takeCapture()
{
    m_captureRequested = false;
    return std::move(m_capture);
}

void SdlGLView::getSizes(int& drawableW, int& drawableH, int& windowW, int& windowH) const
{
    drawableW = drawableH = windowW = windowH = 0;
    if (m_window != nullptr)
    {
        SDL_GL_GetDrawableSize(m_window, &drawableW, &drawableH);
        SDL_GetWindowSize(m_window, &windowW, &windowH);
    }
}

void SdlGLView::updateFrameSize()
{
    int drawableW = 0;
    int drawableH = 0;
    int windowW = 0;
    int windowH = 0;
    getSizes(drawableW, drawableH, windowW, windowH);
    const engine::Size frame(static_cast<float>(drawableW), static_cast<float>(drawableH));
    if (drawableW > 0 && drawableH > 0 && !(frame == getFrameSize()))
    {
        setFrameSize(frame);
    }
}

engine::Vec2 SdlGLView::convertToDesign(float pixelX, float pixelY) const
{
    return convertFramePointToDesign(engine::Vec2(pixelX, pixelY));
}

SDL_Window* SdlGLView::getWindow() const
{
    return m_window;
}

} // namespace host
