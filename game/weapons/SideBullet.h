#pragma once
// A side bullet: flies sideways (with the four-direction upgrade also forward and backward) from
// the first enemy a main bullet hits, with the main bullet's damage divided by
// sideBulletDamageDivider. Its hits scale the damage by the side-bullet skill's damage multiplier
// times m / sideBulletDamageDivider / k (k its own hits since it left the pool) and end at the
// skill's hit count. Side bullets never spawn side bullets; the character's BulletHitCount does not
// apply to them. They are made in the side-bullet pool under the skill's object and find the skill
// there; once in play they leave it for the scene's root, so the walking hero does not carry them.
// A side bullet appears inside the enemy its main bullet hit and passes through that enemy.

#include "engine/core/Ref.h"
#include "game/weapons/Bullet.h"

namespace game {

class Enemy;
class SideBulletScript;

class SideBullet : public Bullet {
 public:
  static void DescribeFields(engine::TypeBuilder<SideBullet>& r);

  SideBullet() = default;
  // Designer fields only.
  SideBullet(const SideBullet& other) : Bullet(other), sideBulletDamageDivider(other.sideBulletDamageDivider) {}

  // Divides the damage handed over and the damage at each hit.
  float sideBulletDamageDivider = 1.0f;
  int hitcounter = 0;
  // The side-bullet skill among the bullet's ancestors where it was made.
  engine::Ref<SideBulletScript> sideBulletManager;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void EnqueueTheBullet() override;
  void SetObjectPoolObject(ObjectPool* pool) override;
  void SetBulletDamage(float currentWeaponDamage) override;

  // The enemy the main bullet hit when this one split off: passed through for the whole flight.
  void SplitFrom(Enemy* enemy);

 private:
  // Without the skill above it (a pool of its own) a side bullet deals the undivided band and the
  // first hit spends it.
  float SkillDamageMultiplier() const;
  int SkillHitCount() const;

  engine::Ref<Enemy> splitFrom_;
};

}  // namespace game
