#pragma once

#include "engine/render/Quad.h"

#include <cstddef>
#include <vector>

namespace engine
{

// Groups a frame's sorted draw commands into as few draw calls as the picture allows. Commands
// that share texture, program and blend function batch together when they follow one another;
// a command may also join an earlier batch of its kind when nothing drawn between that batch and
// itself overlaps it, since commands that cover no pixel in common draw the same pixels in either
// order. So a label between two pictures of one atlas no longer splits them, as long as it does
// not lie over one of them.
//
// A barrier (a custom command: its own GL calls, scissor changes, bounds unknown) is never passed:
// no command moves before one. Bounds are the axis-aligned box of a command's quads in points;
// boxes that only touch share no pixel (a pixel on a shared edge goes to one side by the
// rasteriser's fill rule), and a box with a NaN corner overlaps everything. How far back a command
// looks is capped (`kMaxOverlapChecks` boxes), so a frame's planning stays linear in its commands.
//
// Owned by the renderer, one per queue; the storage is kept from frame to frame, so planning a
// frame allocates nothing once warm. Main thread only.
class BatchPlanner
{
public:
    // What must be equal for two commands to share a draw call.
    struct Key
    {
        const void* texture = nullptr;
        const void* program = nullptr;
        BlendFunc blend;

        bool operator==(const Key&) const = default;
    };

    struct Bounds
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;

        static Bounds of(const Quad* quads, size_t count);
        bool overlaps(const Bounds& other) const;
    };

    // Forgets the last frame's plan.
    void reset();
    // On by default. Off, a command joins only the batch right before it (consecutive commands
    // alone batch), as drawing in the order queued does.
    void setLooksBack(bool looksBack);
    // Commands in drawing order; `item` is the caller's number for the command (handed back by
    // `items`). `quads` is the command's quad count; a batch never holds more than `maxQuads`.
    void add(size_t item, const Key& key, const Bounds& bounds, size_t quads, size_t maxQuads);
    void addBarrier(size_t item);

    size_t batchCount() const;
    bool isBarrier(size_t batch) const;
    // The items of `batch` in the order they are to be drawn.
    void items(size_t batch, std::vector<size_t>& out) const;

    // How many boxes a command is checked against before it stops looking further back.
    static constexpr size_t kMaxOverlapChecks = 256;

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Entry
    {
        size_t item = 0;
        Bounds bounds;
        size_t next = kNone;
    };

    struct Batch
    {
        Key key;
        bool barrier = false;
        size_t quads = 0;
        size_t first = kNone;
        size_t last = kNone;
    };

    void append(size_t batch, size_t entry);
    // The batch a command of `key` can join, or kNone.
    size_t findBatch(const Key& key, const Bounds& bounds, size_t quads, size_t maxQuads) const;

    std::vector<Entry> m_entries;
    std::vector<Batch> m_batches;
    // Nothing moves before this batch (the last barrier), kNone when there is none.
    size_t m_barrier = kNone;
    bool m_looksBack = true;
};

} // namespace engine
