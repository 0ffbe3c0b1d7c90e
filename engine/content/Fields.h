#pragma once
// Designer fields: how a component, record or plain struct tells the content loader which of its
// members the level designer sets. Each type describes its fields once, in one static function
// next to the class:
//
//   // PlayerMovement.h
//   static void DescribeFields(engine::TypeBuilder<PlayerMovement>& r);
//   float speed = 5.0f;                     // the default lives here, in the initializer, once
//   // PlayerMovement.cpp
//   DS_FIELDS(PlayerMovement) {
//     r.Field("speed", &PlayerMovement::speed).Min(0).Doc("units per second");
//     r.Field("enemyLayer", &PlayerMovement::enemyLayer).LayerMask();
//   }
//
// The field name is the game's member name and the JSON key. The C++ type picks the JSON form:
//   bool, integers, float/double, std::string     JSON bool / integer / number / string
//   enums (RegisterEnum)                            the value's name: "Forward"
//   Vec2, Vec3                                      [x, y] / [x, y, z]
//   Color (Vec4)                                    [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb[aa]"
//   Quat                                            Euler degrees [x, y, z]
//   std::vector<T> of any of these                  JSON array
//   a struct with its own DescribeFields            JSON object
//   Ref<GameObject>, Ref<T> (T a component)         a path: inside a template relative to its root
//                                                   ("Model/RightShoulder", "." = the root), in a scene
//                                                   from a root object ("Player/DirectionKeeper");
//                                                   "path#Type" picks the component by type name
//   T* / const T* (T a Record)                      a record's name
//   const Template*                                 a template's name
//   const A* (A a registered asset kind)            an asset's name
// Unset references read as empty/null. Defaults are read from a default-constructed object, so
// content files state only what differs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

// Defines the DescribeFields function of Class: DS_FIELDS(Enemy) { r.Field("speed", &Enemy::speed); }
#define DS_FIELDS(Class) void Class::DescribeFields(::engine::TypeBuilder<Class>& r)

namespace engine {

class CheckContext;
class Record;
class Template;
struct TypeDesc;

enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vec2,
  Vec3,
  Color,
  Rotation,
  List,
  Struct,
  ObjectRef,
  ComponentRef,
  RecordRef,
  TemplateRef,
  AssetRef,
};
const char* ToString(FieldKind kind);

// What a number, string or list field means beyond its C++ type.
enum class FieldHint : uint8_t {
  None,
  LayerMask,  // integer: a list of layer names (or one name) from project.json
  Layer,      // integer: one layer name
  Tag,        // string: one of the project's tags
  SceneName,  // string: a scene of the build list
};

// How the loader reads and writes one C++ value type; one static instance per type (OpsOf<T>()).
struct ValueOps {
  FieldKind kind = FieldKind::Bool;
  std::type_index type = typeid(void);    // the value's own C++ type
  std::type_index target = typeid(void);  // Enum / Struct: that type; refs: the referenced type
  const char* cppName = "";
  void (*copy)(void* dst, const void* src) = nullptr;
  // Bool, Int, Enum
  void (*setInt)(void*, long long) = nullptr;
  long long (*getInt)(const void*) = nullptr;
  long long minInt = 0, maxInt = 0;  // what the C++ type can hold
  // Float
  void (*setFloat)(void*, double) = nullptr;
  double (*getFloat)(const void*) = nullptr;
  // List (std::vector)
  const ValueOps* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Struct: fills the struct's description (its DescribeFields)
  void (*describe)(TypeDesc&) = nullptr;
  // ObjectRef / ComponentRef: `target` is a GameObject* or Component*
  bool (*accepts)(const void* target) = nullptr;  // also RecordRef: target is a Record*
  void (*setRef)(void* field, void* target) = nullptr;
  void (*remap)(void* field, const RefRemapper&) = nullptr;
  // RecordRef / TemplateRef / AssetRef: a pointer field
  void (*setPtr)(void* field, const void* target) = nullptr;
  const void* (*getPtr)(const void* field) = nullptr;
};

template <class T>
const ValueOps& OpsOf();

// Where one field lives inside an object. `object` is the object's registered root pointer:
// Component* for components, Record* for records, the struct itself for structs.
struct FieldAccess {
  virtual ~FieldAccess() = default;
  virtual void* Address(void* object) const = 0;
};

struct FieldInfo {
  std::string name;
  const ValueOps* ops = nullptr;
  std::shared_ptr<const FieldAccess> access;
  FieldHint hint = FieldHint::None;
  std::optional<double> min, max;  // numbers, and the elements of number lists
  int minCount = 0;                // lists
  int maxCount = -1;               // lists; -1: no limit
  bool required = false;           // references and names: must be set
  std::string doc;

  void* Address(void* object) const { return access->Address(object); }
  const void* Address(const void* object) const { return access->Address(const_cast<void*>(object)); }
};

enum class TypeKind : uint8_t { Component, Record, Struct };

