#pragma once
// The registry of content types: every component type, record type, enum and asset kind that
// content files may name. One per process (engine::Types()), filled by explicit calls: each module
// has one function that registers its types, and the program calls those functions at start-up
// (tests call them too). Registering the same type again is a no-op.
//
//   void RegisterFlowTypes() {                         // game/flow, called by game::RegisterGameTypes
//     auto& r = engine::Types();
//     r.RegisterComponent<GameManager>();              // content name = class name
//     r.RegisterComponent<SceneSystem>();
//     r.RegisterRecord<LevelDatas>();                  // LevelInfo (a struct field) comes along
//     r.RegisterEnum<SceneTypes>("SceneTypes", {"Logo", "Loading", "Game", "MainMenu"});
//   }
//
// The fields come from each class's DescribeFields (Fields.h). An explicit list per module, rather
// than self-registering statics, because a static library drops object files nothing refers to,
// and many behaviours are only ever named by content.
//
// Asset kinds (models, animation machines, sounds, icons) are registered by the module that owns
// them: a folder under content/ whose *.json files are read by the kind's loader (one asset per
// file, named by its stem), and/or built-in names. A field `const A* x` then takes an asset name.
//
//   engine::Types().RegisterAssetKind<SoundDef>("sound", "sounds",
//       [](const engine::AssetFile& f, engine::Diagnostics& d) { return ParseSound(f, d); });

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/Diagnostics.h"
#include "engine/content/Fields.h"
#include "engine/content/Record.h"

namespace engine {

class Content;

struct EnumDesc {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<std::pair<std::string, long long>> values;
  const char* NameOf(long long value) const;  // nullptr when no name has that value
};

// One asset file handed to a kind's loader.
struct AssetFile {
  std::string path;  // as shown in diagnostics: "content/sounds/pistol_shot_01.json"
  std::string name;  // the asset's name: the file's stem
  std::string text;  // the file's contents (JSON with // comments; parse it with comments allowed)
};

struct AssetKindDesc {
  std::string name;  // "sound": used in messages and the format reference
  std::type_index type = typeid(void);
  std::string folder;  // under content/; empty: no files
  // Reads one file; returns null after reporting its problems.
  std::function<std::shared_ptr<const void>(const AssetFile&, Diagnostics&)> load;
  // Names the kind knows without a file; may be empty.
  std::function<const void*(std::string_view)> builtin;
  std::string doc;
};

// Handed to the Check rules of a type (TypeBuilder::Check). Errors are reported at the checked
// object's file and JSON path; `path` is a JSON pointer below the object ("/levelInfos/0/miniBosses").
class CheckContext {
 public:
  CheckContext(const Content& content, Diagnostics& diagnostics, std::string file, std::string basePath)
      : content_(content), diagnostics_(diagnostics), file_(std::move(file)), basePath_(std::move(basePath)) {}
  void Error(std::string_view path, std::string message);
  const Content& content() const { return content_; }

 private:
  const Content& content_;
  Diagnostics& diagnostics_;
  std::string file_;
  std::string basePath_;
};

class TypeRegistry {
 public:
  TypeRegistry();
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // A component type content may add to objects, named by `name` (default: its class name or
  // kTypeName). Also names the type in TypeOf<T>() and fills its remapRefs hook.
  template <class T>
  const TypeDesc& RegisterComponent(std::string name = {}) {
    static_assert(std::is_base_of_v<Component, T>);
    if (const TypeDesc* d = Find(typeid(T))) return *d;
    TypeDesc& d = NewType(TypeKind::Component, name.empty() ? detail::DescribedName<T>() : std::move(name), typeid(T));
    d.typeInfo = &TypeOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      d.createComponent = []() -> Component* { return new T(); };
      d.prototype =
          std::shared_ptr<void>(static_cast<Component*>(new T()), [](void* p) { delete static_cast<Component*>(p); });
    }
    if constexpr (detail::Described<T>) {
      TypeBuilder<T> b(d, std::make_shared<detail::RootCaster<T, Component>>());
      T::DescribeFields(b);
    }
    FinishType(d);
    return d;
  }

