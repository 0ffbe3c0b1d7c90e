/*
 * Hands activation and parent changes to the scene, and attaches components: each is linked to its
 * owner, registered, stored, and started at once if the object is already active in the hierarchy.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->Refresh(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component& c = *component;
  c.owner_ = this;
  c.type_ = &type;
  c.objectDestroyed_ = destroyMarked_;
  scene_->Register(c);
  components_.push_back(std::move(component));
  if (activeInHierarchy_) {
    // The component is already in components_, so its OnCreate can look it up; c refers to the
    // heap object and stays valid if OnCreate adds components and the vector grows.
    c.created_ = true;
    c.OnCreate();
    scene_->UpdateLive(c);
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component* raw = component.get();
  Attach(std::move(component), type);
  return raw;
}

void GameObject::OnParentChanged() { scene_->OnParentChanged(*this); }

}  // namespace engine
