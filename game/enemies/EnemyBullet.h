#pragma once
// A shooting enemy's bullet: flies straight along its facing at `speed` from the moment its pool
// hands it out, hurts the character (always 3, before the character's defense) or another enemy
// (the shooter's power, shown as a critical hit), and goes back to its pool when it hits or when
// it is farther than `lifetime` from the pool's object.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

class EnemyBulletObjectPool;

class EnemyBullet : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<EnemyBullet>& r);

  EnemyBullet() = default;
  // Designer fields only: a copy is a fresh bullet.
  EnemyBullet(const EnemyBullet& other)
      : Component(other), speed(other.speed), lifetime(other.lifetime), damage(other.damage) {}

  // Damage the character takes from one bullet, whatever the shooter's power.
  static constexpr float kPlayerDamage = 3.0f;

  // Units per second along the facing.
  float speed = 10.0f;
  engine::Ref<engine::RigidBody> rb;
  // The range check runs while the bullet is in flight.
  bool checkDistance = false;
  // A distance, units, measured from the pool's object.
  float lifetime = 0.0f;
  // Dealt to another enemy; the shooter overwrites it with its power.
  float damage = 0.0f;
  engine::Ref<EnemyBulletObjectPool> bulletPool;

  void OnEnable() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  void SetObjectPoolObject(EnemyBulletObjectPool* pool);
  void SetBulletDamage(float enemyPower);
  // Stops the bullet and hands it back to its pool.
  void EnqueueTheBullet();

 private:
  // The pool's first enabling, when it makes the bullet, only finds the body.
  bool madeByPool_ = false;
};

}  // namespace game
