#pragma once
// What bosses bring into the fight (summon markers, little enemies, bullets, their hit effects)
// comes from here instead of being made new and destroyed: one TemplatePool per template, filled
// when a boss starts, so that the fight itself makes nothing. The pool sits on an object of its own
// at the world's origin that never moves (its copies are its children; the boss moves and dies
// before its last bullets and markers are done) and goes with the level's scene; what it made
// leaves the pooled-object budget then (PoolBudget.h). One template's share is bounded like any
// pool's, by kMaxPoolSize and the shared budget.
//
// A copy's life: Take hands it out active at a pose. It comes back by Give, by switching itself
// off (a hit effect whose particles end: a stop action "Destroy" on a pooled copy is turned into
// "Deactivate"), by its own timer (a template's AutoDestroyAfterXSec becomes the time after which
// its copies come back), or by GiveWhenOff (held until another object is off: a little enemy
// waits for its detached explosion). Destroying a copy from outside is allowed; the pool forgets
// it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/PoolQueue.h"
#include "game/enemies/TemplatePool.h"

namespace engine {
class Scene;
class Template;
}  // namespace engine

namespace game {

class BossSpawnPool : public engine::Component {
 public:
  // The scene's pool, made (a root object named "BossSpawnPool" at the origin) when there is none.
  static BossSpawnPool& In(engine::Scene& scene);
  // The pool `object` came from, or null.
  static BossSpawnPool* Of(const engine::GameObject& object);
  // Back to the pool it came from; an object from no pool is destroyed.
  static void Release(engine::GameObject& object);

  BossSpawnPool();
  ~BossSpawnPool() override;
  // A copy of the pool's object is no pool of the original's copies.
  BossSpawnPool(const BossSpawnPool& other);

  // Makes copies of `prefab` until `count` (at most kMaxPoolSize) have been made. Null: nothing.
  void Warm(const engine::Template* prefab, int count);
  // A copy at the world pose, active; one more is made when none is free (the template's first
  // use makes its pool). Null without a template, or when its share or the budget is spent (said
  // once per template).
  engine::GameObject* Take(const engine::Template* prefab, engine::Vec3 position, engine::Quat rotation);
  // Back now (switched off). An object from another pool goes back there; from none, destroyed.
  // Giving one twice does nothing.
  void Give(engine::GameObject& object);
  // Back once `waitFor` is switched off (at once when it is off or null); off meanwhile.
  void GiveWhenOff(engine::GameObject& object, engine::GameObject* waitFor);
  // Back `seconds` from now, unless it came back and went out again meanwhile. An object from no
  // pool is destroyed then.
  void GiveAfter(engine::GameObject& object, float seconds);

  // Copies of `prefab` made so far, and how many of them are in the pool (free).
  int Made(const engine::Template* prefab) const;
  int Free(const engine::Template* prefab) const;

  void OnUpdate() override;

  // Marks a copy as the pool's; added to each copy when it is made.
  class Member;

 private:
  struct Entry;
  struct Timed {
    engine::Ref<engine::GameObject> object;
    uint32_t serial = 0;
    double due = 0.0;
  };
  struct Held {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::GameObject> waitFor;
    uint32_t serial = 0;
  };

  Entry* Find(const engine::Template* prefab) const;
  Entry& Add(const engine::Template* prefab);
  void MakeMember(engine::GameObject& copy, Entry& entry);
  // The copy is back: queued, off.
  void Queue(Member& member);

  std::vector<std::unique_ptr<Entry>> entries_;
  PoolQueue<Timed> timed_;
  std::vector<Held> held_;
  std::vector<Timed> later_;
};

class BossSpawnPool::Member : public engine::Component {
 public:
  enum class State : uint8_t { Free, Out, Held };

  Member() = default;
  // A clone of a pooled object belongs to no pool.
  Member(const Member& other) : Component(other) {}

  void OnDisable() override;

  engine::Ref<BossSpawnPool> pool;
  int entry = -1;
  State state = State::Free;
  // Counts hand-outs: a timer or a hold set for an earlier one does not return a later one.
  uint32_t serial = 0;
};

}  // namespace game
