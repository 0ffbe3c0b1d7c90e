/*
 * Keeps the process-wide catalogue of component, record and struct types, enums and asset kinds
 * that content can name. A type is added by NewType, then described, then passed to FinishType,
 * which checks its fields and, for components, hooks up reference remapping; StructOf takes a
 * struct through these steps the first time a field leads to it. Mistakes are collected as text
 * instead of stopping registration. Validate reports them together with enums and asset kinds that
 * fields use but nobody registered, so those may be registered after the types that use them.
 */
#include "engine/content/Registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Scene.h"

namespace engine {

// These words are for messages. The switch has no default, so a compiler can warn when a new kind
// lacks a word; "?" is left for values outside the enum.
const char* ToString(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "string";
    case FieldKind::Enum: return "enum";
    case FieldKind::Vec2: return "Vec2";
    case FieldKind::Vec3: return "Vec3";
    case FieldKind::Color: return "colour";
    case FieldKind::Rotation: return "rotation";
    case FieldKind::List: return "list";
    case FieldKind::Struct: return "object";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::RecordRef: return "record";
    case FieldKind::TemplateRef: return "template";
    case FieldKind::AssetRef: return "asset";
  }
  return "?";
}

const FieldInfo* TypeDesc::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

// Two names may share a value, since AddEnum reports only repeated names; the first one listed
// wins. An unlisted value gives null.
const char* EnumDesc::NameOf(long long value) const {
  for (auto& [n, v] : values) {
    if (v == value) return n.c_str();
  }
  return nullptr;
}

void CheckContext::Error(std::string_view path, std::string message) {
  // The path is appended as it stands, so it must bring its own separator: "/a" and "/b" give
  // "/a/b".
  diagnostics_.Error(file_, basePath_ + std::string(path), std::move(message));
}

