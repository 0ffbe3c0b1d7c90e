/*
 * Turns each C++ type a designer field may have into one type-erased table of operations, so that
 * loading and describing code can read and write fields through void pointers. The type is matched
 * at compile time by a chain of branches, which sets the kind and the accessors that suit it.
 * Lists link to their element's table, and structs carry a callback that fills in their
 * description on request. A type that matches no branch stops the build.
 */
#pragma once
// OpsOf<T>(): the ValueOps of each C++ type a designer field may have. Included by Fields.h.

#include <limits>
#include <type_traits>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Record.h"
#include "engine/core/Scene.h"  // RefRemapper

namespace engine {

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};
// Depends on a template parameter so that the static_assert using it fires only when that branch
// is instantiated, not whenever the header is parsed.
template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
std::string DescribedName() {
  if constexpr (HasTypeName<T>) {
    return std::string(T::kTypeName);
  } else {
    return DemangledName(typeid(T));
  }
}
}  // namespace detail

// The table is built on the first call for T and lives until the program ends, so callers and list
// tables may keep its address. The void pointers passed to its accessors must point at a real T,
// as nothing checks this.
template <class T>
const ValueOps& OpsOf() {
  static const ValueOps ops = [] {
    ValueOps o;
    o.type = typeid(T);
    // Starts as T itself, which is what enum lookup needs; lists, references and pointers replace
    // it below with the type they hold or point at.
    o.target = typeid(T);
    o.cppName = typeid(T).name();
    if constexpr (std::is_copy_assignable_v<T>) {
      o.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    }
    // Must come before the integral branch, because bool also counts as an integral type.
    if constexpr (std::is_same_v<T, bool>) {
      o.kind = FieldKind::Bool;
      o.setInt = [](void* p, long long v) { *static_cast<bool*>(p) = v != 0; };
      o.getInt = [](const void* p) -> long long { return *static_cast<const bool*>(p) ? 1 : 0; };
      o.minInt = 0;
      o.maxInt = 1;
    } else if constexpr (std::is_enum_v<T>) {
      o.kind = FieldKind::Enum;
      o.setInt = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
      o.getInt = [](const void* p) -> long long { return static_cast<long long>(*static_cast<const T*>(p)); };
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(sizeof(T) <= sizeof(long long));
      o.kind = FieldKind::Int;
      // The cast does not check the range: 300 stored in an 8-bit unsigned field becomes 44.
      // Compare with minInt and maxInt first.
      o.setInt = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
      o.getInt = [](const void* p) -> long long { return static_cast<long long>(*static_cast<const T*>(p)); };
      o.minInt = static_cast<long long>(std::numeric_limits<T>::min());
      // An unsigned 64-bit maximum does not fit in long long, so it is capped there; a 32-bit
      // unsigned field keeps its full 4294967295.
      o.maxInt = sizeof(T) >= sizeof(long long) && std::is_unsigned_v<T>
                     ? std::numeric_limits<long long>::max()
                     : static_cast<long long>(std::numeric_limits<T>::max());
    } else if constexpr (std::is_floating_point_v<T>) {
      o.kind = FieldKind::Float;
      o.setFloat = [](void* p, double v) { *static_cast<T*>(p) = static_cast<T>(v); };
      o.getFloat = [](const void* p) -> double { return static_cast<double>(*static_cast<const T*>(p)); };
    } else if constexpr (std::is_same_v<T, std::string>) {
      o.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<T, Vec2>) {
      o.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<T, Vec3>) {
      o.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<T, Vec4>) {
      o.kind = FieldKind::Color;
    } else if constexpr (std::is_same_v<T, Quat>) {
      o.kind = FieldKind::Rotation;
    } else if constexpr (detail::IsVector<T>::value) {
      using E = typename detail::IsVector<T>::Element;
      static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no addressable elements; use std::vector<char>");
      o.kind = FieldKind::List;
      o.element = &OpsOf<E>();
      o.target = typeid(E);
      o.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
      o.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
      // The index must be below size(), and the returned address goes stale once a resize
      // reallocates the vector.
      o.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (detail::IsRef<T>::value) {
      using U = typename detail::IsRef<T>::Target;
      o.target = typeid(U);
      o.remap = [](void* f, const RefRemapper& m) { m.Remap(*static_cast<T*>(f)); };
      if constexpr (std::is_same_v<U, GameObject>) {
        o.kind = FieldKind::ObjectRef;
        o.accepts = [](const void*) { return true; };
        o.setRef = [](void* f, void* t) { *static_cast<T*>(f) = Ref<U>(static_cast<GameObject*>(t)); };
      } else {
        static_assert(std::is_base_of_v<Component, U>, "Ref fields point at a GameObject or a component");
        o.kind = FieldKind::ComponentRef;
        o.accepts = [](const void* t) { return dynamic_cast<const U*>(static_cast<const Component*>(t)) != nullptr; };
        // The pointer must have been a Component* before it became void*, since the cast back
        // assumes that address. A component of another type yields null.
        o.setRef = [](void* f, void* t) { *static_cast<T*>(f) = Ref<U>(dynamic_cast<U*>(static_cast<Component*>(t))); };
      }
    } else if constexpr (std::is_pointer_v<T>) {
      using P = std::remove_cv_t<std::remove_pointer_t<T>>;
      o.target = typeid(P);
      o.getPtr = [](const void* f) -> const void* { return *static_cast<const T*>(f); };
      // The base test needs P's full definition, so a forward declaration is not enough for a
      // record or asset field.
      if constexpr (std::is_base_of_v<Record, P>) {
        o.kind = FieldKind::RecordRef;
        o.accepts = [](const void* t) { return dynamic_cast<const P*>(static_cast<const Record*>(t)) != nullptr; };
        o.setPtr = [](void* f, const void* t) {
          *static_cast<T*>(f) = const_cast<P*>(dynamic_cast<const P*>(static_cast<const Record*>(t)));
        };
        // Replaces the getter above: converting to Record* first gives the same address that
        // setPtr and accepts expect, even if Record is not at the start of P.
        o.getPtr = [](const void* f) -> const void* { return static_cast<const Record*>(*static_cast<const T*>(f)); };
      } else if constexpr (std::is_same_v<P, Template>) {
        static_assert(std::is_const_v<std::remove_pointer_t<T>>, "template fields are const Template*");
        o.kind = FieldKind::TemplateRef;
        o.setPtr = [](void* f, const void* t) { *static_cast<T*>(f) = static_cast<const Template*>(t); };
      } else {
        static_assert(std::is_class_v<P>, "pointer fields point at a record, a template or an asset");
        o.kind = FieldKind::AssetRef;
        // Unlike records, assets have no runtime type check here, so the caller must match the
        // target type beforehand.
        o.setPtr = [](void* f, const void* t) { *static_cast<T*>(f) = const_cast<P*>(static_cast<const P*>(t)); };
      }
    } else if constexpr (detail::Described<T>) {
      static_assert(!std::is_base_of_v<Component, T> && !std::is_base_of_v<Record, T>,
                    "components and records are referenced, not embedded");
      o.kind = FieldKind::Struct;
      // Runs only when called, not while the table is being built, so a struct holding a list of
      // itself does not re-enter its own static initialisation.
      o.describe = [](TypeDesc& d) {
        d.kind = TypeKind::Struct;
        d.name = detail::DescribedName<T>();
        d.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>) {
          // The default-constructed instance supplies the defaults shown in the format reference.
          // Its deleter casts back to T so that the right destructor runs.
          d.prototype = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        }
        TypeBuilder<T> b(d, std::make_shared<detail::RootCaster<T, T>>());
        T::DescribeFields(b);
      };
    } else {
      static_assert(detail::kAlwaysFalse<T>, "this C++ type cannot be a designer field (see Fields.h)");
    }
    return o;
  }();
  return ops;
}

}  // namespace engine
