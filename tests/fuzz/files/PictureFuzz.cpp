// libFuzzer target for the picture loader's size checks: the bytes are a picture file. Whatever
// the header claims is judged before decoding; a picture that decodes must then be no larger
// than the limits and no larger than its header said, or the check before decoding could be
// slipped past by a header that tells the decoder one size and the check another.
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PictureHeader.h"
#include "tests/fuzz/game/FuzzFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (engine::setLogToStderr(false), engine::Image::initDecoders(), true);
    static_cast<void>(ready);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string refusal = engine::Image::sizeRefusal(bytes);

    engine::Image image;
    std::string why;
    const bool loaded = image.loadFromFile(FuzzFolder::write("picture", data, size), &why);
    if (!loaded)
    {
        return 0;
    }
    const std::optional<engine::PictureHeader> header = engine::PictureHeader::read(bytes);
    const long long width = image.width();
    const long long height = image.height();
    if (!refusal.empty() || !header || width > header->width || height > header->height ||
        width > engine::Image::maxSide() || height > engine::Image::maxSide() ||
        width * height > engine::Image::kMaxPixels)
    {
        std::abort();
    }
    return 0;
}