std::string CppName(std::type_index type) {
  int status = 0;
  // The demangler allocates its result with malloc, so it has to be released with free, not
  // delete. If demangling fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? std::string(d.get()) : std::string(type.name());
  // Content speaks of classes by their own names: drop the namespaces (outside template arguments).
  size_t angle = name.find('<');
  // Searching backwards from the first '<' skips any "::" in the arguments:
  // "engine::Ref<engine::GameObject>" becomes "Ref<engine::GameObject>". Without a '<', angle is
  // npos and the whole name is searched.
  size_t colon = name.rfind("::", angle);
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {

// Tells from the type alone, without a value, whether a field can hold scene references, looking
// through lists and structs. It may describe a struct on the way, because StructOf does so on
// first use.
bool HasRefs(TypeRegistry& reg, const ValueOps& ops, int depth = 0) {
  // A struct holding a list of itself would recurse forever; each round through list and struct
  // uses two levels.
  if (depth > 16) return false;
  switch (ops.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: return true;
    case FieldKind::List: return HasRefs(reg, *ops.element, depth + 1);
    case FieldKind::Struct:
      for (const FieldInfo& f : reg.StructOf(ops).fields) {
        if (HasRefs(reg, *f.ops, depth + 1)) return true;
      }
      return false;
    default: return false;
  }
}

// Follows the same shape as HasRefs but over real values, so it needs no depth limit: a struct can
// contain itself only through a list, and the lists in memory end.
void RemapValue(const ValueOps& ops, void* value, const RefRemapper& remap) {
  switch (ops.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: ops.remap(value, remap); break;
    case FieldKind::List: {
      size_t n = ops.size(value);
      for (size_t i = 0; i < n; ++i) RemapValue(*ops.element, ops.at(value, i), remap);
      break;
    }
    case FieldKind::Struct:
      for (const FieldInfo& f : Types().StructOf(ops).fields) RemapValue(*f.ops, f.Address(value), remap);
      break;
    default: break;
  }
}

void RemapRegistered(Component& c, const RefRemapper& remap) {
  const TypeDesc* d = Types().FindByTypeInfo(c.Type());
  if (!d) return;
  // Field access casts this void* back to the root type, so it must be made from a Component* and
  // not from a derived pointer, whose address can differ.
  void* object = static_cast<Component*>(&c);
  for (const FieldInfo& f : d->fields) RemapValue(*f.ops, f.Address(object), remap);
}

void ValidateValue(TypeRegistry& reg, const ValueOps& ops, const std::string& where, std::vector<std::string>& out,
                   int depth = 0) {
  if (depth > 16) return;
  switch (ops.kind) {
    case FieldKind::Enum:
      if (!reg.FindEnum(ops.target)) {
        out.push_back(where + ": its enum type " + CppName(ops.target) + " is not registered; call RegisterEnum");
      }
      break;
    case FieldKind::AssetRef:
      if (!reg.FindAssetKind(ops.target)) {
        out.push_back(where + ": points at " + CppName(ops.target) +
                      ", which is no registered asset kind; call RegisterAssetKind");
      }
      break;
    case FieldKind::List: ValidateValue(reg, *ops.element, where, out, depth + 1); break;
    case FieldKind::Struct: {
      const TypeDesc& s = reg.StructOf(ops);
      // The location restarts at the struct's own name, so a problem in a struct reached through
      // several fields yields identical text, which Validate then merges.
      for (const FieldInfo& f : s.fields) ValidateValue(reg, *f.ops, s.name + "." + f.name, out, depth + 1);
      break;
    }
    default: break;
  }
}

}  // namespace

TypeRegistry::TypeRegistry() = default;
TypeRegistry::~TypeRegistry() = default;

TypeRegistry& Types() {
  // Built on the first call, so registrations that run during static initialization find it ready.
  static TypeRegistry registry;
  return registry;
}

TypeDesc& TypeRegistry::NewType(TypeKind kind, std::string name, std::type_index type) {
  auto d = std::make_unique<TypeDesc>();
  d->kind = kind;
  d->name = std::move(name);
  d->type = type;
  // The description lives on the heap, so this reference stays valid while types_ grows.
  TypeDesc& ref = *d;
  types_.push_back(std::move(d));
  byType_[type] = &ref;
  return ref;
}

// Call once the fields are filled in; problems are recorded and the type stays registered
// regardless.
void TypeRegistry::FinishType(TypeDesc& d) {
  const char* kindName = d.kind == TypeKind::Component ? "component" : d.kind == TypeKind::Record ? "record" : "struct";
  for (const auto& other : types_) {
    // The type is already in types_, so it must skip itself. Names need to be unique only within a
    // kind: a record and a component may share one.
    if (other.get() != &d && other->kind == d.kind && other->name == d.name) {
      problems_.push_back(std::string(kindName) + " type \"" + d.name +
                          "\" is registered twice (two C++ types share the name)");
    }
  }
  std::vector<std::string_view> reserved;
  // These keys belong to the object around the fields in content, so a field of the same name
  // would be ambiguous.
  if (d.kind == TypeKind::Component) reserved = {"type", "enabled"};
  if (d.kind == TypeKind::Record) reserved = {"type", "name"};
  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldInfo& f = d.fields[i];
    std::string where = d.name + "." + f.name;
    if (f.name.empty()) problems_.push_back(d.name + ": a field has no name");
    if (f.name.rfind("//", 0) == 0) problems_.push_back(where + ": names starting with // are comments in content");
    if (std::find(reserved.begin(), reserved.end(), f.name) != reserved.end()) {
      problems_.push_back(where + ": \"" + f.name + "\" is a reserved key in " + kindName + " objects");
    }
    for (size_t j = 0; j < i; ++j) {
      if (d.fields[j].name == f.name) problems_.push_back(where + ": field registered twice");
    }
    // Structs are checked under their own kind, so one with a reference is reported even when only
    // a component uses it.
    if (d.kind != TypeKind::Component && HasRefs(*this, *f.ops)) {
      problems_.push_back(where + ": only components hold references to scene objects (Ref<T>)");
    }
    if (!f.ops->copy) problems_.push_back(where + ": the field's C++ type cannot be copied");
  }
  if (d.kind == TypeKind::Component && d.typeInfo) {
    d.typeInfo->name = d.name;
    byInfo_[d.typeInfo] = &d;
    bool refs = false;
    for (const FieldInfo& f : d.fields) refs = refs || HasRefs(*this, *f.ops);
    // A remap function the component already has is kept; the generic one fills the gap only when
    // some field can hold a reference.
    if (refs && !d.typeInfo->remapRefs) d.typeInfo->remapRefs = &RemapRegistered;
    if (!d.createComponent) problems_.push_back(d.name + ": component types in content need a default constructor");
  }
}

void TypeRegistry::AddEnum(std::string name, std::type_index type,
                           std::vector<std::pair<std::string, long long>> values) {
  // Registering the same C++ type again is ignored, and the first list of values stays.
  if (FindEnum(type)) return;
  auto e = std::make_unique<EnumDesc>();
  e->name = std::move(name);
  e->type = type;
  e->values = std::move(values);
  for (size_t i = 0; i < e->values.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (e->values[i].first == e->values[j].first) {
        problems_.push_back("enum " + e->name + ": the name \"" + e->values[i].first + "\" appears twice");
      }
    }
  }
  enums_.push_back(std::move(e));
}

