/*
 * Turns a double or a float into short decimal text that reads back as the same number. The
 * shortestText overloads go through byLibrary, which uses std::to_chars where the standard library
 * offers it for floating point and otherwise falls back to byPrintf. That one finds the digits by
 * trial, then picks between fixed and scientific writing.
 */
#include "engine/base/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

namespace engine
{

namespace
{

template <typename Number> Number readBack(const char* text);
template <> double readBack<double>(const char* text)
{
    return std::strtod(text, nullptr);
}
// Reading at the number's own precision matters: 0.1f stops at one digit because strtof gives the
// same float back from "1e-01", while strtod would give a different double.
template <> float readBack<float>(const char* text)
{
    return std::strtof(text, nullptr);
}

template <typename Number> std::string byPrintf(Number value, int mostDigits)
{
    if (!std::isfinite(value))
    {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    char scientific[64];
    int digits = 1;
    for (; digits < mostDigits; ++digits)
    {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (readBack<Number>(scientific) == value)
        {
            // The largest count is never tested here: 17 digits for a double and 9 for a float are
            // enough to read back exactly.
            break;
        }
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    // The same digits written out in full: as many decimals as the last digit needs.
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    char fixed[400];
    // 0.001 has one digit and exponent -3, so it gets 1 - 1 + 3 = 3 decimals; "0.001" is as long
    // as "1e-03", and the tie goes to fixed.
    std::snprintf(fixed, sizeof fixed, "%.*f", digits - 1 - exponent > 0 ? digits - 1 - exponent : 0,
                  static_cast<double>(value));
    const std::string fixedText = fixed;
    const std::string scientificText = scientific;
    return fixedText.size() <= scientificText.size() ? fixedText : scientificText;
}

template <typename Number> std::string byLibrary(Number value)
{
#if defined(__cpp_lib_to_chars)
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return shortestTextByPrintf(value);
#endif
}

} // namespace

std::string shortestText(double value)
{
    return byLibrary(value);
}

std::string shortestText(float value)
{
    return byLibrary(value);
}

std::string shortestTextByPrintf(double value)
{
    return byPrintf(value, 17);
}

std::string shortestTextByPrintf(float value)
{
    return byPrintf(value, 9);
}

} // namespace engine
