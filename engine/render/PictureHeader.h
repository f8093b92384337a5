#pragma once

#include <optional>
#include <string_view>

namespace engine
{

// The size a PNG or JPEG file claims in its header, read without decoding anything: a picture
// can be judged too large before a decoder allocates its pixels. PNG: the IHDR chunk that must
// follow the signature. JPEG: the first start-of-frame segment, found by walking the segments
// from the start-of-image marker. Anything else, or a header cut short, reads as nullopt.
struct PictureHeader
{
    enum class Format
    {
        Png,
        Jpeg,
    };

    Format format = Format::Png;
    // As stored: PNG allows up to 2^31 - 1 a side, JPEG up to 65535; 0 in a JPEG means "given later".
    long long width = 0;
    long long height = 0;

    static std::optional<PictureHeader> read(std::string_view bytes);
};

} // namespace engine
