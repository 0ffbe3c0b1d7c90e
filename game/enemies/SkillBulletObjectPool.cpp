#include "game/enemies/SkillBulletObjectPool.h"

#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"

namespace game {

DS_FIELDS(SkillBulletObjectPool) {
  r.Field("bulletPrefab", &SkillBulletObjectPool::bulletPrefab).Required().Doc("drone bullet template");
  r.Field("poolSize", &SkillBulletObjectPool::poolSize).Min(0).Doc("bullets made at start");
}

void SkillBulletObjectPool::OnStart() {
  objectPool.Fill(*this, bulletPrefab, poolSize);
  transform().SetParent(nullptr, true);
}

engine::GameObject* SkillBulletObjectPool::GetBulletFromPool(engine::Transform& muzzleTransform) {
  engine::GameObject* bullet = objectPool.Take(*this);
  if (!bullet) return nullptr;
  bullet->transform().SetPositionAndRotation(muzzleTransform.Position(),
                                             engine::LookRotation(muzzleTransform.Forward(), engine::kUp));
  bullet->SetActive(true);
  return bullet;
}

void SkillBulletObjectPool::ReturnBulletToPool(engine::GameObject& bullet) { objectPool.Give(bullet); }

}  // namespace game
