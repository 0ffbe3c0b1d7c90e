/*
 * Pairs text lines with the pool's pattern entries by index: start builds one line per entry, and
 * each frame logs those whose percentage is strictly below the level's progress. Without a pool,
 * pattern or level manager the frame logs nothing.
 */
#include "game/enemies/EnemyRatioCalculator.h"

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "game/enemies/EnemyPool.h"
#include "game/flow/LevelManager.h"
#include "game/records/EnemyPatternScriptable.h"

namespace game {

void EnemyRatioCalculator::OnStart() {
  enemyPool = EnemyPool::Instance;
  lines_.clear();
  if (const EnemyPool* pool = enemyPool.Get(); pool && pool->enemyPatternInstance) {
    for (const EnemyPatternForLevel& entry : pool->enemyPatternInstance->enemyPattern) {
      lines_.push_back((entry.enemyPrefab ? entry.enemyPrefab->Name() : std::string("(no template)")) +
                       " Available to spawn");
    }
  }
}

void EnemyRatioCalculator::OnUpdate() {
  const EnemyPool* pool = enemyPool.Get();
  const LevelManager* level = LevelManager::Instance.Get();
  if (!pool || !pool->enemyPatternInstance || !level) return;
  const std::vector<EnemyPatternForLevel>& entries = pool->enemyPatternInstance->enemyPattern;
  const float progress = level->ProgressedTimeRatio();
  // Both bounds are checked because lines_ is sized once at start, while the pattern is read
  // afresh and may have a different length.
  for (size_t i = 0; i < entries.size() && i < lines_.size(); ++i) {
    if (static_cast<float>(entries[i].availableAtTimePercentage) < progress) log().Debug(lines_[i]);
  }
}

}  // namespace game
