#pragma once
// One enemy kind of a level's enemy pattern: its template, its weight in the spawner's random
// choice, its pool and when it is reported available.

#include <string>

namespace engine {
class Template;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

struct EnemyPatternForLevel {
  static void DescribeFields(engine::TypeBuilder<EnemyPatternForLevel>& r);

  // Carries an EnemyBehaviour whose poolName equals this entry's poolName.
  const engine::Template* enemyPrefab = nullptr;
  // Weight of this kind in the spawner's random choice.
  int ratio = 0;
  // Enemies of this kind made at start; caps how many can be alive at once.
  int poolSize = 0;
  // Key of the kind's pool; unique within the pattern.
  std::string poolName;
  // Progress percentage from which the kind is reported available (diagnostic log only).
  int availableAtTimePercentage = 0;
};

}  // namespace game
