#pragma once

#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <span>
#include <vector>

// A terrain segment library read once into plain point arrays: the lines and spike points of
// every segment, in library order, so that laying a segment out is a copy of floats and not a
// walk through property-list values (which would copy and allocate in the frame that extends the
// course).
//
// Made from a library the validator has accepted. An entry that is not what the format says
// (possible only for an unchecked library) reads as an empty list, or a coordinate as 0, never
// outside the given data; a number beyond a float's range reads as the largest float of its
// sign. Immutable once made.
class SegmentLibrary
{
public:
    // How a coordinate is read: through the value's own conversion, or as text through strtod
    // (the two readers of the library file differ in this).
    enum class Numbers
    {
        Values,
        Text,
    };

    struct Segment
    {
        std::span<const engine::Vec2> ground;
        std::span<const engine::Vec2> roof;
        std::span<const engine::Vec2> spikes;
    };

    SegmentLibrary() = default;
    // `segments` is the "Difficult" array of a library.
    SegmentLibrary(const engine::ValueVector& segments, Numbers numbers);

    int size() const;
    bool empty() const;
    // Segment `index`, 0 to size() - 1.
    Segment segment(int index) const;
    // The most ground (roof) points any one segment has: with the segment count, a bound on
    // what an assembly adds.
    int mostGroundPoints() const;
    int mostRoofPoints() const;

    // One coordinate as `numbers` says; 0 for text that is no number.
    static float read(const engine::Value& value, Numbers numbers);

private:
    struct Range
    {
        size_t first = 0;
        size_t count = 0;
    };
    struct Entry
    {
        Range ground;
        Range roof;
        Range spikes;
    };

    Range readList(const engine::ValueMap& segment, const char* key, Numbers numbers);

    std::vector<engine::Vec2> m_points;
    std::vector<Entry> m_entries;
    int m_mostGround = 0;
    int m_mostRoof = 0;
};
