#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Any bytes at all: the reader refuses them or reads them without crashing, and what it reads,
// written by our writer and read again, writes the same text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        engine::setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = engine::Plist::parse(bytes);
    if (value)
    {
        // Compared as written text rather than as values, since a NaN read from a file never
        // equals itself.
        const std::string written = engine::Plist::toXml(*value);
        const auto again = engine::Plist::parse(written);
        if (!again || engine::Plist::toXml(*again) != written)
        {
            __builtin_trap();
        }
    }
    return 0;
}
