#pragma once
// The contacts alive between steps, keyed by the pair of collider slots. Open addressing with
// linear probing and backward-shift deletion: no tombstones, no allocation once the table has
// grown to the largest number of contacts seen.

#include <cstdint>
#include <vector>

namespace engine::physics::detail {

enum class PairKind : uint8_t { Trigger, Solid };

struct ContactEntry {
  uint64_t key = 0;  // (low slot << 32) | high slot; 0 marks an empty slot (a pair is never (0, 0))
  uint32_t epochLow = 0;
  uint32_t epochHigh = 0;
  uint32_t stamp = 0;  // the step that last saw the pair overlapping
  PairKind kind = PairKind::Trigger;
  bool fresh = false;  // not reported yet

  uint32_t Low() const { return static_cast<uint32_t>(key >> 32); }
  uint32_t High() const { return static_cast<uint32_t>(key); }
};

class ContactTable {
 public:
  explicit ContactTable(uint32_t initialCapacity = 1024);

  // Marks (low, high) as overlapping in step `stamp`. A missing pair, or one recorded for other
  // epochs or another kind (one of the colliders left and came back), starts fresh.
  void Touch(uint32_t low, uint32_t high, uint32_t epochLow, uint32_t epochHigh, PairKind kind, uint32_t stamp);

  // Visits every entry; `keep(entry)` returns false to remove it. Entries may be visited twice when
  // a removal shifts a wrapped cluster; callers keep their visit idempotent.
  template <class Keep>
  void Sweep(Keep&& keep) {
    uint32_t i = 0;
    while (i < capacity_) {
      ContactEntry& e = slots_[i];
      if (e.key != 0 && !keep(e)) {
        EraseAt(i);
        continue;  // slot i now holds a shifted entry (or is empty)
      }
      ++i;
    }
  }

  uint32_t Size() const { return size_; }
  uint32_t Capacity() const { return capacity_; }

 private:
  uint32_t Home(uint64_t key) const { return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void EraseAt(uint32_t i);
  void Grow();

  std::vector<ContactEntry> slots_;
  uint32_t capacity_ = 0;  // a power of two
  uint32_t mask_ = 0;
  int shift_ = 0;
  uint32_t size_ = 0;
};

}  // namespace engine::physics::detail
