#include "tests/support/MallocCounter.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ROVASTEL_COUNT_MALLOCS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROVASTEL_COUNT_MALLOCS 0
#endif
#endif
#if !defined(ROVASTEL_COUNT_MALLOCS) && defined(__GLIBC__)
#define ROVASTEL_COUNT_MALLOCS 1
#endif
#ifndef ROVASTEL_COUNT_MALLOCS
#define ROVASTEL_COUNT_MALLOCS 0
#endif

namespace
{

// Read and written by the main thread only; the flag is static TLS of the program itself, so
// reading it inside malloc allocates nothing.
uint64_t g_mainThreadCount = 0;
thread_local bool t_isMainThread = false;
// Static initialisation runs on the main thread.
[[maybe_unused]] const bool g_mainThreadMarked = (t_isMainThread = true);

inline void counted()
{
    if (t_isMainThread)
    {
        ++g_mainThreadCount;
    }
}

} // namespace

namespace mallocs
{

const bool mainThreadMallocsCounted = ROVASTEL_COUNT_MALLOCS != 0;

uint64_t mainThreadCount()
{
    return g_mainThreadCount;
}

} // namespace mallocs

#if ROVASTEL_COUNT_MALLOCS

// glibc's own entry points; free stays glibc's, since every block still comes from its heap.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* block, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);

    void* malloc(size_t size)
    {
        counted();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        counted();
        return __libc_calloc(count, size);
    }

    void* realloc(void* block, size_t size)
    {
        counted();
        return __libc_realloc(block, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        counted();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        counted();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** block, size_t alignment, size_t size)
    {
        // glibc's checks: a power of two and a multiple of the pointer size.
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        {
            return EINVAL;
        }
        counted();
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
        {
            return ENOMEM;
        }
        *block = p;
        return 0;
    }
}

#endif
