/*
 * Turns commands added in drawing order into an ordered list of batches, each a linked chain of
 * entries. Adding a command looks for a batch to join, opens a new one if there is none, and links
 * the entry at the chain's end, so order within a batch is kept. Links are indices, so they hold
 * when the vectors grow. A frame starts with reset, adds its commands and barriers, and then reads
 * the batches back by number.
 */
#include "engine/render/BatchPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{

BatchPlanner::Bounds BatchPlanner::Bounds::of(const Quad* quads, size_t count)
{
    Bounds box;
    if (count == 0)
    {
        return box;
    }
    box.minX = box.maxX = quads[0].tl.x;
    box.minY = box.maxY = quads[0].tl.y;
    bool nan = false;
    for (size_t i = 0; i < count; ++i)
    {
        for (const QuadVertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br})
        {
            // std::min and std::max would drop a NaN silently; it must make the box cover all.
            nan = nan || std::isnan(v->x) || std::isnan(v->y);
            box.minX = std::min(box.minX, v->x);
            box.maxX = std::max(box.maxX, v->x);
            box.minY = std::min(box.minY, v->y);
            box.maxY = std::max(box.maxY, v->y);
        }
    }
    // An infinite box makes the tests in overlaps fail to separate it from any finite box, so
    // nothing is moved past this command.
    if (nan)
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        box.minX = box.minY = -kInfinity;
        box.maxX = box.maxY = kInfinity;
    }
    return box;
}

bool BatchPlanner::Bounds::overlaps(const Bounds& other) const
{
    // Written so that a NaN anywhere answers true.
    return !(maxX <= other.minX || other.maxX <= minX || maxY <= other.minY || other.maxY <= minY);
}

void BatchPlanner::reset()
{
    m_entries.clear();
    m_batches.clear();
    m_barrier = kNone;
}

void BatchPlanner::append(size_t batch, size_t entry)
{
    Batch& b = m_batches[batch];
    if (b.last == kNone)
    {
        b.first = entry;
    }
    else
    {
        m_entries[b.last].next = entry;
    }
    b.last = entry;
}

void BatchPlanner::setLooksBack(bool looksBack)
{
    m_looksBack = looksBack;
}

size_t BatchPlanner::findBatch(const Key& key, const Bounds& bounds, size_t quads, size_t maxQuads) const
{
    size_t floor = m_barrier == kNone ? 0 : m_barrier + 1;
    if (!m_looksBack)
    {
        // Leaves at most the last batch to look at, and none if that one is the barrier.
        floor = std::max(floor, m_batches.size() > 0 ? m_batches.size() - 1 : 0);
    }
    size_t checks = 0;
    // j is one more than the index, so the unsigned count can go down to floor without wrapping
    // below 0.
    for (size_t j = m_batches.size(); j > floor; --j)
    {
        const Batch& batch = m_batches[j - 1];
        // A batch of the same key without room is treated like any other: with 98 quads of 100
        // taken, a command of 5 must clear its boxes to look further back.
        if (batch.key == key && batch.quads + quads <= maxQuads)
        {
            return j - 1;
        }
        // Joining an earlier batch draws this command before everything in this one.
        for (size_t e = batch.first; e != kNone; e = m_entries[e].next)
        {
            // The count runs across all batches visited, so the cap holds for the whole search.
            if (++checks > kMaxOverlapChecks || m_entries[e].bounds.overlaps(bounds))
            {
                return kNone;
            }
        }
    }
    return kNone;
}

void BatchPlanner::add(size_t item, const Key& key, const Bounds& bounds, size_t quads, size_t maxQuads)
{
    size_t batch = findBatch(key, bounds, quads, maxQuads);
    if (batch == kNone)
    {
        batch = m_batches.size();
        m_batches.push_back(Batch{key, false, 0, kNone, kNone});
    }
    m_entries.push_back(Entry{item, bounds, kNone});
    m_batches[batch].quads += quads;
    append(batch, m_entries.size() - 1);
}

void BatchPlanner::addBarrier(size_t item)
{
    // Read before the push, so it is the index the barrier's batch is about to get. Later searches
    // stop above it, so its empty key is never compared.
    m_barrier = m_batches.size();
    m_batches.push_back(Batch{Key{}, true, 0, kNone, kNone});
    m_entries.push_back(Entry{item, Bounds{}, kNone});
    append(m_barrier, m_entries.size() - 1);
}

size_t BatchPlanner::batchCount() const
{
    return m_batches.size();
}

bool BatchPlanner::isBarrier(size_t batch) const
{
    return m_batches[batch].barrier;
}

void BatchPlanner::items(size_t batch, std::vector<size_t>& out) const
{
    out.clear();
    for (size_t e = m_batches[batch].first; e != kNone; e = m_entries[e].next)
    {
        out.push_back(m_entries[e].item);
    }
}

} // namespace engine
