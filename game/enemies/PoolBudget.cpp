/*
 * Keeps the one count that all pools share: Claim adds what it grants, Release subtracts it.
 */
#include "game/enemies/PoolBudget.h"

#include <algorithm>

namespace game {

namespace {
int64_t gInUse = 0;
}  // namespace

int64_t PoolBudget::Claim(int64_t wanted) {
  // With 149990 in use, a wish for 50 is granted 10; a negative wish counts as 0.
  const int64_t granted = std::clamp<int64_t>(kPooledObjectBudget - gInUse, 0, std::max<int64_t>(wanted, 0));
  gInUse += granted;
  return granted;
}

void PoolBudget::Release(int64_t count) { gInUse = std::max<int64_t>(0, gInUse - count); }

int64_t PoolBudget::InUse() { return gInUse; }

}  // namespace game
