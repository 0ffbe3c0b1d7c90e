#pragma once
// Places a heart or a coin near the character at a fixed interval for the whole level: at a
// random distance between the two radii, on walkable ground, never nearer than
// minDistanceFromPlayer. The items come from the pick-up pool when the scene has one.
//
// The search for a spot draws up to kMaxPositionAttempts candidates per placement; settings that
// leave no walkable ground in the ring skip that placement with a warning instead of hanging.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace game {

class CollectableItemSpawner : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<CollectableItemSpawner>& r);

  CollectableItemSpawner() = default;
  // Designer fields only: a copy has placed nothing.
  CollectableItemSpawner(const CollectableItemSpawner& other);

  static constexpr float kItemHeight = 1.5f;
  static constexpr int kMaxPositionAttempts = 64;

  // Only counted against: nothing stops at it.
  int maxCollectableOnLevel = 10;
  int collectableCounter = 0;
  bool collectablesAtMaxCapacity = false;
  const engine::Template* heartPrefab = nullptr;
  const engine::Template* coinPrefab = nullptr;
  float spawnInterval = 120.0f;
  float heartSpawnChance = 0.1f;
  engine::Ref<engine::GameObject> player;
  float minSpawnRadius = 6.0f;
  float maxSpawnRadius = 12.0f;
  float minDistanceFromPlayer = 5.0f;

  void OnStart() override;

  // One placement: a heart or a coin on walkable ground near the character; false when no spot
  // was found (logged) or there is nothing to place.
  bool SpawnCollectable();
  // Hearts placed so far (the rest were coins).
  int HeartsPlaced() const { return heartsPlaced_; }

 private:
  engine::Routine SpawnLoop();
  bool FindPosition(engine::Vec3& out);
  bool started_ = false;
  bool warnedNoSpot_ = false;
  int heartsPlaced_ = 0;
};

}  // namespace game
