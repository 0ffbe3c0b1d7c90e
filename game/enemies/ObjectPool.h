#pragma once
// The character's bullet pool (the weapon user holds one for main and one for side bullets) and
// its hit-explosion effects. Both queues grow by one object whenever they are asked while empty.
// The missile and launcher skills keep one each for their missiles and blasts and their grenades;
// every Bullet, Missile, GrenadeBullet, ExplosionVFXController and GrenadeExplosion it makes is told
// the pool.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/TemplatePool.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace game {

class WeaponUser;

class ObjectPool : public engine::Component {
 public:
  static constexpr int kStartPriority = -60;
  static void DescribeFields(engine::TypeBuilder<ObjectPool>& r);

  ObjectPool() = default;
  ObjectPool(const ObjectPool& other)
      : Component(other),
        bulletPrefab(other.bulletPrefab),
        poolSize(other.poolSize),
        bulletExplosionPrefab(other.bulletExplosionPrefab),
        explosionPoolsize(other.explosionPoolsize) {}

  const engine::Template* bulletPrefab = nullptr;
  int poolSize = 10;
  TemplatePool objectPool;
  const engine::Template* bulletExplosionPrefab = nullptr;
  int explosionPoolsize = 0;
  TemplatePool explosionObjectPool;

  void OnStart() override;

  // At the muzzle's position, facing along its forward direction (world up), active.
  engine::GameObject* GetBulletFromPool(engine::Transform& muzzleTransform);
  // At the position, orientation left as it was, active (side bullets).
  engine::GameObject* GetBulletFromPool(engine::Vec3 spawnPosition);
  // At the position with the rotation, active (missiles, grenades).
  engine::GameObject* GetBulletFromPool(engine::Vec3 position, engine::Quat rotation);
  void ReturnBulletToPool(engine::GameObject& bullet);
  // At the hit object's position, facing along its forward direction, active.
  engine::GameObject* GetExplosionFromPool(engine::Transform& hitTransform);
  // At the position with the rotation, active (blasts).
  engine::GameObject* GetExplosionFromPool(engine::Vec3 position, engine::Quat rotation);
  void ReturnExplosionToPool(engine::GameObject& effect);

  // The scene's first active WeaponUser, for the pool's bullets: each asks when it first starts,
  // and a search per bullet walks the whole crowd. Searched again once the one found is gone or
  // inactive.
  WeaponUser* FindWeaponUser();

 private:
  static engine::GameObject* Place(engine::GameObject* object, engine::Vec3 position, engine::Quat rotation);
  engine::Ref<WeaponUser> weaponUser_;
};

}  // namespace game
