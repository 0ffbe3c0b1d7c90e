#pragma once
// The shared part of the single-template pools (ObjectPool, EnemyBulletObjectPool,
// SkillBulletObjectPool): copies of one template, made as children of the pool's object and kept
// inactive in a first-in first-out queue. Asked for an object while empty, it makes one more.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/enemies/PoolQueue.h"

namespace engine {
class Component;
class Template;
}  // namespace engine

namespace game {

class TemplatePool {
 public:
  TemplatePool() = default;
  TemplatePool(const TemplatePool&) = delete;
  TemplatePool& operator=(const TemplatePool&) = delete;
  // What it made leaves the pooled-object budget (PoolBudget.h).
  ~TemplatePool();

  // Makes `count` copies of `prefab` under `owner`'s object. `tellPool` is called on each new copy
  // (also on those made later) before it is deactivated; it may be empty.
  void Fill(engine::Component& owner, const engine::Template* prefab, int count,
            std::function<void(engine::GameObject&)> tellPool = {});
  // The head of the queue, still inactive; one more copy is made first when the queue is empty.
  // nullptr without a template, or when the pooled-object budget is spent (said once).
  engine::GameObject* Take(engine::Component& owner);
  // Take, placed at `at`'s position facing its forward (level: world up), then activated.
  engine::GameObject* TakeFacing(engine::Component& owner, const engine::Transform& at);
  // Deactivates the object and puts it at the tail.
  void Give(engine::GameObject& object);

  // Objects made so far (queued or handed out).
  int Made() const { return made_; }
  int Queued() const { return static_cast<int>(queue_.Size()); }

 private:
  engine::GameObject* Make(engine::Component& owner);

  const engine::Template* prefab_ = nullptr;
  std::function<void(engine::GameObject&)> tellPool_;
  PoolQueue<engine::Ref<engine::GameObject>> queue_;
  int made_ = 0;
  bool toldBudget_ = false;
};

}  // namespace game
