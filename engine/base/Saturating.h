#pragma once

#include <limits>

namespace engine
{

// a + b, held at the int range's ends instead of wrapping. Counters the player keeps for good
// (purchases, uses, a task's progress over many rides) are read back from saved files that may
// hold any int; one more must never turn a huge count into a negative one.
inline int saturatingAdd(int a, int b)
{
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
    {
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

} // namespace engine
