#pragma once
// The character's main bullet. It gains `speed` along its facing at every physics step (only the
// body's drag limits it), damages the enemies it passes through (colliders tagged "Enemy") up to
// the character's BulletHitCount, spawns side bullets on its first hit while the side-bullet skill
// is on, and goes back to its pool when it is spent or farther than `lifetime` from the character.
// Every hit scales the bullet's damage by m / n (m drawn from [M, M + damageRandomizer], M the
// character's damage multiplier, n the hits so far) times the drill multiplier, so the damage
// compounds from enemy to enemy.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
class Transform;
}  // namespace engine

namespace game {

class Enemy;
class ObjectPool;
class PlayerController;
class WeaponUser;

class Bullet : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<Bullet>& r);

  Bullet() = default;
  // Designer fields only.
  Bullet(const Bullet& other)
      : Component(other), speed(other.speed), lifetime(other.lifetime), damageRandomizer(other.damageRandomizer) {}

  // Velocity gained along the facing at every physics step.
  float speed = 0.0f;
  // Found on the bullet when it is first activated.
  engine::Ref<engine::RigidBody> rb;
  // A distance, units: the bullet is returned once farther than this from the character.
  float lifetime = 0.0f;
  // Width of the random band added to the damage multiplier at each hit.
  float damageRandomizer = 0.0f;
  float damage = 0.0f;
  int hitCount = 0;
  // The pool that made it.
  engine::Ref<ObjectPool> bulletPool;
  // Found when the bullet is first activated.
  engine::Ref<PlayerController> playerController;
  engine::Ref<WeaponUser> weaponUser;

  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  virtual void EnqueueTheBullet();
  virtual void SetObjectPoolObject(ObjectPool* pool);
  virtual void SetBulletDamage(float currentWeaponDamage);

  void CreateSideBullets(engine::Transform& hitObject);
  // The factor of hit number `damageDivider`.
  float CalculateBulletDamage(int damageDivider);

 protected:
  // The start step shared with side bullets: the body, the character and the weapon holder.
  void FindPartners();
  // Speed along the facing, added to the body's velocity.
  void Accelerate();
  // Returns the bullet when it is farther than `lifetime` from the character.
  void CheckRange();
  // The damage handed to an enemy: truncated toward zero, critical one time in two.
  void DamageEnemy(Enemy& enemy);
  // Stops the body and hands the bullet back to its pool.
  void ReturnToPool();
  // A uniform draw from [M, M + damageRandomizer].
  float DrawMultiplier();

 private:
  bool warnedNoSidePool_ = false;
  void SpawnSideBullet(ObjectPool& pool, engine::Vec3 at, engine::Vec3 direction, engine::Vec3 up, Enemy* from);
};

}  // namespace game
