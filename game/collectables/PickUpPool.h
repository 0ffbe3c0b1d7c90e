#pragma once
// Keeps the pick-ups that enemies drop, so that a level's steady play creates none: a dropped item
// comes from here, and when it is collected or falls out of the arena it comes back (switched off,
// under the pool) instead of being destroyed. A reused item starts again as a fresh copy of its
// template would: kicked out where it is dropped, settling after 3 s. The templates listed are made
// `poolSize` times each when the pool starts; any template is made one more time when asked for
// while none of it is free.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/PoolQueue.h"

namespace engine {
class Template;
}

namespace game {

// A template the pool makes copies of when it starts, and how many.
struct PickUpPoolEntry {
  static void DescribeFields(engine::TypeBuilder<PickUpPoolEntry>& r);
  const engine::Template* prefab = nullptr;
  int poolSize = 0;
};

class PickUpPool : public engine::Component {
 public:
  static constexpr int kStartPriority = -60;
  static void DescribeFields(engine::TypeBuilder<PickUpPool>& r);

  PickUpPool() = default;
  PickUpPool(const PickUpPool& other) : Component(other), prefabs(other.prefabs) {}

  // The current pool; a newer one replaces it.
  static inline engine::Ref<PickUpPool> Instance;

  // Pick-up templates made when the pool starts, each with its count.
  std::vector<PickUpPoolEntry> prefabs;

  void OnCreate() override;
  void OnStart() override;

  // A copy of `prefab` at the position and rotation, active; nullptr when the template makes no
  // pick-up (then nothing is kept).
  engine::GameObject* Spawn(const engine::Template& prefab, engine::Vec3 position, engine::Quat rotation);
  // Takes an item of this pool back: switched off, under the pool, free for the next drop.
  void Return(engine::GameObject& item);

  // Items of `prefab` made so far and free now.
  int Made(const engine::Template& prefab) const;
  int Free(const engine::Template& prefab) const;

 private:
  struct Kind {
    const engine::Template* prefab = nullptr;
    PoolQueue<engine::Ref<engine::GameObject>> free;
    int made = 0;
  };
  Kind& KindOf(const engine::Template& prefab);
  const Kind* FindKind(const engine::Template& prefab) const;
  // A new copy, switched off unless told otherwise.
  engine::GameObject* Make(Kind& kind, bool switchOff = true);

  std::vector<Kind> kinds_;
};

}  // namespace game
