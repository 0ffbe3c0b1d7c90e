#pragma once
// RigidBody: makes its object's colliders (and those of its descendants without a body of their
// own) move as one body. Dynamic bodies are moved by velocity, forces and gravity and write their
// pose back to the transform after every physics step; kinematic bodies follow their transform.
// Writing a dynamic body's transform teleports it (it keeps its velocity); a dynamic body whose
// parent moves is carried by it (see PhysicsWorld.h).
//
// The designer fields are read when the body joins the world (OnEnable); at run time use the
// setters. A velocity set while the body is not in the world is kept and applied when it joins
// (a pooled bullet may set it in OnEnable before the body's own OnEnable); forces added then are
// ignored. A body that leaves the world forgets its velocity.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Simulation.h"

namespace engine {

class Collider;
class PhysicsWorld;
template <class C>
class TypeBuilder;
class Transform;

using ForceMode = physics::ForceMode;

// Bits of RigidBody::constraints (world axes).
inline constexpr uint32_t kFreezePositionX = 1u << 1;
inline constexpr uint32_t kFreezePositionY = 1u << 2;
inline constexpr uint32_t kFreezePositionZ = 1u << 3;
inline constexpr uint32_t kFreezeRotationX = 1u << 4;
inline constexpr uint32_t kFreezeRotationY = 1u << 5;
inline constexpr uint32_t kFreezeRotationZ = 1u << 6;
inline constexpr uint32_t kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
inline constexpr uint32_t kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;

class RigidBody : public Component {
 public:
  static constexpr const char* kTypeName = "RigidBody";
  static void DescribeFields(TypeBuilder<RigidBody>& r);

  float mass = 1.0f;          // kg
  float drag = 0.0f;          // 1/s: each step v *= 1 / (1 + drag * dt)
  float angularDrag = 0.05f;  // 1/s, the same for the angular velocity
  bool useGravity = true;
  bool isKinematic = false;
  uint32_t constraints = 0;  // kFreeze... bits

  RigidBody() = default;
  // Copies the designer fields only (template cloning).
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 AngularVelocity() const;  // rad/s
  void SetAngularVelocity(Vec3 w);

  // Forces act on a simulated body (dynamic and not carried); on others they are ignored.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // `force` in the object's local axes.
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
  // Pushes away from `position` with force * (1 - d / radius), d being the distance from the
  // explosion to this body's position; nothing at or beyond the radius.
  void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  bool IsKinematic() const { return isKinematic; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool use);
  float Mass() const { return mass; }
  void SetMass(float m);
  void SetDrag(float d);
  void SetAngularDrag(float d);
  void SetConstraints(uint32_t bits);
  // Dynamic and, at the last physics step, not carried by a moving parent.
  bool IsSimulated() const;
  bool IsJoined() const { return world_ != nullptr; }
  // World pose as the physics world last saw it.
  Vec3 Position() const;
  Quat Rotation() const;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  physics::BodyDesc Desc() const;
  void PushDesc();

  PhysicsWorld* world_ = nullptr;
  PhysicsWorld* home_ = nullptr;
  physics::BodyId id_;
  std::vector<Collider*> attached_;
  Transform* parent_ = nullptr;
  uint64_t version_ = 0;
  uint64_t parentVersion_ = 0;
  int layer_ = 0;              // its object's layer as last pushed to the colliders riding on it
  Vec3 ridingScale_{1.0f};     // the scale every collider riding on it has, when ridersScaled_
  bool ridersScaled_ = false;  // false once a collider started riding: look at each again
  bool carried_ = false;
  int listIndex_ = -1;
  Vec3 velocity_{0.0f};  // while not in the world
  Vec3 angularVelocity_{0.0f};
  bool warnedNoWorld_ = false;
};

}  // namespace engine
