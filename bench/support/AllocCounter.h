#pragma once
// Counts heap allocations in a benchmark executable (link AllocCounter.cpp into it), two ways:
// - AllocationCount: calls of C++'s global operator new (every form), as the game's own code and
//   the standard library allocate;
// - CAllocationCount: calls of the C allocator from anywhere else in the process (malloc, calloc,
//   realloc to a size, memalign, posix_memalign, aligned_alloc, valloc, pvalloc): third-party
//   libraries such as Bullet, SDL and the C library itself. The executable defines these functions,
//   so the dynamic linker binds every library's calls to them (glibc supports replacing its
//   allocator this way); they count and hand over to glibc's own allocator. operator new goes to
//   glibc directly, so the two counts never overlap.

#include <cstdint>

namespace bench_support {
uint64_t AllocationCount();
uint64_t CAllocationCount();
}  // namespace bench_support
