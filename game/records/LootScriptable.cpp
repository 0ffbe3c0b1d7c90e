/*
 * Describes a loot table and checks that its counts and entries fit together: the range of the
 * draw, the presence of something to draw, and a pick-up on each template that is named.
 */
#include "game/records/LootScriptable.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "game/collectables/CollectableItem.h"

namespace game {

DS_FIELDS(LootPattern) {
  r.Field("lootPrefab", &LootPattern::lootPrefab).Doc("pick-up template; none: the entry drops nothing");
  r.Field("lootRatio", &LootPattern::lootRatio).Range(0, LootScriptable::kMaxRatio).Doc("weight in the random choice");
}

DS_FIELDS(LootScriptable) {
  r.Doc("A loot table: weighted pick-up kinds and how many drop at once.");
  r.Field("lootPattern", &LootScriptable::lootPattern).Doc("the kinds of drop, in a fixed order");
  // The bound is exclusive, hence the extra one: 51 is the highest value accepted and means at
  // most 50 items.
  r.Field("maxSpawnLootCount", &LootScriptable::maxSpawnLootCount)
      .Range(0, LootScriptable::kMaxCount + 1)
      .Doc("one more than the largest number dropped at once");
  r.Field("minSpawnCount", &LootScriptable::minSpawnCount)
      .Range(0, LootScriptable::kMaxCount)
      .Doc("the smallest number dropped at once");
  r.Check([](const LootScriptable& t, engine::CheckContext& ctx) {
    if (t.maxSpawnLootCount < t.minSpawnCount) {
      ctx.Error("/maxSpawnLootCount", "must be at least minSpawnCount (" + std::to_string(t.minSpawnCount) + "), got " +
                                          std::to_string(t.maxSpawnLootCount));
    }
    // An empty table is accepted only while both counts are equal, such as 0 and 0; a minimum of 0
    // with a maximum of 1 already asks for an entry.
    if (t.maxSpawnLootCount > t.minSpawnCount && t.lootPattern.empty()) {
      ctx.Error("/lootPattern", "must hold at least one entry when items can drop (got none)");
    }
    for (size_t i = 0; i < t.lootPattern.size(); ++i) {
      const engine::Template* prefab = t.lootPattern[i].lootPrefab;
      // An entry without a template passes, as it stands for a drop of nothing.
      if (prefab && !prefab->Prototype<CollectableItem>()) {
        ctx.Error(
            "/lootPattern/" + std::to_string(i) + "/lootPrefab",
            "must have a pick-up (a CollectableItem kind) on its root (template \"" + prefab->Name() + "\" has none)");
      }
    }
  });
}

}  // namespace game
