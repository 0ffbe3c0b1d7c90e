#pragma once
// The shooting enemies' bullet pool. It grows by one bullet whenever it is asked while empty.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/enemies/TemplatePool.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace game {

class EnemyBulletObjectPool : public engine::Component {
 public:
  static constexpr int kStartPriority = -60;
  static void DescribeFields(engine::TypeBuilder<EnemyBulletObjectPool>& r);

  EnemyBulletObjectPool() = default;
  EnemyBulletObjectPool(const EnemyBulletObjectPool& other)
      : Component(other), bulletPrefab(other.bulletPrefab), poolSize(other.poolSize) {}

  const engine::Template* bulletPrefab = nullptr;
  int poolSize = 10;
  TemplatePool objectPool;

  void OnStart() override;

  // At the muzzle's position, facing along its forward direction (world up), active.
  engine::GameObject* GetBulletFromPool(engine::Transform& muzzleTransform);
  void ReturnBulletToPool(engine::GameObject& bullet);
};

}  // namespace game
