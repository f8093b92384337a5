#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any bytes at all: the reader refuses them or reads them without crashing, and what it reads,
// written again by our writer, reads back the same.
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
        const auto again = engine::Plist::parse(engine::Plist::toXml(*value));
        if (!again || !(*again == *value))
        {
            __builtin_trap();
        }
    }
    return 0;
}
