/*
 * Lends bullets to the shooters by way of a TemplatePool, which does the making, placing and
 * queueing.
 */
#include "game/enemies/EnemyBulletObjectPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/PoolBudget.h"

namespace game {

DS_FIELDS(EnemyBulletObjectPool) {
  r.Field("bulletPrefab", &EnemyBulletObjectPool::bulletPrefab).Required().Doc("enemy bullet template");
  r.Field("poolSize", &EnemyBulletObjectPool::poolSize).Range(0, kMaxPoolSize).Doc("bullets made at start");
}

// Gives each new bullet a reference to this pool. The bullet needs it to find its way back and to
// measure its range from this object's position.
void EnemyBulletObjectPool::OnStart() {
  objectPool.Fill(*this, bulletPrefab, poolSize, [this](engine::GameObject& bullet) {
    if (EnemyBullet* b = bullet.GetComponent<EnemyBullet>()) b->SetObjectPoolObject(this);
  });
}

// The muzzle must be correctly placed before the call, because activation launches the bullet
// along its facing.
engine::GameObject* EnemyBulletObjectPool::GetBulletFromPool(engine::Transform& muzzleTransform) {
  return objectPool.TakeFacing(*this, muzzleTransform);
}

void EnemyBulletObjectPool::ReturnBulletToPool(engine::GameObject& bullet) { objectPool.Give(bullet); }

}  // namespace game
