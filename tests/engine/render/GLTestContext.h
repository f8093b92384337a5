#pragma once

#include "engine/render/Image.h"

#include <SDL.h>

#include <cstdint>
#include <string>

// A real GLES 2.0 context for the rendering tests: one hidden SDL window on the offscreen video
// driver (Mesa's EGL, no display needed), made once for the test program and kept current for its
// whole life, since the engine's process-wide caches hold GL objects of that one context.
class GLTestContext
{
public:
    // The context, made current; fails the calling test (and answers nullptr) when none can be had.
    static GLTestContext* get();

    // Resizes the window's drawable area (the framebuffer the renderer clears and reads back).
    void resize(int width, int height);
    int width() const;
    int height() const;

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Colour helpers for read-back checks: RGBA packed as 0xRRGGBBAA, compared channel by channel.
bool nearColour(uint32_t actual, uint32_t expected, int tolerance = 8);
std::string colourText(uint32_t rgba);

// A unique empty folder under the system's temporary folder, removed with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const;

private:
    std::string m_path;
};

// A solid picture written as a PNG file at `path`.
void writeSolidPng(const std::string& path, int width, int height, uint32_t rgba);
