#pragma once
// The dragon's and the galaxy robot's bullet: put at the boss's muzzle and told its damage and
// the character, it gains bulletSpeed along its facing at every physics step. On touching the
// character it leaves an explosion effect 2 units above the character and deals exactly its damage
// (the character's defense is added first, since the character subtracts it), then is spent; an
// unspent one is spent after lifeTime seconds. A spent bullet goes back to the boss spawn pool it
// came from (its effect comes from there too), or is destroyed when it came from none. Each time it
// is switched on it starts at rest with its whole lifetime ahead.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
class Template;
}  // namespace engine

namespace game {

class PlayerController;

class BossBullet : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<BossBullet>& r);

  BossBullet() = default;
  // Designer fields only.
  BossBullet(const BossBullet& other)
      : Component(other),
        explosionVFX(other.explosionVFX),
        rb(other.rb),
        bulletSpeed(other.bulletSpeed),
        lifeTime(other.lifeTime) {}

  // Created where the bullet hits the character.
  const engine::Template* explosionVFX = nullptr;
  engine::Ref<engine::RigidBody> rb;
  // Velocity gained along the facing at every physics step.
  float bulletSpeed = 0.0f;
  // Seconds after which an unspent bullet is spent.
  float lifeTime = 0.0f;
  float lifeTimeCounter = 0.0f;
  float damage = 0.0f;
  engine::Ref<PlayerController> playerController;

  static constexpr float kExplosionHeight = 2.0f;

  void OnEnable() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Called by the boss right after putting the bullet out.
  void SetBullet(float bulletDamage, PlayerController* player);

 private:
  void Spend();
};

}  // namespace game