// A registered component, record or struct type.
struct TypeDesc {
  TypeKind kind = TypeKind::Struct;
  std::string name;
  std::type_index type = typeid(void);
  std::string doc;
  std::vector<FieldInfo> fields;
  std::vector<std::function<void(const void* object, CheckContext&)>> checks;
  Component* (*createComponent)() = nullptr;  // components
  TypeInfo* typeInfo = nullptr;               // components
  Record* (*createRecord)() = nullptr;        // records
  // A default-constructed object (root pointer) the defaults are read from; null for abstract types.
  std::shared_ptr<void> prototype;

  const FieldInfo* FindField(std::string_view fieldName) const;
};

namespace detail {
template <class C>
struct Caster {
  virtual ~Caster() = default;
  virtual C* Cast(void* object) const = 0;
};
template <class C, class Root>
struct RootCaster final : Caster<C> {
  C* Cast(void* object) const override { return static_cast<C*>(static_cast<Root*>(object)); }
};
template <class B, class C>
struct BaseCaster final : Caster<B> {
  explicit BaseCaster(std::shared_ptr<const Caster<C>> c) : inner(std::move(c)) {}
  B* Cast(void* object) const override { return inner->Cast(object); }
  std::shared_ptr<const Caster<C>> inner;
};
template <class C, class B, class M>
struct MemberAccess final : FieldAccess {
  MemberAccess(std::shared_ptr<const Caster<C>> c, M B::*m) : caster(std::move(c)), member(m) {}
  void* Address(void* object) const override {
    B* b = caster->Cast(object);
    return &(b->*member);
  }
  std::shared_ptr<const Caster<C>> caster;
  M B::*member;
};
template <class T>
concept Described = requires(TypeBuilder<T>& b) {
  T::DescribeFields(b);
};
}  // namespace detail

// Chained options of one field: r.Field("poolSize", &EnemyPool::poolSize).Min(1).Doc("objects").
class FieldSpec {
 public:
  FieldSpec(TypeDesc& desc, size_t index) : desc_(&desc), index_(index) {}
  FieldSpec& Min(double v) {
    Info().min = v;
    return *this;
  }
  FieldSpec& Max(double v) {
    Info().max = v;
    return *this;
  }
  FieldSpec& Range(double lo, double hi) {
    Info().min = lo;
    Info().max = hi;
    return *this;
  }
  FieldSpec& Count(int minCount, int maxCount = -1) {
    Info().minCount = minCount;
    Info().maxCount = maxCount;
    return *this;
  }
  FieldSpec& LayerMask() {
    Info().hint = FieldHint::LayerMask;
    return *this;
  }
  FieldSpec& Layer() {
    Info().hint = FieldHint::Layer;
    return *this;
  }
  FieldSpec& Tag() {
    Info().hint = FieldHint::Tag;
    return *this;
  }
  FieldSpec& SceneName() {
    Info().hint = FieldHint::SceneName;
    return *this;
  }
  FieldSpec& Required() {
    Info().required = true;
    return *this;
  }
  FieldSpec& Doc(std::string text) {
    Info().doc = std::move(text);
    return *this;
  }

 private:
  FieldInfo& Info() { return desc_->fields[index_]; }
  TypeDesc* desc_;
  size_t index_;
};

// Handed to a type's DescribeFields. Field() adds one designer field; Base<B>() adds the fields of
// a base class that has its own DescribeFields; Check() adds a rule run after every reference is
// linked (report with CheckContext::Error); Doc() describes the type in the format reference.
template <class C>
class TypeBuilder {
 public:
  TypeBuilder(TypeDesc& desc, std::shared_ptr<const detail::Caster<C>> caster)
      : desc_(desc), caster_(std::move(caster)) {}

  template <class M, class B>
  FieldSpec Field(std::string_view name, M B::*member) {
    static_assert(std::is_base_of_v<B, C>, "the member must belong to this class or a base");
    FieldInfo f;
    f.name = std::string(name);
    f.ops = &OpsOf<M>();
    f.access = std::make_shared<detail::MemberAccess<C, B, M>>(caster_, member);
    desc_.fields.push_back(std::move(f));
    return FieldSpec(desc_, desc_.fields.size() - 1);
  }

  template <class B>
  void Base() {
    static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>);
    static_assert(detail::Described<B>, "the base class needs its own DescribeFields");
    TypeBuilder<B> b(desc_, std::make_shared<detail::BaseCaster<B, C>>(caster_));
    B::DescribeFields(b);
  }

  void Check(std::function<void(const C&, CheckContext&)> rule) {
    desc_.checks.push_back([caster = caster_, rule = std::move(rule)](const void* object, CheckContext& ctx) {
      rule(*caster->Cast(const_cast<void*>(object)), ctx);
    });
  }

  void Doc(std::string text) { desc_.doc = std::move(text); }

 private:
  TypeDesc& desc_;
  std::shared_ptr<const detail::Caster<C>> caster_;
};

}  // namespace engine

#include "engine/content/FieldOps.h"
