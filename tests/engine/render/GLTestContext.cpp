#include "GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

GLTestContext* GLTestContext::get()
{
    static GLTestContext* context = []() -> GLTestContext*
    {
        if (!std::getenv("SDL_VIDEODRIVER"))
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            ADD_FAILURE() << "SDL video: " << SDL_GetError();
            return nullptr;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        // Never destroyed: the engine's caches hold GL objects of this context until exit.
        auto* made = new GLTestContext();
        made->m_window = SDL_CreateWindow("render tests", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!made->m_window)
        {
            ADD_FAILURE() << "SDL window: " << SDL_GetError();
            return nullptr;
        }
        made->m_context = SDL_GL_CreateContext(made->m_window);
        if (!made->m_context)
        {
            ADD_FAILURE() << "GLES 2 context: " << SDL_GetError();
            return nullptr;
        }
        SDL_GL_MakeCurrent(made->m_window, made->m_context);
        SDL_GL_GetDrawableSize(made->m_window, &made->m_width, &made->m_height);
        return made;
    }();
    if (!context)
    {
        ADD_FAILURE() << "no GLES 2 context";
    }
    return context;
}

void GLTestContext::resize(int width, int height)
{
    if (width == m_width && height == m_height)
    {
        return;
    }
    // The offscreen driver keeps a window's EGL surface at its first size, so a new size is a
    // new window; the one context moves over to it (same configuration).
    SDL_Window* window = SDL_CreateWindow("render tests", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window || SDL_GL_MakeCurrent(window, m_context) != 0)
    {
        ADD_FAILURE() << "cannot resize the test window: " << SDL_GetError();
        if (window)
        {
            SDL_DestroyWindow(window);
        }
        return;
    }
    SDL_DestroyWindow(m_window);
    m_window = window;
    SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
}

int GLTestContext::width() const
{
    return m_width;
}

int GLTestContext::height() const
{
    return m_height;
}

bool nearColour(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
        {
            return false;
        }
    }
    return true;
}

std::string colourText(uint32_t rgba)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", rgba);
    return text;
}

TempFolder::TempFolder()
{
    std::random_device seed;
    m_path = (std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(seed()))).string() + "/";
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

const std::string& TempFolder::path() const
{
    return m_path;
}

void writeSolidPng(const std::string& path, int width, int height, uint32_t rgba)
{
    engine::Image image(width, height);
    for (size_t i = 0; i < image.data().size(); i += 4)
    {
        image.data()[i] = static_cast<uint8_t>(rgba >> 24);
        image.data()[i + 1] = static_cast<uint8_t>(rgba >> 16);
        image.data()[i + 2] = static_cast<uint8_t>(rgba >> 8);
        image.data()[i + 3] = static_cast<uint8_t>(rgba);
    }
    ASSERT_TRUE(image.saveToFile(path, engine::Image::Format::Png)) << path;
}
