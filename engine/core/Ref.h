#pragma once
// Ref<T>: a weak reference to a GameObject or a Component. It reads as empty once the object is
// destroyed (at the end of the frame it was destroyed in) or removed by a scene load. Keep a Ref
// for anything that lives longer than one call; check it on each use.

#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit, like a pointer
    if (object) handle_ = static_cast<const Object*>(object)->GetHandle();
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}  // NOLINT

  T* Get() const {
    if (handle_.table == 0) return nullptr;
    const HandleTable* table = HandleTable::Find(handle_.table);
    if (!table) return nullptr;
    Object* o = table->Get(handle_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return handle_ == other.handle_; }
  bool operator==(const T* other) const { return Get() == other; }

  void Reset() { handle_ = {}; }
  // True when this Ref was never set (as opposed to set and since destroyed).
  bool IsNull() const { return handle_.table == 0; }
  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

// A Ref to a GameObject or Component that is safe to hold in a game class's static `Instance`
// field: reads as absent once its object is destroyed or its engine is gone.
template <class T>
using InstanceRef = Ref<T>;

}  // namespace engine
