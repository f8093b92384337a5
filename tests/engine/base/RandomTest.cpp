/*
 * Checks that a seed alone decides the sequence of engine::Random, that uniform() fills its range
 * evenly, and that next() reaches the top of 32 bits. The seeds are fixed, so a run repeats the
 * same draws.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence)
{
    engine::Random a(42), b(42), c(43);
    std::vector<uint32_t> sa, sb, sc;
    for (int i = 0; i < 100; ++i)
    {
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    a.seed(42);
    EXPECT_EQ(a.next(), sa[0]) << "reseeding restarts the sequence";
}

TEST(Random, UniformStaysInRangeAndCoversIt)
{
    engine::Random r(7);
    std::array<int, 5> counts{};
    for (int i = 0; i < 5000; ++i)
    {
        const uint32_t v = r.uniform(5);
        ASSERT_LT(v, 5u);
        ++counts[v];
    }
    for (int n : counts)
    {
        // 5000 draws over 5 values average 1000 each; the bounds allow 15 percent either way.
        EXPECT_GT(n, 850);
        EXPECT_LT(n, 1150);
    }
    EXPECT_EQ(r.uniform(0), 0u);
}

TEST(Random, UsesTheWholeThirtyTwoBitRange)
{
    engine::Random r(1);
    uint32_t highest = 0;
    for (int i = 0; i < 1000; ++i)
    {
        highest = std::max(highest, r.next());
    }
    EXPECT_GT(highest, 0xF0000000u);
}

} // namespace
