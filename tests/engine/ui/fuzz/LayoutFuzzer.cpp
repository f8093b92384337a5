#include "engine/ui/LayoutReader.h"

#include <cstddef>
#include <cstdint>

// Any bytes at all: the reader must refuse or read them without leaving the buffer, and a tree
// it accepts must be one a loader can walk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto root = engine::LayoutReader::parse(data, size);
    if (root)
    {
        std::size_t nodes = 0;
        auto walk = [&](const auto& self, const engine::LayoutNodeData& node) -> void
        {
            ++nodes;
            for (const auto& child : node.children)
            {
                self(self, child);
            }
        };
        walk(walk, *root);
        if (nodes == 0 || nodes > engine::LayoutReader::kMaxNodes)
        {
            __builtin_trap();
        }
    }
    return 0;
}
