#pragma once

#include <cstdint>

namespace engine
{

// An opaque colour, 0-255 a channel: node tints, label colours.
struct Color3B
{
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

// A colour with alpha, 0-255 a channel: vertex colours.
struct Color4B
{
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// A colour with alpha, 0.0-1.0 a channel: particle colours, clear colours.
struct Color4F
{
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color4F&) const = default;
};

} // namespace engine
