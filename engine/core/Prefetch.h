#pragma once
// Cache hints for loops over objects scattered on the heap: a loop asks for the memory of an item a
// few places ahead, so it is on its way when the loop comes to it. Hints only: nothing is read, so a
// stale address does no harm.

#include <cstddef>

namespace engine {

inline constexpr std::size_t kCacheLine = 64;

// The cache lines from p on that cover `bytes` (one every line's length).
inline void PrefetchBytes(const void* p, std::size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (std::size_t at = 0; at < bytes; at += kCacheLine) __builtin_prefetch(c + at);
}

}  // namespace engine
