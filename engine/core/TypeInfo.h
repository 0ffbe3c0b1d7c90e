#pragma once
// Per-type facts the engine needs about a component type: which callbacks it overrides (so the
// frame loop only visits what it must), its start priority, how to clone it. Built once per type
// the first time the type is added to an object; the content registry adds designer fields and the
// reference remapping used when cloning templates.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;
class RefRemapper;
// Designer fields of a type are described to the content registry through this builder
// (engine/content/Fields.h): `static void DescribeFields(engine::TypeBuilder<T>& r);`.
template <class T>
class TypeBuilder;

enum CallbackBits : uint32_t {
  kCallsUpdate = 1u << 0,
  kCallsFixedUpdate = 1u << 1,
  kCallsLateUpdate = 1u << 2,
};

struct TypeInfo {
  std::string name;
  uint32_t callbacks = 0;
  // Started callbacks run in ascending priority, then in the order the objects became active.
  int startPriority = 0;
  Component* (*clone)(const Component&) = nullptr;  // null: the type cannot be cloned
  // Rewrites Ref fields that point into a cloned tree so they point into the copy. Set by the
  // content registry for types that register fields; types may also set it themselves.
  void (*remapRefs)(Component&, const RefRemapper&) = nullptr;
};

namespace detail {
template <class T>
concept HasStartPriority = requires {
  T::kStartPriority;
};
template <class T>
concept HasTypeName = requires {
  T::kTypeName;
};

std::string DemangledName(const std::type_info& info);
}  // namespace detail

// Defined after Component (Component.h).
template <class T>
TypeInfo& TypeOf();

}  // namespace engine
