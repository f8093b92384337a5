/*
 * Adds two ints, clamping on overflow towards b's sign, which a then necessarily shares.
 */
#include "engine/base/Saturating.h"

#include <limits>

namespace engine
{

int saturatingAdd(int a, int b)
{
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
    {
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return sum;
}

} // namespace engine
