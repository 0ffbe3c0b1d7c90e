#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active switch, a Transform and
// components. Objects are made and destroyed through the Scene (engine.scene()).

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string objectName);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // 0..31

  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  // Activation. Activating runs OnCreate / OnEnable of the subtree's components inside this call;
  // deactivating runs OnDisable and stops the subtree's routines. Setting the current state again
  // is a no-op.
  void SetActive(bool active);
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Marked for destruction at the end of this frame (callbacks have already stopped).
  bool IsDestroyed() const { return destroyMarked_; }
  // Active in the hierarchy and not marked for destruction.
  bool IsAlive() const { return activeInHierarchy_ && !destroyMarked_; }
  bool IsPersistent() const { return persistent_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), TypeOf<T>());
    return raw;
  }
  // Adds a component made elsewhere (the content loader); `type` describes its dynamic type.
  Component* AddComponent(std::unique_ptr<Component> component, const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->destroyMarked_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_) {
      if (c->destroyMarked_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // Depth-first in hierarchy order, starting with this object. Inactive objects are skipped
  // unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.ChildCount(); ++i) {
      if (T* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (int i = 0; i < transform_.ChildCount(); ++i) {
      transform_.GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  std::span<const std::unique_ptr<Component>> Components() const { return components_; }
  int RoutineCount() const { return routineCount_; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  friend class RoutineScheduler;
  void Attach(std::unique_ptr<Component> component, const TypeInfo& type);
  void OnParentChanged();

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyMarked_ = false;
  bool persistent_ = false;
  bool building_ = false;  // inside Instantiate: lifecycle waits until the tree is complete
  int routineCount_ = 0;   // live routines owned by this object
  uint64_t activationSerial_ = 0;
};

}  // namespace engine
