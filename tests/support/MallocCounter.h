#pragma once

#include <cstdint>

// Counts the heap allocations the main thread makes through malloc and its family (calloc,
// realloc, the aligned forms), so a benchmark sees what C libraries and Box2D allocate as well as
// what operator new does (it ends in malloc). Other threads (the texture loader, the GL driver's
// workers) are not counted: the figure is the frame's own. The counting functions stand in for
// glibc's by symbol interposition, so this is a source file a program lists, never part of a
// library every program links. Under AddressSanitizer, which has its own allocator, nothing is
// counted and `mainThreadMallocsCounted` is false.
namespace mallocs
{

extern const bool mainThreadMallocsCounted;
uint64_t mainThreadCount();

} // namespace mallocs
