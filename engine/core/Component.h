#pragma once
// Component: everything attached to a GameObject — engine components (colliders, agents,
// renderers) and the game's behaviours.
//
// Lifecycle of one component (see docs/architecture.md for the full contract):
//   OnCreate  once, when its object first becomes active in the hierarchy (even if the component
//             is disabled); runs inside the AddComponent / Instantiate / SetActive call.
//   OnEnable  each time it becomes live (object active in hierarchy and component enabled),
//             right after OnCreate the first time; inside the same call.
//   OnStart   once, before its first OnUpdate / OnFixedUpdate, at the start phase of a later
//             frame step (never inside the call that created it); ordered by kStartPriority.
//   OnUpdate, OnFixedUpdate, OnLateUpdate, contact callbacks: only while live and started.
//   OnDisable each time it stops being live: deactivation (also of an ancestor), the enabled
//             switch, destruction of a live object, scene unload.
//   OnDestroy once, when the object (or the component) is really destroyed at the end of the frame.
// Deactivating an object that is already inactive is a no-op, also from inside OnDisable.
// Listen ties an event subscription to this cycle: the handler hears the event exactly while the
// component is live.

#include <string_view>
#include <utility>

#include "engine/core/Callback.h"
#include "engine/core/Connection.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Log;
class Scene;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  Scene& scene() const;
  Log& log() const;
  const TypeInfo& Type() const { return *type_; }
  // Its object is marked for destruction (GameObject::IsDestroyed), read without touching the
  // object: systems stepping long lists of components check it per item.
  bool ObjectDestroyed() const { return objectDestroyed_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Live: enabled and its object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const { return live_; }
  bool IsStarted() const { return started_; }

  // Starts a routine owned by this component's object; it runs at once up to its first wait.
  // Stopped for good when the object is deactivated or destroyed. Must not be called while the
  // object is inactive (logged and ignored).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls fn after `seconds` of scaled game time; still fires while the object is inactive, dies
  // with the object. Keep captures small (Callback has inline storage only).
  void Invoke(Callback fn, float seconds);

  // Calls `handler` at the raises of `event` (an Event, or a wrapper with its MakeConnection and
  // Id) while this component is live. The connection is made at once when the component is live,
  // otherwise when it next becomes live; it leaves the event's list when the component stops being
  // live (before OnDisable), joins again at the end of the list each time it becomes live (before
  // OnEnable) and ends when the component is destroyed. Call it from OnCreate (hear the event from
  // the first enabling on) or OnStart (from the start on); listening again to the same event with
  // the same handler changes nothing. The order in which handlers run is the list's (Event.h).
  template <class E, class H>
  void Listen(E& event, const H& handler) {
    Keep(event.MakeConnection(handler));
  }
  // Ends this component's connections to `event` for good (until it listens again).
  template <class E>
  void StopListening(const E& event) {
    if (listens_) Forget(event.Id());
  }

 private:
  friend class Scene;
  friend class GameObject;
  template <class T>
  friend TypeInfo& TypeOf();

  void Keep(Connection connection);
  void Forget(const detail::EventList* list);

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyMarked_ = false;
  bool objectDestroyed_ = false;
  bool listens_ = false;            // has connections kept by the scene (Listen)
  int listSlot_[3] = {-1, -1, -1};  // positions in the scene's update lists
};

namespace detail {
template <class T, auto Member, auto BaseMember>
constexpr bool Overrides() {
  return !std::is_same_v<decltype(Member), decltype(BaseMember)>;
}
}  // namespace detail

template <class T>
TypeInfo& TypeOf() {
  static_assert(std::is_base_of_v<Component, T>);
  static TypeInfo info = [] {
    TypeInfo t;
    if constexpr (detail::HasTypeName<T>) {
      t.name = T::kTypeName;
    } else {
      t.name = detail::DemangledName(typeid(T));
    }
    if constexpr (detail::Overrides<T, &T::OnUpdate, &Component::OnUpdate>()) t.callbacks |= kCallsUpdate;
    if constexpr (detail::Overrides<T, &T::OnFixedUpdate, &Component::OnFixedUpdate>())
      t.callbacks |= kCallsFixedUpdate;
    if constexpr (detail::Overrides<T, &T::OnLateUpdate, &Component::OnLateUpdate>()) t.callbacks |= kCallsLateUpdate;
    if constexpr (detail::HasStartPriority<T>) t.startPriority = T::kStartPriority;
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      t.clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    }
    return t;
  }();
  return info;
}

}  // namespace engine
