/*
 * Flattens a segment library into one shared point array plus, for each segment, three index
 * ranges into it. The constructor does all the reading, with readList appending each list's points
 * and returning where they landed; segment() later turns those ranges into spans without copying.
 * The spans point into this object's storage, so they must not outlive it.
 */
#include "Classes/SegmentLibrary.h"

#include <algorithm>
#include <cstdlib>

SegmentLibrary::SegmentLibrary(const engine::ValueVector& segments, Numbers numbers)
{
    m_entries.reserve(segments.size());
    for (const engine::Value& value : segments)
    {
        Entry entry;
        // An entry that is no dictionary still gets an empty Entry, which keeps segment indexes
        // equal to library positions.
        if (value.type() == engine::Value::Type::Map)
        {
            const engine::ValueMap& segment = value.asValueMap();
            entry.ground = readList(segment, "down_coor", numbers);
            entry.roof = readList(segment, "up_coor", numbers);
            entry.spikes = readList(segment, "obs", numbers);
            // "sensor_body" points belong to the format but make nothing.
        }
        m_mostGround = std::max(m_mostGround, static_cast<int>(entry.ground.count));
        m_mostRoof = std::max(m_mostRoof, static_cast<int>(entry.roof.count));
        m_entries.push_back(entry);
    }
    m_points.shrink_to_fit();
}

SegmentLibrary::Range SegmentLibrary::readList(const engine::ValueMap& segment, const char* key, Numbers numbers)
{
    Range range;
    // Ranges hold offsets, not pointers, because the array may reallocate while it grows and once
    // more in shrink_to_fit.
    range.first = m_points.size();
    const engine::Value& list = segment.at(key);
    if (list.type() != engine::Value::Type::Vector)
    {
        return range;
    }
    for (const engine::Value& p : list.asValueVector())
    {
        if (p.type() != engine::Value::Type::Map)
        {
            continue;
        }
        const engine::ValueMap& point = p.asValueMap();
        m_points.emplace_back(read(point.at("x"), numbers), read(point.at("y"), numbers));
    }
    // Counts what was appended, not what was listed: five entries with one that is no dictionary
    // give 4.
    range.count = m_points.size() - range.first;
    return range;
}

float SegmentLibrary::read(const engine::Value& value, Numbers numbers)
{
    if (numbers == Numbers::Text)
    {
        // Through a value, whose conversion clamps a double beyond a float's range: a bare cast
        // of one is undefined (in practice infinity, which no chain shape takes).
        return engine::Value(std::strtod(value.asString().c_str(), nullptr)).asFloat();
    }
    return value.asFloat();
}

int SegmentLibrary::size() const
{
    return static_cast<int>(m_entries.size());
}

bool SegmentLibrary::empty() const
{
    return m_entries.empty();
}

SegmentLibrary::Segment SegmentLibrary::segment(int index) const
{
    // The index is not checked; a negative one would become a huge size_t and read outside the
    // entries.
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    const std::span<const engine::Vec2> all(m_points);
    return {all.subspan(entry.ground.first, entry.ground.count), all.subspan(entry.roof.first, entry.roof.count),
            all.subspan(entry.spikes.first, entry.spikes.count)};
}

int SegmentLibrary::mostGroundPoints() const
{
    return m_mostGround;
}

int SegmentLibrary::mostRoofPoints() const
{
    return m_mostRoof;
}
