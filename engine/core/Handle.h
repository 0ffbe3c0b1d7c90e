#pragma once
// Generational slots: a handle names a slot and the generation it was issued for. When the slot's
// object goes away the generation moves on, and every handle issued for it reads as empty. Tables
// are numbered and the numbers never come back, so a handle kept in a static (an `Instance`
// field) stays safe after its engine is gone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

struct Handle {
  uint32_t table = 0;  // 0: no table (null handle)
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

class HandleTable {
 public:
  HandleTable();
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  Handle Add(Object* object);
  void Remove(Handle h);
  Object* Get(Handle h) const {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
  size_t LiveCount() const { return live_; }
  // Hints the cache at the slot Get(h) reads, for loops that look up many handles; changes nothing.
  void Prefetch(Handle h) const {
    if (h.index < slots_.size()) __builtin_prefetch(&slots_[h.index]);
  }

  // The live table with this number, or nullptr once it is destroyed.
  static const HandleTable* Find(uint32_t id);
  uint32_t Id() const { return id_; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
  };
  std::vector<Slot> slots_;
  uint32_t freeHead_ = UINT32_MAX;
  uint32_t id_;
  size_t live_ = 0;
};

}  // namespace engine
