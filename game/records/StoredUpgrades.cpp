/*
 * Saves the four upgrade levels and later rebuilds the stats from them. Only levels are stored;
 * the matching values come from repeating the purchase steps, so changing a step constant also
 * changes what stored levels are worth.
 */
#include "game/records/StoredUpgrades.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "game/flow/StoredValues.h"
#include "game/records/PlayerStatsScriptable.h"

namespace game {

namespace {
void Raise(const StoredValue& key, const engine::Settings& settings, int& level, int maxLevel, float& value,
           float step) {
  // Caps the stored level at the record's maximum, with a negative maximum counting as 0.
  const int stored = std::min(key.Read(settings), std::max(maxLevel, 0));
  // Raises level and value together. Health at level 1 with 3 stored gains 2 × 40 = 80; a stored
  // level at or below the current one adds nothing.
  for (; level < stored; ++level) value += step;
}
}  // namespace

void StoreUpgradeLevels(const PlayerStatsScriptable& stats, engine::Settings& settings) {
  StoredValues::HealthLevel.Write(settings, stats.healthLevel);
  StoredValues::DamageLevel.Write(settings, stats.damageLevel);
  StoredValues::DefenseLevel.Write(settings, stats.defenseLevel);
  StoredValues::CriticLevel.Write(settings, stats.criticLevel);
}

void ApplyStoredUpgrades(PlayerStatsScriptable& stats, const engine::Settings& settings) {
  Raise(StoredValues::HealthLevel, settings, stats.healthLevel, stats.maxHealthLevel, stats.health, kHealthUpgradeStep);
  Raise(StoredValues::DamageLevel, settings, stats.damageLevel, stats.maxDamageLevel, stats.damageMultiplier,
        kDamageUpgradeStep);
  Raise(StoredValues::DefenseLevel, settings, stats.defenseLevel, stats.maxDefenseLevel, stats.defense,
        kDefenseUpgradeStep);
  Raise(StoredValues::CriticLevel, settings, stats.criticLevel, stats.maxCriticLevel, stats.criticalDamage,
        kCriticalDamageUpgradeStep);
}

}  // namespace game
