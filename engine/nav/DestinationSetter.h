#pragma once
// Destination setters: components next to a NavMeshAgent that keep giving it a destination taken
// from a target transform, every frame just before the agents move, while the setter is live.
// Switching a setter off leaves the agent going to the last destination it was given.
//
// DestinationSetter: the destination is the target's position. Agents following the same target
// share one distance field, which keeps a horde chasing the character cheap.
// CirclingDestinationSetter: the destination circles the target at `radius`: the point on the
// circle seen from the agent, turned ahead by `leadAngleDegrees`, so the agent closes in and
// then keeps walking around the target.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Navigation;
class NavMeshAgent;
class Transform;
template <class C>
class TypeBuilder;

class NavDestinationSource {
 public:
  NavDestinationSource() = default;
  // Copies (template cloning) start unregistered.
  NavDestinationSource(const NavDestinationSource&) {}
  NavDestinationSource& operator=(const NavDestinationSource&) = delete;
  virtual ~NavDestinationSource();
  // Gives the agent on the same object its destination for this frame.
  virtual void PushDestination() = 0;

 protected:
  NavMeshAgent* Agent(Component& self);
  bool Join(Component& self);
  void Leave();

 private:
  friend class Navigation;
  friend class NavMeshAgent;
  Navigation* navigation_ = nullptr;
  Ref<NavMeshAgent> agent_;
  // The agent found through agent_, held directly while both live: the agent links back and
  // clears it when it goes (one source per agent is linked; any other resolves agent_ each time).
  NavMeshAgent* linked_ = nullptr;
  int index_ = -1;
};

class DestinationSetter : public Component, public NavDestinationSource {
 public:
  static constexpr const char* kTypeName = "DestinationSetter";
  static void DescribeFields(TypeBuilder<DestinationSetter>& r);

  Ref<GameObject> target;  // designer field: the object to follow

  void OnEnable() override;
  void OnDisable() override;
  void PushDestination() override;

  void SetTarget(Transform* t);
  void SetTarget(GameObject* object) { target = object; }
  GameObject* Target() const { return target.Get(); }
};

class CirclingDestinationSetter : public Component, public NavDestinationSource {
 public:
  static constexpr const char* kTypeName = "CirclingDestinationSetter";
  static void DescribeFields(TypeBuilder<CirclingDestinationSetter>& r);

  Ref<GameObject> target;          // designer field: the object to circle
  float radius = 4.0f;             // designer field: circling radius, units
  float leadAngleDegrees = 30.0f;  // designer field: how far ahead on the circle; the sign picks the way round

  void OnEnable() override;
  void OnDisable() override;
  void PushDestination() override;

  void SetTarget(Transform* t);
  void SetTarget(GameObject* object) { target = object; }
  GameObject* Target() const { return target.Get(); }
  float Radius() const { return radius; }
  void SetRadius(float units) { radius = units; }
  // The destination this setter would give the agent now (the target's position when the agent
  // stands on it).
  Vec3 CirclePoint() const;
};

}  // namespace engine
