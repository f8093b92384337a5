#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Decoded pixels in memory: 8-bit RGBA, rows top-down, tightly packed (4 bytes a pixel). What the
// texture cache's loader thread produces from a PNG or JPEG file, what a label renders its text
// into, and what a framebuffer read-back gives. A plain value; safe to move between threads.
class Image
{
public:
    enum class Format
    {
        Png,
        Jpeg,
    };

    Image() = default;
    // A zero-filled (transparent black) picture; negative sizes give an empty one.
    Image(int width, int height);

    // Decodes a PNG or JPEG file through SDL2_image. False (and the image left empty) when the file
    // is missing or cannot be decoded; `errorText` then says why (the caller logs it with the
    // file's name). A picture whose header claims a side beyond `maxSide` or more than kMaxPixels
    // pixels is refused before decoding: a few bytes can claim a picture that would exhaust the
    // memory. Safe on any one thread at a time.
    bool loadFromFile(const std::string& path, std::string* errorText = nullptr);

    // Why a file with these bytes would be refused before decoding (see loadFromFile), empty when
    // it would not.
    static std::string sizeRefusal(std::string_view bytes);
    // The largest side accepted: the largest texture the GL can make, once the texture cache has
    // asked it (kDefaultMaxSide until then). Non-positive values are ignored.
    static void setMaxSide(int side);
    static int maxSide();
    static constexpr int kDefaultMaxSide = 16384;
    // 64 MiB of pixels, about 30 times the largest picture the game ships.
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    // A file larger than its largest decoded picture (with room for a poorly compressed PNG) is
    // not read at all.
    static constexpr long long kMaxFileBytes = 2 * 4 * kMaxPixels;

    // Writes the picture to `path` (absolute, or relative to the writable folder), replacing any
    // file there atomically through FileUtils::writeFileAtomically, so a reader never sees a
    // half-written picture. JPEG drops alpha. False (logged) on an empty picture or a failed write.
    bool saveToFile(const std::string& path, Format format, int jpegQuality = 90) const;

    // The file's bytes in that format; empty (logged) when encoding fails.
    std::string encode(Format format, int jpegQuality = 90) const;

    // Makes this a zero-filled width × height picture (empty for a non-positive size), reusing the
    // storage it already has: a picture redrawn often (a label's text) does not allocate again
    // once it has been as large.
    void reset(int width, int height);

    // Turns the picture upside down in place (GL read-backs come bottom-up).
    void flipVertically();

    int width() const;
    int height() const;
    bool empty() const;
    // RGBA of one pixel, (0, 0) is the top-left corner; transparent black outside the picture.
    uint32_t pixelRGBA(int x, int y) const;
    const std::vector<uint8_t>& data() const;
    std::vector<uint8_t>& data();

    // Initialises SDL2_image's PNG and JPEG decoders once; call on the main thread before any
    // decoding on another thread. Further calls do nothing.
    static void initDecoders();

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace engine
