#pragma once
// The enemy-pattern record of a level: its enemy kinds in a fixed order, the bosses by chapter and
// the crowd thresholds of the bursts. The enemy pool makes a working copy of it when the level
// starts; the spawner reads and changes only that copy.

#include <vector>

#include "engine/content/Record.h"
#include "game/records/EnemyPatternForLevel.h"

namespace engine {
class Template;
}

namespace game {

struct EnemyPatternScriptable : engine::Record {
  static void DescribeFields(engine::TypeBuilder<EnemyPatternScriptable>& r);

  // Index = chapter index: the boss spawned at the end of the level.
  std::vector<const engine::Template*> bossPrefabs;
  // The level's enemy kinds; entry i is driven by element i of each schedule step.
  std::vector<EnemyPatternForLevel> enemyPattern;
  // Set to 150 at every stage boundary; no spawning rule reads it.
  int maxEnemyCount = 0;
  // Bursts start when the live count falls below it.
  int minEnemyCount = 0;
  // Spawn steps in one burst.
  int burstEnemySpawnCount = 0;
};

}  // namespace game
