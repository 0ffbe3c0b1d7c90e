/*
 * Describes the pattern record and checks what no single field can show: the total of the pools,
 * the uniqueness of their names and the agreement between each entry and its template. Problems
 * are reported with the path of the entry, and the loop goes on, so one pass lists them all.
 */
#include "game/records/EnemyPatternScriptable.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/PoolBudget.h"

namespace game {

DS_FIELDS(EnemyPatternScriptable) {
  r.Field("bossPrefabs", &EnemyPatternScriptable::bossPrefabs).Doc("boss template per chapter index");
  r.Field("enemyPattern", &EnemyPatternScriptable::enemyPattern).Doc("the level's enemy kinds, in a fixed order");
  r.Field("maxEnemyCount", &EnemyPatternScriptable::maxEnemyCount).Min(0);
  r.Field("minEnemyCount", &EnemyPatternScriptable::minEnemyCount).Min(0).Doc("crowd threshold for bursts");
  r.Field("burstEnemySpawnCount", &EnemyPatternScriptable::burstEnemySpawnCount).Min(0).Doc("spawn steps per burst");
  r.Check([](const EnemyPatternScriptable& p, engine::CheckContext& ctx) {
    // Summed in 64 bits so that large sizes cannot overflow. A negative size counts as 0 and
    // cannot hide an excess: 300 and -200 give 300, not 100.
    int64_t pooled = 0;
    for (const EnemyPatternForLevel& e : p.enemyPattern) pooled += std::max(0, e.poolSize);
    if (pooled > kPooledObjectBudget) {
      ctx.Error("/enemyPattern", "the pool sizes add up to " + std::to_string(pooled) + ", more than the " +
                                     std::to_string(kPooledObjectBudget) + " objects all pools may hold together");
    }
    for (size_t i = 0; i < p.enemyPattern.size(); ++i) {
      const EnemyPatternForLevel& e = p.enemyPattern[i];
      const std::string at = "/enemyPattern/" + std::to_string(i);
      if (e.poolName.empty()) ctx.Error(at + "/poolName", "must name the kind's pool (got \"\")");
      // Looks only at earlier entries, so a pair of equal names is reported once, at the later
      // one. Empty names are left out because they already have their own error.
      for (size_t j = 0; j < i; ++j) {
        if (p.enemyPattern[j].poolName == e.poolName && !e.poolName.empty()) {
          ctx.Error(at + "/poolName", "must be unique within the pattern (\"" + e.poolName + "\" is also entry " +
                                          std::to_string(j) + ")");
        }
      }
      if (!e.enemyPrefab) {
        ctx.Error(at + "/enemyPrefab", "must name the kind's enemy template (got none)");
        // The tests below read the template, so an entry without one ends here.
        continue;
      }
      const EnemyBehaviour* behaviour = e.enemyPrefab->Prototype<EnemyBehaviour>();
      if (!behaviour) {
        ctx.Error(at + "/enemyPrefab",
                  "must have an EnemyBehaviour on its root (template \"" + e.enemyPrefab->Name() + "\" has none)");
      } else if (behaviour->poolName != e.poolName) {
        ctx.Error(at + "/poolName", "must equal the template's EnemyBehaviour.poolName (\"" + behaviour->poolName +
                                        "\" in \"" + e.enemyPrefab->Name() + "\", got \"" + e.poolName + "\")");
      }
    }
  });
}

}  // namespace game
