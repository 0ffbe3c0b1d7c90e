/*
 * Tells the content system how one enemy entry is filled and which limits its numbers keep.
 */
#include "game/records/EnemyPatternForLevel.h"

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "game/enemies/PoolBudget.h"

namespace game {

DS_FIELDS(EnemyPatternForLevel) {
  r.Field("enemyPrefab", &EnemyPatternForLevel::enemyPrefab).Required().Doc("enemy template with an EnemyBehaviour");
  r.Field("ratio", &EnemyPatternForLevel::ratio).Min(0).Doc("weight in the random choice");
  r.Field("poolSize", &EnemyPatternForLevel::poolSize)
      .Range(1, kMaxPoolSize)
      .Doc("enemies made at start; the cap on live ones");
  // Neither uniqueness nor the match with the template's own poolName is tested here; the check of
  // the whole pattern does both, since it sees all entries.
  r.Field("poolName", &EnemyPatternForLevel::poolName).Doc("the kind's pool; unique within the pattern");
  r.Field("availableAtTimePercentage", &EnemyPatternForLevel::availableAtTimePercentage)
      .Doc("progress percentage from which the kind is logged as available");
}

}  // namespace game
