#pragma once

#include <cstdint>

// Counts the program's heap allocations through operator new, so a test can tell whether a
// stretch of code allocates. Under AddressSanitizer the sanitizer keeps its own allocator and
// nothing is counted: `allocationsCounted` is false and the tests that need it skip.
namespace allocations
{

extern const bool allocationsCounted;
uint64_t count();

} // namespace allocations
