#pragma once
// The launcher skill's grenade. Each throw starts with a push of kThrowForce along its facing on
// its first physics step (gravity brings it down); its first touch of a collider tagged "Ground"
// lights the fuse, and timeToExplode seconds later its blast (explodeVFX, a child) is left where
// it is, switched on, and the grenade is gone. A grenade that never touches the ground never
// bursts.
//
// Pooled: a grenade from an ObjectPool goes back to the pool, and its blast comes back under it
// when its time is up, ready for the next throw; a grenade made without a pool is destroyed.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class GrenadeExplosion;
class ObjectPool;

class GrenadeBullet : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<GrenadeBullet>& r);

  GrenadeBullet() = default;
  // Designer fields only.
  GrenadeBullet(const GrenadeBullet& other)
      : Component(other), rb(other.rb), explodeVFX(other.explodeVFX), timeToExplode(other.timeToExplode) {}

  engine::Ref<engine::RigidBody> rb;
  // Its blast: a child object, inactive until the fuse ends.
  engine::Ref<GrenadeExplosion> explodeVFX;
  // The fuse is burning.
  bool startTimer = false;
  // Seconds of fuse.
  float timeToExplode = 0.5f;
  float timer = 0.0f;

  // In the physics engine's force units, with the body's own mass, for one step.
  static constexpr float kThrowForce = 300.0f;

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnCollisionEnter(engine::Collider& other) override;

  // The blast's damage; called by the launcher right after making the grenade.
  void SetDamage(int skillDamage);
  // Told by the pool that made it.
  void SetObjectPoolObject(ObjectPool* pool);

 private:
  void Explode();

  engine::Ref<ObjectPool> pool_;
  // Where the blast sits under the grenade.
  engine::Vec3 blastLocalPosition_{0.0f};
  engine::Quat blastLocalRotation_{engine::kIdentity};
  bool throwDue_ = false;
};

}  // namespace game
