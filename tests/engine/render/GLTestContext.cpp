/*
 * Support code for the rendering tests: it hands out one shared GL context, reports setup trouble
 * as failures of the running test, and supplies pixel, file and text helpers. The context wrapper
 * holds only a reference, so size queries and resizing go straight to the offscreen window.
 * Colours travel through the helpers as one packed 32-bit value with red in the top byte.
 */
#include "GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

GLTestContext::GLTestContext(OffscreenGL& gl) : m_gl(gl) {}

GLTestContext* GLTestContext::get()
{
    // The lambda runs on the first call only, so a null result is kept too: later calls do not try
    // again, but each still records a failure below.
    static GLTestContext* context = []() -> GLTestContext*
    {
        OffscreenGL* gl = OffscreenGL::get();
        // Never destroyed, as the context it stands for.
        return gl != nullptr ? new GLTestContext(*gl) : nullptr;
    }();
    if (!context)
    {
        ADD_FAILURE() << "no GLES 2 context: " << OffscreenGL::error();
    }
    return context;
}

void GLTestContext::resize(int width, int height)
{
    if (!m_gl.resize(width, height))
    {
        ADD_FAILURE() << "cannot resize the test window: " << OffscreenGL::error();
    }
}

int GLTestContext::width() const
{
    return m_gl.width();
}

int GLTestContext::height() const
{
    return m_gl.height();
}

bool nearColour(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Signed ints let the difference go below zero before abs; with tolerance 8, channels 100
        // and 108 match while 100 and 109 do not.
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

int pixelsUnlikeTheNextCell(const engine::Image& image, engine::Vec2 corner, int width, int height)
{
    const int x = static_cast<int>(corner.x);
    const int y = static_cast<int>(corner.y);
    int different = 0;
    for (int row = y; row < y + height; ++row)
    {
        // Image rows count from the top, so in a 720-high image row 0 reads image row 719.
        const int imageRow = image.height() - 1 - row;
        for (int column = x; column < x + width; ++column)
        {
            different += image.pixelRGBA(column, imageRow) != image.pixelRGBA(column + width, imageRow) ? 1 : 0;
        }
    }
    return different;
}

TempFolder::TempFolder()
{
    std::random_device seed;
    m_path = (std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(seed()))).string() + "/";
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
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
    // A fatal assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(image.saveToFile(path, engine::Image::Format::Png)) << path;
}

std::vector<std::string> labelTexts(const std::string& characters, unsigned seed, int randomCount, int longest)
{
    std::vector<std::string> texts;
    for (const char a : characters)
    {
        texts.emplace_back(1, a);
        for (const char b : characters)
        {
            texts.push_back(std::string(1, a) + b);
        }
    }
    std::mt19937 random(seed);
    for (int i = 0; i < randomCount; ++i)
    {
        std::string text;
        // With longest 8 the remainder is 0 to 5, giving lengths 3 to 8; longest must be at least
        // 3.
        const int length = 3 + static_cast<int>(random() % static_cast<unsigned>(longest - 2));
        for (int c = 0; c < length; ++c)
        {
            text += characters[random() % characters.size()];
        }
        texts.push_back(text);
    }
    return texts;
}
