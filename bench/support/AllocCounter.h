#pragma once
// Counts heap allocations in a benchmark executable (link AllocCounter.cpp into it).

#include <cstdint>

namespace bench_support {
uint64_t AllocationCount();
}
