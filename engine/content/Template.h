#pragma once
// Template: an object tree from content/templates/ (or a variant of another template, or a scene
// object made from a template with overrides), compiled once when content loads. Instantiate
// builds a fresh copy with Scene::BeginBuild / EndBuild: every component is made new, its designer
// fields are copied from the template, then references inside the tree are pointed at the copy;
// OnCreate / OnEnable run inside the call when the root is active, OnStart at the next start phase.
// Templates live as long as the Content that loaded them (the whole run); fields hold them as
// `const engine::Template*`.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;
struct TemplateData;

class Template {
 public:
  explicit Template(std::unique_ptr<TemplateData> data);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& Name() const;
  // The file it came from, as shown in diagnostics.
  const std::string& File() const;

  // At the template's own root pose, as a child of `parent` (keeping that local pose) or a root.
  GameObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;
  // At a world position and rotation, under `parent` if given.
  GameObject* Instantiate(Scene& scene, Vec3 position, Quat rotation, Transform* parent = nullptr) const;

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 Scale() const;

  // The template's own copy of a component (what instances copy their fields from), at `path`
  // below the root ("" or "." = the root): for cross-record checks and tools. Null when absent.
  // Allocates nothing: the game asks for prototypes while it plays (damage numbers on a hit).
  template <class T>
  const T* Prototype(std::string_view path = {}) const {
    return dynamic_cast<const T*>(
        FindPrototype(path, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }));
  }
  std::vector<const Component*> PrototypesAt(std::string_view path) const;

  const TemplateData& Data() const { return *data_; }

 private:
  // The node at `path` ("" or "." = the root), or -1.
  int NodeAt(std::string_view path) const;
  // The first prototype at `path` that `match` accepts, or null.
  const Component* FindPrototype(std::string_view path, bool (*match)(const Component*)) const;

  std::unique_ptr<TemplateData> data_;
};

}  // namespace engine
