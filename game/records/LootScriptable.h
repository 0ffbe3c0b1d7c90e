#pragma once
// A loot table: the pick-ups an enemy may drop at its death, each with its weight, and how many
// are dropped at once. Drawn from by the enemy's LootSpawner.

#include <vector>

#include "engine/content/Record.h"

namespace engine {
class Template;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

// One kind of drop.
struct LootPattern {
  static void DescribeFields(engine::TypeBuilder<LootPattern>& r);

  // The pick-up's template; none makes the entry a drop of nothing, which is how a table gives
  // deaths a chance of dropping less.
  const engine::Template* lootPrefab = nullptr;
  // Weight in the random choice.
  int lootRatio = 0;
};

struct LootScriptable : engine::Record {
  static void DescribeFields(engine::TypeBuilder<LootScriptable>& r);

  // Limits that keep a death's drop a handful and the weights' sum far inside an int.
  static constexpr int kMaxCount = 50;
  static constexpr int kMaxRatio = 1000000;

  std::vector<LootPattern> lootPattern;
  // One more than the largest number of items dropped at once (the draw excludes it).
  int maxSpawnLootCount = 0;
  // The smallest number of items dropped at once.
  int minSpawnCount = 0;
};

}  // namespace game
