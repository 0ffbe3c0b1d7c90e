#pragma once
// The drone skill's bullet pool. At start it leaves its parent and becomes a top-level object, so
// its bullets fly in the world, not with the character; it grows by one bullet whenever it is asked
// while empty.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/enemies/TemplatePool.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace game {

class SkillBulletObjectPool : public engine::Component {
 public:
  static constexpr int kStartPriority = -60;
  static void DescribeFields(engine::TypeBuilder<SkillBulletObjectPool>& r);

  SkillBulletObjectPool() = default;
  SkillBulletObjectPool(const SkillBulletObjectPool& other)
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
