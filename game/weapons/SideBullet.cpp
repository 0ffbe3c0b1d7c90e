/*
 * Damages each enemy the bullet enters, weakening from hit to hit, until the skill's hit count
 * sends it back to the pool. The skill is looked up through the parents at creation, before
 * OnStart detaches the bullet. SetBulletDamage sets the damage that OnTriggerEnter then scales in
 * place, and EnqueueTheBullet clears the per-flight state for reuse.
 */
#include "game/weapons/SideBullet.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"
#include "game/skills/SideBulletScript.h"

namespace game {

DS_FIELDS(SideBullet) {
  r.Doc("A bullet split off sideways at a main bullet's first hit.");
  r.Base<Bullet>();
  r.Field("sideBulletDamageDivider", &SideBullet::sideBulletDamageDivider)
      .Min(0.01)
      .Doc("divides the damage handed over and the damage at each hit");
}

void SideBullet::OnCreate() { sideBulletManager = gameObject().GetComponentInParent<SideBulletScript>(); }

void SideBullet::OnStart() {
  FindPartners();
  // Under the hero the bullet would be carried along by every step the hero walks.
  if (transform().Parent()) transform().SetParent(nullptr, true);
}

void SideBullet::OnUpdate() { CheckRange(); }

void SideBullet::OnFixedUpdate() { Accelerate(); }

void SideBullet::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Enemy")) return;
  Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>();
  if (!enemy || enemy == splitFrom_.Get()) return;
  const int k = ++hitcounter;
  const float m = DrawMultiplier();
  // The product is stored back, so reductions compound: 12 handed over with divider 2 starts at 6,
  // and with both multipliers at 1 the hits deal 3, then 3 / 2 / 2 = 0.75. k is at least 1 here.
  damage *= SkillDamageMultiplier() * (m / sideBulletDamageDivider / static_cast<float>(k));
  DamageEnemy(*enemy);
  if (ObjectPool* pool = bulletPool.Get()) pool->GetExplosionFromPool(enemy->transform());
  if (k >= SkillHitCount()) EnqueueTheBullet();
}

void SideBullet::EnqueueTheBullet() {
  hitCount = 0;
  hitcounter = 0;
  // A reused bullet would otherwise still pass through the enemy of its previous flight.
  splitFrom_ = nullptr;
  ReturnToPool();
}

void SideBullet::SetObjectPoolObject(ObjectPool* pool) { bulletPool = pool; }

void SideBullet::SetBulletDamage(float currentWeaponDamage) { damage = currentWeaponDamage / sideBulletDamageDivider; }

void SideBullet::SplitFrom(Enemy* enemy) { splitFrom_ = enemy; }

float SideBullet::SkillDamageMultiplier() const {
  const SideBulletScript* skill = sideBulletManager.Get();
  return skill ? skill->damageMultiplier : 1.0f;
}

int SideBullet::SkillHitCount() const {
  const SideBulletScript* skill = sideBulletManager.Get();
  return skill ? skill->hitCount : 0;
}

}  // namespace game
