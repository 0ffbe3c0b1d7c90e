#pragma once
// Base of GameObject and Component: a handle in its engine's table, so that Ref<T> can tell
// when it is gone.

#include "engine/core/Handle.h"

namespace engine {

class Object {
 public:
  Object() = default;
  // Copies (template cloning) get their own handle; never copy the identity.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  Handle GetHandle() const { return handle_; }

 private:
  friend class Scene;
  Handle handle_;
};

}  // namespace engine
