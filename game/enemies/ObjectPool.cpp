/*
 * Keeps two queues, one of projectiles and one of hit effects, and hands out objects already
 * placed and switched on. OnStart fills both and gives the new objects a pointer to this pool. An
 * object must go back through the Return method of the queue it came from, or it would later be
 * handed out as the wrong kind. The pool also remembers one WeaponUser, so its objects share a
 * single search.
 */
#include "game/enemies/ObjectPool.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "game/enemies/PoolBudget.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/ExplosionVFXController.h"
#include "game/weapons/GrenadeBullet.h"
#include "game/weapons/GrenadeExplosion.h"
#include "game/weapons/Missile.h"
#include "game/weapons/WeaponUser.h"

namespace game {

DS_FIELDS(ObjectPool) {
  r.Field("bulletPrefab", &ObjectPool::bulletPrefab).Required().Doc("bullet template");
  r.Field("poolSize", &ObjectPool::poolSize).Range(0, kMaxPoolSize).Doc("bullets made at start");
  r.Field("bulletExplosionPrefab", &ObjectPool::bulletExplosionPrefab).Doc("hit-explosion effect template");
  r.Field("explosionPoolsize", &ObjectPool::explosionPoolsize).Range(0, kMaxPoolSize).Doc("effects made at start");
}

void ObjectPool::OnStart() {
  // One setup serves every template: an object learns of the pool through whichever of these
  // components it has, and the others are skipped.
  objectPool.Fill(*this, bulletPrefab, poolSize, [this](engine::GameObject& o) {
    if (Bullet* bullet = o.GetComponent<Bullet>()) bullet->SetObjectPoolObject(this);
    if (Missile* missile = o.GetComponent<Missile>()) missile->SetObjectPoolObject(this);
    if (GrenadeBullet* grenade = o.GetComponent<GrenadeBullet>()) grenade->SetObjectPoolObject(this);
  });
  // Effects are optional, so the fill is left out only when there is neither a template nor a
  // size; a size without a template still reaches Fill.
  if (bulletExplosionPrefab || explosionPoolsize > 0) {
    explosionObjectPool.Fill(*this, bulletExplosionPrefab, explosionPoolsize, [this](engine::GameObject& o) {
      if (auto* effect = o.GetComponent<ExplosionVFXController>()) effect->SetExplosionEffect(this);
      if (auto* blast = o.GetComponent<GrenadeExplosion>()) blast->SetObjectPoolObject(this);
    });
  }
}

engine::GameObject* ObjectPool::GetBulletFromPool(engine::Transform& muzzleTransform) {
  return objectPool.TakeFacing(*this, muzzleTransform);
}

engine::GameObject* ObjectPool::GetBulletFromPool(engine::Vec3 spawnPosition) {
  engine::GameObject* bullet = objectPool.Take(*this);
  // Take can come back with nothing, so callers of the Get methods must be ready for null.
  if (!bullet) return nullptr;
  bullet->transform().SetPosition(spawnPosition);
  bullet->SetActive(true);
  return bullet;
}

engine::GameObject* ObjectPool::GetBulletFromPool(engine::Vec3 position, engine::Quat rotation) {
  return Place(objectPool.Take(*this), position, rotation);
}

void ObjectPool::ReturnBulletToPool(engine::GameObject& bullet) { objectPool.Give(bullet); }

engine::GameObject* ObjectPool::GetExplosionFromPool(engine::Transform& hitTransform) {
  return explosionObjectPool.TakeFacing(*this, hitTransform);
}

engine::GameObject* ObjectPool::GetExplosionFromPool(engine::Vec3 position, engine::Quat rotation) {
  return Place(explosionObjectPool.Take(*this), position, rotation);
}

// Null passes straight through, which lets the callers hand over the result of Take unchecked. The
// pose is set before the object is switched on, so whatever runs on enabling already sees the new
// place.
engine::GameObject* ObjectPool::Place(engine::GameObject* object, engine::Vec3 position, engine::Quat rotation) {
  if (!object) return nullptr;
  object->transform().SetPositionAndRotation(position, rotation);
  object->SetActive(true);
  return object;
}

void ObjectPool::ReturnExplosionToPool(engine::GameObject& effect) { explosionObjectPool.Give(effect); }

WeaponUser* ObjectPool::FindWeaponUser() {
  WeaponUser* user = weaponUser_.Get();
  // The remembered user is reused only while it exists and is active. If the search finds none,
  // null is stored and the next call searches again.
  if (!user || !user->gameObject().ActiveInHierarchy()) {
    user = scene().FindObjectOfType<WeaponUser>();
    weaponUser_ = user;
  }
  return user;
}

}  // namespace game
