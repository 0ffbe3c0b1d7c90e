/*
 * Open-addressing hash table of collider pairs with linear probing. Key 0 marks an empty slot, so
 * the pair (0, 0) cannot be stored. Touch refreshes or inserts an entry, and growth keeps the
 * table at most half full, so every probe reaches an empty slot.
 */
#include "engine/physics/detail/ContactTable.h"

#include <bit>

namespace engine::physics::detail {

ContactTable::ContactTable(uint32_t initialCapacity) {
  capacity_ = std::bit_ceil(initialCapacity < 16 ? 16u : initialCapacity);
  mask_ = capacity_ - 1;
  // Capacity 16 gives 60, leaving 4 bits of a 64-bit value: slots 0 to 15.
  shift_ = 64 - std::countr_zero(capacity_);
  slots_.assign(capacity_, ContactEntry{});
}

void ContactTable::Touch(uint32_t low, uint32_t high, uint32_t epochLow, uint32_t epochHigh, PairKind kind,
                         uint32_t stamp) {
  const uint64_t key = (static_cast<uint64_t>(low) << 32) | high;
  uint32_t i = Home(key);
  while (true) {
    ContactEntry& e = slots_[i];
    if (e.key == key) {
      // A changed epoch or kind makes a known pair fresh again without a second entry.
      if (e.epochLow != epochLow || e.epochHigh != epochHigh || e.kind != kind) {
        e.epochLow = epochLow;
        e.epochHigh = epochHigh;
        e.kind = kind;
        e.fresh = true;
      }
      e.stamp = stamp;
      return;
    }
    if (e.key == 0) break;
    i = (i + 1) & mask_;
  }
  // At capacity 16 the eighth entry fits (16 > 16 is false) and the ninth grows the table.
  if ((size_ + 1) * 2 > capacity_) {
    Grow();
    // Growing moved the entries, so i is stale and the search restarts.
    Touch(low, high, epochLow, epochHigh, kind, stamp);
    return;
  }
  ContactEntry& e = slots_[i];
  e.key = key;
  e.epochLow = epochLow;
  e.epochHigh = epochHigh;
  e.stamp = stamp;
  e.kind = kind;
  e.fresh = true;
  ++size_;
}

void ContactTable::EraseAt(uint32_t i) {
  // Backward shift: pull later members of the cluster into the hole unless that would move one
  // before its home slot.
  uint32_t hole = i;
  uint32_t j = i;
  while (true) {
    j = (j + 1) & mask_;
    ContactEntry& e = slots_[j];
    if (e.key == 0) break;
    // With capacity 16, hole 15 and j 1, home 14 gives 3 >= 2 and moves; home 0 gives 1 >= 2 and
    // stays.
    const uint32_t home = Home(e.key);
    // Distance from home to j and from home to the hole, both going forward around the ring.
    if (((j - home) & mask_) >= ((j - hole) & mask_)) {
      slots_[hole] = e;
      hole = j;
    }
  }
  slots_[hole] = ContactEntry{};
  --size_;
}

void ContactTable::Grow() {
  std::vector<ContactEntry> old;
  old.swap(slots_);
  capacity_ *= 2;
  mask_ = capacity_ - 1;
  shift_ = 64 - std::countr_zero(capacity_);
  slots_.assign(capacity_, ContactEntry{});
  size_ = 0;
  for (const ContactEntry& e : old) {
    if (e.key == 0) continue;
    uint32_t i = Home(e.key);
    while (slots_[i].key != 0) i = (i + 1) & mask_;
    slots_[i] = e;
    ++size_;
  }
}

}  // namespace engine::physics::detail
