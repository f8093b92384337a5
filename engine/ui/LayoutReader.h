#pragma once

#include "engine/ui/LayoutNodeData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine
{

// Reads the engine's compiled layout files (.csb, the FlatBuffers schema engine/ui/Layout.fbs).
// The buffer comes from outside the program, so nothing is read before the whole buffer has
// passed FlatBuffers verification against the schema: every offset, string and vector must lie
// inside it, nesting is bounded, and the file identifier must match. The checked tree is then
// copied into plain LayoutNodeData values, refusing what verification cannot see (an unknown
// node kind, a number that is not finite, a negative size), so a loader never meets a value it
// would have to guess about.
//
// Stateless; any thread.
class LayoutReader
{
public:
    // The root node, or nothing with `error` (when given) saying why the buffer was refused.
    static std::optional<LayoutNodeData> parse(const uint8_t* data, std::size_t size, std::string* error = nullptr);

    // Larger files are refused before verification: a screen layout is a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
    // Levels of nodes, the root included; deeper trees are refused.
    static constexpr unsigned kMaxDepth = 32;
    // Nodes in the whole tree. FlatBuffers lets many offsets share one table, so a small file
    // can describe a tree that doubles at every level; it is counted as the tree it describes.
    static constexpr unsigned kMaxNodes = 4096;
};

} // namespace engine
