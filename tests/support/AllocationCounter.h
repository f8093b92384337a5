#pragma once

#include <cstdint>

// Counts the program's heap allocations through operator new, so a test or a benchmark can tell
// whether a stretch of code allocates. It replaces the global operator new, so it is a source file a
// program lists (tests/support/AllocationCounter.cpp), never part of the support library every
// program links. Under AddressSanitizer the sanitizer keeps its own allocator and
// nothing is counted: `allocationsCounted` is false and the tests that need it skip.
namespace allocations
{

extern const bool allocationsCounted;
uint64_t count();

} // namespace allocations