  // A record type content/records files may hold ("type": name).
  template <class T>
  const TypeDesc& RegisterRecord(std::string name = {}) {
    static_assert(std::is_base_of_v<Record, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>);
    static_assert(std::is_copy_constructible_v<T>, "records are copyable (working copies)");
    if (const TypeDesc* d = Find(typeid(T))) return *d;
    TypeDesc& d = NewType(TypeKind::Record, name.empty() ? detail::DescribedName<T>() : std::move(name), typeid(T));
    d.createRecord = []() -> Record* { return new T(); };
    d.prototype = std::shared_ptr<void>(static_cast<Record*>(new T()), [](void* p) { delete static_cast<Record*>(p); });
    if constexpr (detail::Described<T>) {
      TypeBuilder<T> b(d, std::make_shared<detail::RootCaster<T, Record>>());
      T::DescribeFields(b);
    }
    FinishType(d);
    return d;
  }

  // An enum whose values content names; names in order are the values 0, 1, 2...
  template <class E>
  void RegisterEnum(std::string name, std::initializer_list<const char*> names) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::pair<std::string, long long>> v;
    long long i = 0;
    for (const char* n : names) v.emplace_back(n, i++);
    AddEnum(std::move(name), typeid(E), std::move(v));
  }
  template <class E>
  void RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::pair<std::string, long long>> v;
    for (auto& [n, e] : values) v.emplace_back(n, static_cast<long long>(e));
    AddEnum(std::move(name), typeid(E), std::move(v));
  }

  // An asset kind: fields of type `const A*` take the name of one of its assets.
  template <class A>
  void RegisterAssetKind(std::string name, std::string folder,
                         std::function<std::unique_ptr<A>(const AssetFile&, Diagnostics&)> load,
                         std::function<const A*(std::string_view)> builtin = {}, std::string doc = {}) {
    AssetKindDesc k;
    k.name = std::move(name);
    k.type = typeid(A);
    k.folder = std::move(folder);
    if (load) {
      k.load = [load = std::move(load)](const AssetFile& f, Diagnostics& d) -> std::shared_ptr<const void> {
        return std::shared_ptr<const A>(load(f, d));
      };
    }
    if (builtin) {
      k.builtin = [builtin = std::move(builtin)](std::string_view n) -> const void* { return builtin(n); };
    }
    k.doc = std::move(doc);
    AddAssetKind(std::move(k));
  }

  const TypeDesc* Find(std::type_index type) const;
  const TypeDesc* FindComponent(std::string_view name) const;
  const TypeDesc* FindRecord(std::string_view name) const;
  const TypeDesc* FindByTypeInfo(const TypeInfo& info) const;
  const EnumDesc* FindEnum(std::type_index type) const;
  const AssetKindDesc* FindAssetKind(std::type_index type) const;
  // The description of a struct field's type (made on first use).
  const TypeDesc& StructOf(const ValueOps& ops);

  std::vector<const TypeDesc*> Components() const;  // in name order
  std::vector<const TypeDesc*> Records() const;
  std::vector<const TypeDesc*> Structs() const;
  std::vector<const EnumDesc*> Enums() const;
  std::vector<const AssetKindDesc*> AssetKinds() const;

  // Mistakes in the registrations themselves (duplicate field names, reserved keys, asset or enum
  // types nobody registered), as diagnostics of the file "registry".
  void Validate(Diagnostics& out);

 private:
  TypeDesc& NewType(TypeKind kind, std::string name, std::type_index type);
  void FinishType(TypeDesc& d);
  void AddEnum(std::string name, std::type_index type, std::vector<std::pair<std::string, long long>> values);
  void AddAssetKind(AssetKindDesc kind);

  std::vector<std::unique_ptr<TypeDesc>> types_;
  std::unordered_map<std::type_index, TypeDesc*> byType_;
  std::unordered_map<const TypeInfo*, TypeDesc*> byInfo_;
  std::vector<std::unique_ptr<EnumDesc>> enums_;
  std::vector<std::unique_ptr<AssetKindDesc>> assetKinds_;
  std::vector<std::string> problems_;
};

// The process's registry.
TypeRegistry& Types();

// The C++ class name of a type without namespaces ("EnemyPool"), for messages.
std::string CppName(std::type_index type);

}  // namespace engine
