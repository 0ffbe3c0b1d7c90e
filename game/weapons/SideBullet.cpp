#include "game/weapons/SideBullet.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/ObjectPool.h"

namespace game {

DS_FIELDS(SideBullet) {
  r.Doc("A bullet split off sideways at a main bullet's first hit.");
  r.Base<Bullet>();
  r.Field("sideBulletDamageDivider", &SideBullet::sideBulletDamageDivider).Min(0.01)
      .Doc("divides the damage handed over and the damage at each hit");
}

void SideBullet::OnStart() { FindPartners(); }

void SideBullet::OnUpdate() { CheckRange(); }

void SideBullet::OnFixedUpdate() { Accelerate(); }

void SideBullet::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Enemy")) return;
  Enemy* enemy = other.gameObject().GetComponentInParent<Enemy>();
  if (!enemy) return;
  const int k = ++hitcounter;
  const float m = DrawMultiplier();
  damage *= SkillDamageMultiplier() * (m / sideBulletDamageDivider / static_cast<float>(k));
  DamageEnemy(*enemy);
  if (ObjectPool* pool = bulletPool.Get()) pool->GetExplosionFromPool(enemy->transform());
  if (k >= SkillHitCount()) EnqueueTheBullet();
}

void SideBullet::EnqueueTheBullet() {
  hitCount = 0;
  hitcounter = 0;
  ReturnToPool();
}

void SideBullet::SetObjectPoolObject(ObjectPool* pool) { bulletPool = pool; }

void SideBullet::SetBulletDamage(float currentWeaponDamage) { damage = currentWeaponDamage / sideBulletDamageDivider; }

}  // namespace game
