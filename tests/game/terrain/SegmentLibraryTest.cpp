#include "Classes/SegmentLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

std::vector<Vec2> points(std::span<const Vec2> span)
{
    return {span.begin(), span.end()};
}

// An entry that is not what the format says reads as empty lists (a point that is not a point is
// left out), and every segment answers its own points only, so a damaged entry never shifts its
// neighbours' points or reads past the library.
TEST(SegmentLibrary, ADamagedEntryReadsAsEmptyListsAndLeavesItsNeighboursWhole)
{
    const ValueVector segments{
        ValueMap{{"down_coor", ValueVector{ValueMap{{"x", 1}, {"y", 2}}, ValueMap{{"x", 3}, {"y", 4}}}},
                 {"up_coor", ValueVector{ValueMap{{"x", 5}, {"y", 6}}}},
                 {"obs", ValueVector{}}},
        Value("not a segment"),
        ValueMap{{"down_coor", Value(7)},
                 {"up_coor", ValueVector{Value(8), ValueMap{{"y", 9}}, ValueMap{{"x", 10}, {"y", 11}}}}},
        ValueMap{{"down_coor", ValueVector{ValueMap{{"x", 12}, {"y", 13}}}},
                 {"up_coor", ValueVector{}},
                 {"obs", ValueVector{ValueMap{{"x", 14}, {"y", 15}}}}},
    };
    const SegmentLibrary library(segments, SegmentLibrary::Numbers::Values);
    ASSERT_EQ(library.size(), 4);

    struct Expected
    {
        std::vector<Vec2> ground;
        std::vector<Vec2> roof;
        std::vector<Vec2> spikes;
    };
    const Expected expected[] = {
        {{Vec2(1, 2), Vec2(3, 4)}, {Vec2(5, 6)}, {}},
        {{}, {}, {}},
        // A point without its "x" stands at 0; a missing list is empty.
        {{}, {Vec2(0, 9), Vec2(10, 11)}, {}},
        {{Vec2(12, 13)}, {}, {Vec2(14, 15)}},
    };
    for (int i = 0; i < library.size(); ++i)
    {
        SCOPED_TRACE("segment " + std::to_string(i));
        const SegmentLibrary::Segment segment = library.segment(i);
        EXPECT_EQ(points(segment.ground), expected[i].ground);
        EXPECT_EQ(points(segment.roof), expected[i].roof);
        EXPECT_EQ(points(segment.spikes), expected[i].spikes);
    }
    EXPECT_EQ(library.mostGroundPoints(), 2);
    EXPECT_EQ(library.mostRoofPoints(), 2);
    EXPECT_TRUE(SegmentLibrary().empty());
}

// The two readers agree on every number the library can hold, whether stored as text or as a
// number, and neither turns a number beyond a float's range into infinity (or into an undefined
// conversion): it reads as the largest float of its sign. Text that is no number reads as 0.
TEST(SegmentLibrary, BothReadersGiveTheSameFiniteCoordinates)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case
    {
        Value value;
        float expected;
    };
    const Case cases[] = {
        {Value("12.5"), 12.5f}, {Value(12.5), 12.5f},     {Value(-40), -40.0f},
        {Value("1e300"), kMax}, {Value("-1e300"), -kMax}, {Value(1e300), kMax},
        {Value("4e38"), kMax},  {Value("garbage"), 0.0f}, {Value(), 0.0f},
    };
    for (const Case& c : cases)
    {
        for (const SegmentLibrary::Numbers numbers : {SegmentLibrary::Numbers::Values, SegmentLibrary::Numbers::Text})
        {
            SCOPED_TRACE("\"" + c.value.asString() + "\" read as " +
                         (numbers == SegmentLibrary::Numbers::Text ? "text" : "a value"));
            const float read = SegmentLibrary::read(c.value, numbers);
            EXPECT_TRUE(std::isfinite(read));
            EXPECT_EQ(read, c.expected);
        }
    }
}

} // namespace
