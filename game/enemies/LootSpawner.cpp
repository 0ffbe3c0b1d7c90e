/*
 * Turns a loot table into pick-ups at the spawner's position. SpawnLoot settles how many draws to
 * make, GetRandomObjectsFromLootPattern makes each draw by weight, and PickIndex maps the drawn
 * number to an entry. Draws are independent, so one entry can come up several times.
 */
#include "game/enemies/LootSpawner.h"

#include <cstdint>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/collectables/PickUpPool.h"
#include "game/records/LootScriptable.h"

namespace game {

DS_FIELDS(LootSpawner) {
  r.Doc("Drops an enemy's loot at its death: a random handful of pick-ups from its loot table.");
  r.Field("lootPattern", &LootSpawner::lootPattern).Required().Doc("the loot table");
}

void LootSpawner::SpawnLoot() {
  if (!lootPattern) return;
  const int count = engine().random().Range(lootPattern->minSpawnCount, lootPattern->maxSpawnLootCount);
  const engine::Vec3 at = transform().Position();
  PickUpPool* pool = PickUpPool::Instance.Get();
  for (int i = 0; i < count; ++i) {
    const engine::Template* prefab = GetRandomObjectsFromLootPattern();
    // A draw without a prefab still uses up its turn: with a count of 5 and two such draws, three
    // pick-ups appear.
    if (!prefab) continue;
    if (pool) {
      pool->Spawn(*prefab, at, engine::kIdentity);
    } else {
      prefab->Instantiate(scene(), at, engine::kIdentity);
    }
  }
}

const engine::Template* LootSpawner::GetRandomObjectsFromLootPattern() {
  if (!lootPattern || lootPattern->lootPattern.empty()) return nullptr;
  // The 64-bit sum keeps many large weights from wrapping.
  int64_t sum = 0;
  for (const LootPattern& entry : lootPattern->lootPattern) sum += entry.lootRatio;
  const float r = engine().random().Range(0.0f, static_cast<float>(sum));
  return lootPattern->lootPattern[static_cast<size_t>(PickIndex(lootPattern->lootPattern, r))].lootPrefab;
}

int LootSpawner::PickIndex(const std::vector<LootPattern>& entries, float r) {
  if (entries.empty()) return -1;
  int64_t running = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    running += entries[i].lootRatio;
    // With weights 50, 30 and 20 the running sums are 50, 80 and 100, so a draw of 60 picks index
    // 1 and a draw of exactly 50 picks index 0.
    if (static_cast<float>(running) >= r) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace game
