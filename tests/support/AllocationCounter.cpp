#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ROVASTEL_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVASTEL_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef ROVASTEL_COUNT_ALLOCATIONS
#define ROVASTEL_COUNT_ALLOCATIONS 1
#endif

namespace
{
std::atomic<uint64_t> g_count{0};
}

namespace allocations
{

const bool allocationsCounted = ROVASTEL_COUNT_ALLOCATIONS != 0;

uint64_t count()
{
    return g_count.load(std::memory_order_relaxed);
}

} // namespace allocations

#if ROVASTEL_COUNT_ALLOCATIONS

// The counting allocator hands out malloc'ed blocks and its delete frees them; GCC cannot see that
// the replacements belong together once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

#pragma GCC diagnostic pop

#endif
