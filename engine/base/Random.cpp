/*
 * Steps a 64-bit state by multiply-and-add and scrambles the state before the step into 32 bits.
 * Equal seeds and an equal order of draws give equal results, so each extra draw shifts all later
 * ones.
 */
#include "engine/base/Random.h"

namespace engine
{

namespace
{
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
} // namespace

Random::Random(uint64_t seedValue)
{
    seed(seedValue);
}

void Random::seed(uint64_t seedValue)
{
    m_state = 0;
    next();
    m_state += seedValue;
    next();
}

uint32_t Random::next()
{
    const uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rotation is 0, into a shift by 0.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

uint32_t Random::uniform(uint32_t upperBound)
{
    if (upperBound == 0)
    {
        return 0;
    }
    // Reject the top sliver of the range that would make low results more likely.
    const uint32_t threshold = (0u - upperBound) % upperBound;
    for (;;)
    {
        const uint32_t r = next();
        // For an upperBound of 6 the threshold is 4, leaving 4294967292 accepted values, an exact
        // multiple of 6.
        if (r >= threshold)
        {
            return r % upperBound;
        }
    }
}

Random& Random::shared()
{
    static Random random;
    return random;
}

uint32_t arc4random()
{
    return Random::shared().next();
}

} // namespace engine
