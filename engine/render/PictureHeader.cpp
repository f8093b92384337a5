#include "engine/render/PictureHeader.h"

#include <cstdint>

namespace engine
{

namespace
{

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

uint32_t bigEndian32(std::string_view bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

uint32_t bigEndian16(std::string_view bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1]));
}

std::optional<PictureHeader> readPng(std::string_view bytes)
{
    // Signature, then the IHDR chunk: its length (13), its type, width, height.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
    {
        return std::nullopt;
    }
    return PictureHeader{PictureHeader::Format::Png, bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

// Start-of-frame markers carry the picture's size: C0 to CF, except C4 (Huffman tables), C8
// (reserved) and CC (arithmetic coding conditions).
bool isStartOfFrame(uint8_t marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

std::optional<PictureHeader> readJpeg(std::string_view bytes)
{
    size_t at = 2;
    while (at < bytes.size())
    {
        if (static_cast<uint8_t>(bytes[at]) != 0xff)
        {
            return std::nullopt;
        }
        // Any number of 0xFF fill bytes may come before a marker.
        while (at < bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xff)
        {
            ++at;
        }
        if (at >= bytes.size())
        {
            return std::nullopt;
        }
        const uint8_t marker = static_cast<uint8_t>(bytes[at++]);
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))
        {
            continue; // markers without a segment
        }
        if (marker == 0xd9 || marker == 0xda || at + 2 > bytes.size())
        {
            return std::nullopt; // the image ended, or its data began, before any frame
        }
        const size_t length = bigEndian16(bytes, at);
        if (length < 2)
        {
            return std::nullopt;
        }
        if (isStartOfFrame(marker))
        {
            // Length, sample precision, height, width.
            if (length < 7 || at + 7 > bytes.size())
            {
                return std::nullopt;
            }
            return PictureHeader{PictureHeader::Format::Jpeg, bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3)};
        }
        at += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureHeader> PictureHeader::read(std::string_view bytes)
{
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature)
    {
        return readPng(bytes);
    }
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xff && static_cast<uint8_t>(bytes[1]) == 0xd8)
    {
        return readJpeg(bytes);
    }
    return std::nullopt;
}

} // namespace engine
