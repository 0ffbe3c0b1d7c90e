/*
 * Fills a queue of drone bullets at start and lends them out, placed by a muzzle. Bullets with a
 * DroneBullet component are given this pool, so that they can come back through
 * ReturnBulletToPool.
 */
#include "game/enemies/SkillBulletObjectPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "game/enemies/PoolBudget.h"
#include "game/skills/DroneBullet.h"

namespace game {

DS_FIELDS(SkillBulletObjectPool) {
  r.Field("bulletPrefab", &SkillBulletObjectPool::bulletPrefab).Required().Doc("drone bullet template");
  r.Field("poolSize", &SkillBulletObjectPool::poolSize).Range(0, kMaxPoolSize).Doc("bullets made at start");
}

void SkillBulletObjectPool::OnStart() {
  objectPool.Fill(*this, bulletPrefab, poolSize, [this](engine::GameObject& bullet) {
    if (DroneBullet* b = bullet.GetComponent<DroneBullet>()) b->SetPoolObject(this);
  });
  // Once it has no parent, the pool is neither moved nor switched off along with its former owner.
  transform().SetParent(nullptr, true);
}

engine::GameObject* SkillBulletObjectPool::GetBulletFromPool(engine::Transform& muzzleTransform) {
  return objectPool.TakeFacing(*this, muzzleTransform);
}

void SkillBulletObjectPool::ReturnBulletToPool(engine::GameObject& bullet) { objectPool.Give(bullet); }

}  // namespace game
