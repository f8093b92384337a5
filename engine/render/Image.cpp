/*
 * Turns PNG and JPEG files into packed RGBA bytes and back. Loading reads the whole file, has
 * `sizeRefusal` judge the size its header claims, and only then decodes, converts and copies the
 * rows into a fresh picture that replaces this one as the last step. Saving runs the other way:
 * `encode` collects SDL2_image's output in a string through a small in-memory stream, and
 * `saveToFile` passes that string to the atomic writer. The side limit is one atomic shared by all
 * pictures; the pixels and their size belong to each object.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PictureHeader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>

namespace engine
{

Image::Image(int width, int height)
{
    if (width > 0 && height > 0)
    {
        m_width = width;
        m_height = height;
        // Widened before multiplying: 30000 x 30000 pixels take 3,600,000,000 bytes, more than a
        // 32-bit int holds.
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    }
}

void Image::initDecoders()
{
    // The initialiser of a local static runs once, and other threads arriving meanwhile wait for
    // it. It yields true even after a failure, so a missing decoder is logged once and not tried
    // again.
    static const bool initialised = []
    {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init answers with the set of decoders that are ready, so both bits are compared: one
        // of the two alone still counts as a failure.
        if ((IMG_Init(wanted) & wanted) != wanted)
        {
            log("Image: SDL2_image could not start every decoder: %s", IMG_GetError());
        }
        return true;
    }();
    (void)initialised;
}

namespace
{

// Atomic because the limit may be set on one thread while another is loading a picture.
std::atomic<int> g_maxSide{Image::kDefaultMaxSide};

} // namespace

void Image::setMaxSide(int side)
{
    if (side > 0)
    {
        g_maxSide.store(side);
    }
}

int Image::maxSide()
{
    return g_maxSide.load();
}

std::string Image::sizeRefusal(std::string_view bytes)
{
    const std::optional<PictureHeader> header = PictureHeader::read(bytes);
    if (!header)
    {
        return "not a PNG or JPEG picture, or its header is cut short";
    }
    const int side = maxSide();
    // A JPEG may leave its height at 0 to be given later; such a size cannot be judged, so it is
    // refused.
    if (header->width <= 0 || header->height <= 0)
    {
        return "its header gives no size";
    }
    if (header->width > side || header->height > side)
    {
        return "it claims " + std::to_string(header->width) + " x " + std::to_string(header->height) +
               " pixels, more than the " + std::to_string(side) + " a side a texture may have";
    }
    // Both sides can pass and the area still be too large: at the default limit 16384 x 1024 is
    // exactly kMaxPixels and passes, 16384 x 1025 does not. The product is a long long, so it
    // cannot overflow here.
    if (header->width * header->height > kMaxPixels)
    {
        return "it claims " + std::to_string(header->width) + " x " + std::to_string(header->height) +
               " pixels, more than the " + std::to_string(kMaxPixels) + " a picture may have";
    }
    return {};
}

bool Image::loadFromFile(const std::string& path, std::string* errorText)
{
    *this = Image();
    auto fail = [&](const std::string& why)
    {
        if (errorText)
        {
            *errorText = why;
        }
        return false;
    };
    // The whole file is read first: its header says how large the decoded picture would be, and
    // a small file can claim any size there, so it is judged before a decoder allocates a pixel.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
    {
        return fail("cannot open the file");
    }
    // The stream was opened at its end, so its position is the file's length; tellg gives -1 on
    // failure.
    const std::streamoff length = in.tellg();
    if (length < 0 || length > kMaxFileBytes)
    {
        return fail("the file is larger than the " + std::to_string(kMaxFileBytes) + " bytes a picture may have");
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), length))
    {
        return fail("cannot read the file");
    }
    const std::string refusal = sizeRefusal(bytes);
    if (!refusal.empty())
    {
        return fail(refusal);
    }
    // The stream reads straight from `bytes`, which must stay alive until decoding ends; the 1
    // makes SDL2_image close the stream. The length fits an int because kMaxFileBytes is
    // 134,217,728.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded)
    {
        return fail(IMG_GetError());
    }

    // ABGR8888 is R, G, B, A in memory order on every little-endian machine we build for; the
    // conversion also expands palettes and adds an opaque alpha to RGB pictures.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
    {
        return fail(SDL_GetError());
    }

    Image image(rgba->w, rgba->h);
    if (!image.empty())
    {
        SDL_LockSurface(rgba);
        const size_t rowBytes = static_cast<size_t>(rgba->w) * 4u;
        for (int y = 0; y < rgba->h; ++y)
        {
            // Rows are found by the surface's pitch, which may include padding after the last
            // pixel, while ours are packed; one copy of the whole block would shift the rows
            // whenever the two differ.
            const auto* source = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            std::memcpy(image.m_pixels.data() + static_cast<size_t>(y) * rowBytes, source, rowBytes);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (image.empty())
    {
        return fail("the picture has no pixels");
    }
    *this = std::move(image);
    return true;
}

namespace
{

// An SDL stream that appends whatever is written to a string, so an encoder's output can go
// through the platform's atomic file write.
SDL_RWops* openStringWriter(std::string* target)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
    {
        return nullptr;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    // Lambdas without captures are all SDL's function pointers accept, so the string travels in
    // this field. The stream does not own it: it must outlive the stream.
    stream->hidden.unknown.data1 = target;
    stream->size = [](SDL_RWops* rw) -> Sint64
    { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); };
    // The offset is ignored. Writes only append, so the current position and the end are both the
    // string's size; RW_SEEK_SET answers -1, a failure.
    stream->seek = [](SDL_RWops* rw, Sint64, int whence) -> Sint64
    {
        // Encoders only ask where they are; they never move back.
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END
                   ? static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size())
                   : -1;
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t
    {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        // SDL2 expects the number of objects written here, not of bytes.
        return count;
    };
    stream->close = [](SDL_RWops* rw) -> int
    {
        SDL_FreeRW(rw);
        return 0;
    };
    return stream;
}

} // namespace

std::string Image::encode(Format format, int jpegQuality) const
{
    std::string bytes;
    if (empty())
    {
        return bytes;
    }
    // The surface only borrows our pixels; SDL2_image does not change them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(m_pixels.data()), m_width, m_height,
                                                              32, m_width * 4, SDL_PIXELFORMAT_RGBA32);
    // A null surface gives a null stream too, so one branch below handles both failures.
    SDL_RWops* stream = surface ? openStringWriter(&bytes) : nullptr;
    if (!stream)
    {
        log("Image: cannot encode a picture: %s", SDL_GetError());
        if (surface)
        {
            SDL_FreeSurface(surface);
        }
        return {};
    }
    // The 1 closes the stream, which frees it but leaves `bytes` intact. Quality is brought into
    // range first: 0 becomes 1, 150 becomes 100.
    const int result = format == Format::Png ? IMG_SavePNG_RW(surface, stream, 1)
                                             : IMG_SaveJPG_RW(surface, stream, 1, std::clamp(jpegQuality, 1, 100));
    SDL_FreeSurface(surface);
    if (result != 0)
    {
        log("Image: cannot encode a picture: %s", IMG_GetError());
        // Drops whatever part was written before the failure, so callers can take an empty string
        // as the sign of it.
        return {};
    }
    return bytes;
}

bool Image::saveToFile(const std::string& path, Format format, int jpegQuality) const
{
    if (empty())
    {
        log("Image: nothing to save to %s: the picture is empty", path.c_str());
        return false;
    }
    const std::string bytes = encode(format, jpegQuality);
    // A failed encoding has been logged already and stops here, leaving any existing file
    // untouched.
    return !bytes.empty() && FileUtils::getInstance()->writeFileAtomically(path, bytes);
}

void Image::flipVertically()
{
    const size_t rowBytes = static_cast<size_t>(m_width) * 4u;
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays. An empty picture starts with bottom at -1 and swaps nothing.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
    {
        std::swap_ranges(m_pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         m_pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    }
}

void Image::reset(int width, int height)
{
    if (width > 0 && height > 0)
    {
        m_width = width;
        m_height = height;
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    }
    else
    {
        m_width = 0;
        m_height = 0;
        // Clearing keeps the vector's capacity for a later, larger size.
        m_pixels.clear();
    }
}

int Image::width() const
{
    return m_width;
}

int Image::height() const
{
    return m_height;
}

bool Image::empty() const
{
    return m_pixels.empty();
}

uint32_t Image::pixelRGBA(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        return 0;
    }
    const uint8_t* p =
        m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4u;
    // Red lands in the top byte whatever the machine's byte order: bytes 255, 128, 0, 255 give
    // 0xFF8000FF.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

const std::vector<uint8_t>& Image::data() const
{
    return m_pixels;
}

// Callers may change the bytes but must keep width x height x 4 of them: `pixelRGBA`, `encode` and
// `flipVertically` index by the stored size, not the vector's.
std::vector<uint8_t>& Image::data()
{
    return m_pixels;
}

} // namespace engine
