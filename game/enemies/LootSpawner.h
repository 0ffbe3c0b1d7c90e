#pragma once
// Drops a dying enemy's loot: a random handful of pick-ups drawn from its loot table, where the
// enemy stands. The drops come from the scene's PickUpPool when there is one (they then go back
// there when collected), else they are created anew; either way each starts as a fresh pick-up.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Template;
}

namespace game {

struct LootPattern;
struct LootScriptable;

class LootSpawner : public engine::Component {
 public:
  static void DescribeFields(engine::TypeBuilder<LootSpawner>& r);

  LootSpawner() = default;
  LootSpawner(const LootSpawner& other) : Component(other), lootPattern(other.lootPattern) {}

  // The loot table drawn from.
  const LootScriptable* lootPattern = nullptr;

  // Drops the loot at the spawner's position.
  void SpawnLoot();
  // One weighted draw; nullptr for an entry that drops nothing (or an empty table).
  const engine::Template* GetRandomObjectsFromLootPattern();

  // The entry a draw `r` in [0, sum of the weights] picks: the first whose running sum reaches r,
  // else the first; -1 for no entries.
  static int PickIndex(const std::vector<LootPattern>& entries, float r);
};

}  // namespace game
