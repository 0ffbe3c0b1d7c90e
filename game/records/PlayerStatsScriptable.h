#pragma once
// The character's persistent stats: one record shared by the level scenes and the main menu. The
// level's PlayerController copies health, defense and the damage multiplier into a working copy
// when the character starts; the main menu's upgrades raise the loaded record between levels.
// Nothing writes it to storage, so bought upgrades last while the program runs.

#include <vector>

#include "engine/content/Record.h"

namespace game {

struct PlayerStatsScriptable : engine::Record {
  static void DescribeFields(engine::TypeBuilder<PlayerStatsScriptable>& r);

  // Maximum (and starting) health.
  float health = 0.0f;
  // Subtracted from every hit (a hit that gets through still costs at least 1).
  float defense = 0.0f;
  // Base of every bullet's damage scaling.
  float damageMultiplier = 0.0f;
  // Bought and shown in the main menu; not used in play.
  float criticalDamage = 0.0f;
  // Upper ends of the main menu's stat bars.
  float maxHealth = 0.0f;
  float maxDefense = 0.0f;
  float maxDamage = 0.0f;
  float maxCriticDamage = 0.0f;
  // Upgrade levels bought so far and the highest of each.
  int healthLevel = 0;
  int maxHealthLevel = 0;
  int damageLevel = 0;
  int maxDamageLevel = 0;
  int defenseLevel = 0;
  int maxDefenseLevel = 0;
  int criticLevel = 0;
  int maxCriticLevel = 0;
  // Coin cost of an upgrade, indexed by the current level of the stat being bought.
  std::vector<int> upgradeCosts;
};

}  // namespace game
