#pragma once
// A pick-up lying in the arena: pops out of where it was created with a small random kick and
// settles (its body turns kinematic after 3 s). Touched by the character's collector it first
// backs away a short distance from the character, then flies into it; pulled by a magnet it flies
// straight in. On arrival the kind's effect (ItemCollected) is applied once and the item is
// destroyed. An item that falls below the arena is destroyed without effect. An item dropped from
// the PickUpPool goes back there instead of being destroyed, and starts again as a fresh copy
// when it is dropped anew.
//
// Kinds derive from this and override only ItemCollected.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace engine {
class Template;
}

namespace game {

class PickUpPool;
class PlayerCollector;

class CollectableItem : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<CollectableItem>& r);

  CollectableItem() = default;
  // Designer fields only: a copy is a fresh item.
  CollectableItem(const CollectableItem& other);

  // Solid until collected; its object carries the tag "Gem".
  engine::Ref<engine::Collider> itemCollider;
  engine::Ref<engine::RigidBody> rb;
  // A magnet leaves this item where it is.
  bool canNotCollectWithMagnet = false;
  bool collecting = false;
  bool goback = false;
  bool gotoplayer = false;
  bool directCollect = false;
  // Units per second of every collection movement.
  float animSpeed = 18.0f;
  engine::Ref<engine::GameObject> target;
  // Length of the back-away leg, in units.
  float distanceToMoveAway = 1.5f;
  engine::Vec3 targetPosition{0.0f};

  static constexpr float kKickForce = 300.0f;
  static constexpr float kKickTorque = 250.0f;
  static constexpr float kKickSpread = 0.3f;
  static constexpr float kSettleSeconds = 3.0f;
  static constexpr float kBackAwayHeight = 0.5f;
  static constexpr float kBackAwayReach = 0.1f;
  static constexpr float kArrivalDistance = 0.5f;
  static constexpr float kDirectArrivalDistance = 0.1f;
  static constexpr float kFallOutHeight = -5.0f;
  static constexpr float kSamePlaceDistance = 0.00001f;

  void OnStart() override;
  void OnUpdate() override;
  // Starts the two-leg collection; an item already being collected ignores it.
  virtual void CollectItem();
  // A magnet's pull: straight to the character.
  virtual void DirectCollect();
  // The kind's effect, applied once on arrival just before the item is destroyed.
  virtual void ItemCollected() {}

  void DisableRigidbodyAfterXSec();
  void CollectingAnim();
  void DirectCollecting();

  // Kept by a PickUpPool: the item returns there instead of being destroyed.
  void SetPool(PickUpPool* pool, const engine::Template* prefab);
  const engine::Template* PoolTemplate() const { return poolTemplate_; }
  // Before a kept item is dropped again: back to the state of a fresh copy (still switched off).
  void PrepareForReuse();
  // After a kept item has been placed and switched on: the creation step again (an item that has
  // not started yet gets it when it starts).
  void Dropped();

 protected:
  engine::Ref<PlayerCollector> collector;

  // The receiver of a kind's effect on the character, found when the effect is applied; missing,
  // it is logged and the effect skipped.
  template <class T>
  T* Receiver(const char* typeName) {
    engine::GameObject* player = target.Get();
    T* receiver = player ? player->GetComponent<T>() : nullptr;
    if (!receiver) WarnNoReceiver(typeName);
    return receiver;
  }

 private:
  // The creation step: the character, the container, the kick and the settle timer.
  void Created();
  void Arrive();
  // Destroyed, or back to its pool.
  void Remove();
  void WarnNoReceiver(const char* typeName);

  engine::Ref<PickUpPool> pool_;
  const engine::Template* poolTemplate_ = nullptr;
  // Counts the drops of a kept item: a settle timer of an earlier drop does nothing.
  int drops_ = 0;
};

}  // namespace game
