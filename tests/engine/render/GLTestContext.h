#pragma once

#include "engine/base/Vec2.h"
#include "engine/render/Image.h"
#include "tests/support/OffscreenGL.h"

#include <cstdint>
#include <string>
#include <vector>

// The program's offscreen GLES 2.0 context (tests/support/OffscreenGL) as the rendering tests use
// it: each way of not getting it, or of not resizing it, fails the calling test with SDL's reason.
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
    explicit GLTestContext(OffscreenGL& gl);

    OffscreenGL& m_gl;
};

// Colour helpers for read-back checks: RGBA packed as 0xRRGGBBAA, compared channel by channel.
bool nearColour(uint32_t actual, uint32_t expected, int tolerance = 8);
std::string colourText(uint32_t rgba);
// How many pixels of the `width` × `height` cell with its lower left corner at `corner` (whole
// pixels, y up as the design area has it) differ from the same pixel of the cell just right of
// it: the label pixel checks draw each text twice side by side and compare the two.
int pixelsUnlikeTheNextCell(const engine::Image& image, engine::Vec2 corner, int width, int height);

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

// Texts for the label pixel checks: each of `characters` alone and followed by each (so every
// pair's kerning shows), then `randomCount` strings of 3 to `longest` of them drawn from a
// generator seeded with `seed` (the same strings on every run).
std::vector<std::string> labelTexts(const std::string& characters, unsigned seed, int randomCount, int longest);
