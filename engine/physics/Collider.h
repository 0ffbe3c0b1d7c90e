#pragma once
// Collider: the base of the shapes that take part in physics (SphereCollider, BoxCollider,
// CapsuleCollider, MeshCollider). A collider belongs to the nearest live RigidBody on its object or
// an ancestor and moves with it; without one it is moved by its transform. It joins the
// PhysicsWorld when it becomes live (OnEnable) and leaves when it stops being live (OnDisable),
// ending its contacts silently (see PhysicsWorld.h).
//
// The designer fields below and in the shapes are read when the collider joins the world; at run
// time change them through the setters, which take effect at once (also while the collider is
// disabled or its object inactive: the new values are used when it joins again). The object's
// layer and scale are picked up whenever its transform moves.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Simulation.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
template <class C>
class TypeBuilder;
class Transform;

class Collider : public Component {
 public:
  static void DescribeFields(TypeBuilder<Collider>& r);

  bool isTrigger = false;
  Vec3 center{0.0f};  // offset of the shape from the object's origin, in its local space

  Collider() = default;
  // Copies the designer fields only (template cloning).
  Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), center(other.center) {}
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool IsTrigger() const { return isTrigger; }
  void SetTrigger(bool trigger);
  Vec3 Center() const { return center; }
  void SetCenter(Vec3 c);

  // The body this collider moves with, or nullptr.
  RigidBody* AttachedRigidbody() const { return body_; }
  // True while the collider takes part in contacts and queries.
  bool IsJoined() const { return world_ != nullptr; }
  bool CompareTag(std::string_view tag) const;
  // World position of the shape's centre as the physics world last saw it.
  Vec3 WorldCenter() const;

 protected:
  // The shape in the object's local space; the world fills in the scale.
  virtual void Describe(physics::ShapeDesc& out) const = 0;
  // Shape setters call this after changing a field.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class RigidBody;

  PhysicsWorld* world_ = nullptr;  // while joined
  PhysicsWorld* home_ = nullptr;   // the world holding id_; kept while disabled so pooled objects reuse it
  physics::ColliderId id_;
  RigidBody* body_ = nullptr;
  Transform* parent_ = nullptr;
  Vec3 scale_{1.0f};
  uint64_t version_ = 0;
  int layer_ = 0;
  int listIndex_ = -1;
  bool shapeDirty_ = true;
  bool warnedNoWorld_ = false;
};

}  // namespace engine
