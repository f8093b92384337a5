#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/ShortestText.h"

namespace
{

template <typename Number> std::string byToChars(Number value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The browser build's library has no floating-point to_chars, so its numbers go through printf:
// every saved real and every driver answer must read exactly as the desktop writes them.
TEST(ShortestTextTest, PrintfDigitsMatchToCharsInBothNotations)
{
    const double doubles[] = {0.3,    100.0,   1e20,  1e-5,     0.0001,    123.456,  1.0 / 3.0, -2.5,
                              0.0,    -0.0,    1e16,  1e15,     12345678.9, 5e-324,  std::numeric_limits<double>::max(),
                              1e21,   123e18,  0.001, 2.5e-7,   9007199254740993.0, 65536.0, 1.5e300};
    for (const double value : doubles)
    {
        EXPECT_EQ(engine::shortestTextByPrintf(value), byToChars(value)) << value;
        EXPECT_EQ(engine::shortestText(value), byToChars(value)) << value;
    }
    const float floats[] = {0.3f, 0.1f, 100.0f, 1e20f, 1e-5f, 16777217.0f, 3.4028235e38f, 1e-45f, -0.25f, 960.0f};
    for (const float value : floats)
    {
        EXPECT_EQ(engine::shortestTextByPrintf(value), byToChars(value)) << value;
    }
}

} // namespace
