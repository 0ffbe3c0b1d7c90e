/*
 * Runs one endless routine that waits, then tries to place a single item. SpawnCollectable draws
 * the kind, asks FindPosition for a spot and takes the item from the pool, or instantiates the
 * template when there is no pool. The counters change only after a placement has succeeded. A
 * failed try is not repeated early; the routine simply waits for the next interval.
 */
#include "game/collectables/CollectableItemSpawner.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/Navigation.h"
#include "game/collectables/PickUpPool.h"

namespace game {

DS_FIELDS(CollectableItemSpawner) {
  r.Doc("Places a heart or a coin on walkable ground near the character at a fixed interval.");
  r.Field("maxCollectableOnLevel", &CollectableItemSpawner::maxCollectableOnLevel)
      .Min(0)
      .Doc("placements counted against (a flag only: placing goes on)");
  r.Field("heartPrefab", &CollectableItemSpawner::heartPrefab).Required().Doc("the heart's template");
  r.Field("coinPrefab", &CollectableItemSpawner::coinPrefab).Required().Doc("the coin's template");
  r.Field("spawnInterval", &CollectableItemSpawner::spawnInterval).Min(0.01).Doc("seconds between placements");
  r.Field("heartSpawnChance", &CollectableItemSpawner::heartSpawnChance)
      .Range(0.0, 1.0)
      .Doc("chance that a placement is a heart");
  r.Field("player", &CollectableItemSpawner::player).Required().Doc("the character");
  r.Field("minSpawnRadius", &CollectableItemSpawner::minSpawnRadius).Min(0.0).Doc("nearest placement distance");
  r.Field("maxSpawnRadius", &CollectableItemSpawner::maxSpawnRadius).Min(0.0).Doc("farthest placement distance");
  r.Field("minDistanceFromPlayer", &CollectableItemSpawner::minDistanceFromPlayer)
      .Min(0.0)
      .Doc("nearest a placement may be to the character");
  // These rules span two fields, so the limits on single fields cannot express them. A
  // minDistanceFromPlayer of 15 with a maxSpawnRadius of 12, for example, is reported as an error.
  r.Check([](const CollectableItemSpawner& s, engine::CheckContext& c) {
    if (s.minSpawnRadius > s.maxSpawnRadius)
      c.Error("/minSpawnRadius", "must not be above maxSpawnRadius (got " + engine::FormatFloat(s.minSpawnRadius) +
                                     " and " + engine::FormatFloat(s.maxSpawnRadius) + ")");
    if (s.minDistanceFromPlayer > s.maxSpawnRadius)
      c.Error("/minDistanceFromPlayer",
              "must not be above maxSpawnRadius, or no spot is ever far enough from the "
              "character (got " +
                  engine::FormatFloat(s.minDistanceFromPlayer) + " and " + engine::FormatFloat(s.maxSpawnRadius) + ")");
  });
}

// started_ is left out, so a copy begins its own loop when it starts, and may log its own warning
// about a missing spot. Designer fields added later belong in this list.
CollectableItemSpawner::CollectableItemSpawner(const CollectableItemSpawner& other)
    : Component(other),
      maxCollectableOnLevel(other.maxCollectableOnLevel),
      heartPrefab(other.heartPrefab),
      coinPrefab(other.coinPrefab),
      spawnInterval(other.spawnInterval),
      heartSpawnChance(other.heartSpawnChance),
      player(other.player),
      minSpawnRadius(other.minSpawnRadius),
      maxSpawnRadius(other.maxSpawnRadius),
      minDistanceFromPlayer(other.minDistanceFromPlayer) {}

void CollectableItemSpawner::OnStart() {
  // A second loop would double the rate of placements, so a repeated start is ignored.
  if (started_) return;
  started_ = true;
  StartRoutine(SpawnLoop());
}

engine::Routine CollectableItemSpawner::SpawnLoop() {
  for (;;) {
    // The wait comes first: with the default interval nothing is placed during the first 120
    // seconds.
    co_await engine::WaitSeconds{spawnInterval};
    SpawnCollectable();
  }
}

bool CollectableItemSpawner::SpawnCollectable() {
  const float v = static_cast<float>(engine().random().NextU32() >> 8) * (1.0f / 16777216.0f);
  // v lies in [0, 1), so a chance of 0 never gives a heart and 1 always does. At the default 0.1,
  // a draw of 0.05 is a heart and 0.1 or more is a coin.
  const bool heart = v < heartSpawnChance;
  const engine::Template* prefab = heart ? heartPrefab : coinPrefab;
  engine::Vec3 at;
  // The kind is drawn before the search, so a failed search drops that draw, and the next interval
  // draws again.
  if (!prefab || !FindPosition(at)) return false;
  // Replaces the height found on the navigation mesh: the item starts at 1.5 whatever the height
  // of the ground there.
  at.y = kItemHeight;
  const engine::Quat rotation = prefab->Rotation();
  if (PickUpPool* pool = PickUpPool::Instance.Get()) {
    pool->Spawn(*prefab, at, rotation);
  } else {
    prefab->Instantiate(scene(), at, rotation);
  }
  if (heart) ++heartsPlaced_;
  ++collectableCounter;
  // With a maximum of 10 the flag is set by the 11th placement. The counter holds placements, not
  // items still lying about, so collecting one does not lower it.
  if (collectableCounter > maxCollectableOnLevel) collectablesAtMaxCapacity = true;
  return true;
}

bool CollectableItemSpawner::FindPosition(engine::Vec3& out) {
  const engine::GameObject* hero = player.Get();
  const engine::Navigation* nav = engine().GetSystem<engine::Navigation>();
  // Without a character, a navigation system or a loaded mesh there is no search, and the call
  // ends in the same warning as a failed one.
  if (hero && nav && nav->HasNavMesh()) {
    const engine::Vec3 centre = hero->transform().Position();
    engine::Random& random = engine().random();
    for (int attempt = 0; attempt < kMaxPositionAttempts; ++attempt) {
      const float r = random.Range(minSpawnRadius, maxSpawnRadius);
      const engine::Vec3 p = random.InsideUnitSphere();
      // p lies inside the unit sphere, so r is the greatest offset, not the exact one. With r = 8,
      // p.x = 0.5 and p.z = 0 the candidate is 4 units away and is refused at the default minimum
      // of 5; with p.z = 0.5 as well it is about 5.7 away and passes that test, for a character at
      // height 0.
      const engine::Vec3 candidate(centre.x + r * p.x, 0.0f, centre.z + r * p.z);
      const engine::NavPoint walkable = nav->FindNearestPoint(candidate, r);
      // The distance is measured to the drawn candidate, while the spot handed back is the
      // walkable point found for it.
      if (walkable.found && engine::Distance(candidate, centre) >= minDistanceFromPlayer) {
        out = walkable.position;
        return true;
      }
    }
  }
  // Logged once per spawner, so a level with no usable ground does not repeat the warning at each
  // interval.
  if (!warnedNoSpot_) {
    warnedNoSpot_ = true;
    log().Warning("CollectableItemSpawner: no walkable spot between " + std::to_string(minDistanceFromPlayer) +
                  " and " + std::to_string(maxSpawnRadius) + " units of the character; the item is not placed");
  }
  return false;
}

}  // namespace game