void TypeRegistry::AddAssetKind(AssetKindDesc kind) {
  if (FindAssetKind(kind.type)) return;
  for (const auto& k : assetKinds_) {
    // The same type was turned away above, so a match here means two different types under one
    // name. It is reported, yet the kind is still added.
    if (k->name == kind.name) problems_.push_back("asset kind \"" + kind.name + "\" is registered twice");
  }
  assetKinds_.push_back(std::make_unique<AssetKindDesc>(std::move(kind)));
}

const TypeDesc* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::FindComponent(std::string_view name) const {
  for (const auto& t : types_) {
    if (t->kind == TypeKind::Component && t->name == name) return t.get();
  }
  return nullptr;
}

const TypeDesc* TypeRegistry::FindRecord(std::string_view name) const {
  for (const auto& t : types_) {
    if (t->kind == TypeKind::Record && t->name == name) return t.get();
  }
  return nullptr;
}

const TypeDesc* TypeRegistry::FindByTypeInfo(const TypeInfo& info) const {
  // Looked up by the address of the TypeInfo, so a copy of one would not be found.
  auto it = byInfo_.find(&info);
  return it == byInfo_.end() ? nullptr : it->second;
}

const EnumDesc* TypeRegistry::FindEnum(std::type_index type) const {
  for (const auto& e : enums_) {
    if (e->type == type) return e.get();
  }
  return nullptr;
}

const AssetKindDesc* TypeRegistry::FindAssetKind(std::type_index type) const {
  for (const auto& k : assetKinds_) {
    if (k->type == type) return k.get();
  }
  return nullptr;
}

const TypeDesc& TypeRegistry::StructOf(const ValueOps& ops) {
  if (const TypeDesc* d = Find(ops.target)) return *d;
  // The entry goes into byType_ before the fields are examined. For a struct with a list of
  // itself, FinishType comes back here through HasRefs and must find this entry instead of
  // describing the struct again.
  TypeDesc& d = NewType(TypeKind::Struct, {}, ops.target);
  ops.describe(d);
  FinishType(d);
  return d;
}

namespace {
template <class T>
std::vector<const T*> Sorted(std::vector<const T*> v) {
  // Ordering by name makes the listings independent of registration order. The pointers still
  // belong to the registry.
  std::sort(v.begin(), v.end(), [](const T* a, const T* b) { return a->name < b->name; });
  return v;
}
}  // namespace

std::vector<const TypeDesc*> TypeRegistry::Components() const {
  std::vector<const TypeDesc*> v;
  for (const auto& t : types_) {
    if (t->kind == TypeKind::Component) v.push_back(t.get());
  }
  return Sorted(std::move(v));
}

std::vector<const TypeDesc*> TypeRegistry::Records() const {
  std::vector<const TypeDesc*> v;
  for (const auto& t : types_) {
    if (t->kind == TypeKind::Record) v.push_back(t.get());
  }
  return Sorted(std::move(v));
}

std::vector<const TypeDesc*> TypeRegistry::Structs() const {
  std::vector<const TypeDesc*> v;
  for (const auto& t : types_) {
    if (t->kind == TypeKind::Struct) v.push_back(t.get());
  }
  return Sorted(std::move(v));
}

std::vector<const EnumDesc*> TypeRegistry::Enums() const {
  std::vector<const EnumDesc*> v;
  for (const auto& e : enums_) v.push_back(e.get());
  return Sorted(std::move(v));
}

std::vector<const AssetKindDesc*> TypeRegistry::AssetKinds() const {
  std::vector<const AssetKindDesc*> v;
  for (const auto& k : assetKinds_) v.push_back(k.get());
  return Sorted(std::move(v));
}

void TypeRegistry::Validate(Diagnostics& out) {
  // Works on a copy, so problems_ survives and a later call can report them again.
  std::vector<std::string> found = problems_;
  // Copy the list first: validating may describe struct types on first use.
  std::vector<TypeDesc*> types;
  for (const auto& t : types_) types.push_back(t.get());
  for (TypeDesc* t : types) {
    for (const FieldInfo& f : t->fields) ValidateValue(*this, *f.ops, t->name + "." + f.name, found);
  }
  // Sorting puts equal messages side by side, which unique needs in order to drop repeats, and
  // gives the report a steady order.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (std::string& p : found) out.Error("registry", "", std::move(p));
}

}  // namespace engine
