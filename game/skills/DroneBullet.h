#pragma once
// The gun drone's bullet, from the scene's skill-bullet pool. It gains `speed` along its facing at
// every physics step (only the body's drag limits it); the first enemy it touches (tagged "Enemy",
// "BossEnemy" or "LittleEnemy": the drone hurts every kind) takes bulletDamage, the bullet leaves a
// pooled hit effect there and goes back to its pool, as it does once it is farther than `lifetime`
// from the character. It comes back at rest, so it leaves the muzzle at rest again.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class ObjectPool;
class PlayerController;
class SkillBulletObjectPool;

class DroneBullet : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<DroneBullet>& r);

  DroneBullet() = default;
  // Designer fields only.
  DroneBullet(const DroneBullet& other) : Component(other), speed(other.speed), lifetime(other.lifetime) {}

  // Found on the bullet when it is first active.
  engine::Ref<engine::RigidBody> rb;
  // Velocity gained along the facing at every physics step.
  float speed = 0.0f;
  // A distance, units: returned once farther than this from the character.
  float lifetime = 0.0f;
  // Set by the drone at every shot.
  int bulletDamage = 0;
  // Told by the pool that made it.
  engine::Ref<SkillBulletObjectPool> currentPool;
  // The scene's bullet pool, for the hit effects; found when first active.
  engine::Ref<ObjectPool> explosionPool;
  engine::Ref<PlayerController> playerController;

  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void SetBullet(int damage) { bulletDamage = damage; }
  void SetPoolObject(SkillBulletObjectPool* pool);

 private:
  // Stops the body and hands the bullet back to its pool (switched off without one).
  void ReturnToPool();
};

}  // namespace game
