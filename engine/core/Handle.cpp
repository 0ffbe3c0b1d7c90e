#include "engine/core/Handle.h"

#include "engine/core/Check.h"

namespace engine {
namespace {
// Indexed by table id; entries of destroyed tables become nullptr and ids are never reused.
std::vector<const HandleTable*>& Tables() {
  static std::vector<const HandleTable*> tables{nullptr};
  return tables;
}
}  // namespace

HandleTable::HandleTable() {
  id_ = static_cast<uint32_t>(Tables().size());
  Tables().push_back(this);
  slots_.reserve(1024);
}

HandleTable::~HandleTable() { Tables()[id_] = nullptr; }

const HandleTable* HandleTable::Find(uint32_t id) {
  auto& t = Tables();
  return id < t.size() ? t[id] : nullptr;
}

Handle HandleTable::Add(Object* object) {
  uint32_t index;
  if (freeHead_ != UINT32_MAX) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  ++live_;
  return {id_, index, slots_[index].generation};
}

void HandleTable::Remove(Handle h) {
  // A stale or foreign handle would put a live slot on the free list: two objects would share it.
  if (!DS_CHECK(h.table == id_ && h.index < slots_.size() && slots_[h.index].generation == h.generation,
                "removing a handle this table did not give out, or one removed already"))
    return;
  Slot& s = slots_[h.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  s.nextFree = freeHead_;
  freeHead_ = h.index;
  --live_;
}

}  // namespace engine
