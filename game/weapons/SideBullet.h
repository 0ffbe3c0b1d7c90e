#pragma once
// A side bullet: flies sideways (with the four-direction upgrade also forward and backward) from
// the first enemy a main bullet hits, with the main bullet's damage divided by
// sideBulletDamageDivider. Its hits scale the damage by the side-bullet skill's damage multiplier
// times m / sideBulletDamageDivider / k (k its own hits since it left the pool) and end at the
// skill's hit count. Side bullets never spawn side bullets; the character's BulletHitCount does not
// apply to them. They live in the side-bullet pool under the skill's object.

#include "game/weapons/Bullet.h"

namespace game {

class SideBullet : public Bullet {
 public:
  static void DescribeFields(engine::TypeBuilder<SideBullet>& r);

  SideBullet() = default;
  // Designer fields only.
  SideBullet(const SideBullet& other) : Bullet(other), sideBulletDamageDivider(other.sideBulletDamageDivider) {}

  // Divides the damage handed over and the damage at each hit.
  float sideBulletDamageDivider = 1.0f;
  int hitcounter = 0;

  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void EnqueueTheBullet() override;
  void SetObjectPoolObject(ObjectPool* pool) override;
  void SetBulletDamage(float currentWeaponDamage) override;

 private:
  // The side-bullet skill above the bullet supplies these two; until the skill exists they are the
  // skill's own defaults (a multiplier of 1, and a hit count of 0: the first hit spends the bullet).
  float SkillDamageMultiplier() const { return 1.0f; }
  int SkillHitCount() const { return 0; }
};

}  // namespace game
