#pragma once
// How many objects pools may make. One pool holds at most kMaxPoolSize: a larger size in content
// is an error the content check reports, and the stress flag's counts stay below what would need
// more. All the pools of the running game together hold at most kPooledObjectBudget objects, so
// that pools asked for more than memory can hold refuse with a message instead of ending the game
// in bad_alloc or the kernel's out-of-memory killer. Counts are 64-bit: sums of pool sizes and
// shares of the stress counts do not wrap.

#include <cstdint>

namespace game {

inline constexpr int kMaxPoolSize = 50000;
inline constexpr int64_t kPooledObjectBudget = 150000;

class PoolBudget {
 public:
  // Of `wanted` more pooled objects, how many fit the budget; those count as made from now on.
  static int64_t Claim(int64_t wanted);
  // Objects a pool made leave the budget when the pool goes.
  static void Release(int64_t count);
  static int64_t InUse();
};

}  // namespace game
