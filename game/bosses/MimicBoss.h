#pragma once
// The mimic: a creature boss whose body is a procedural many-legged creature (CreatureLegs) walked
// by its agent, with an attack leg of its own (MimicBossAttackLeg) that reaches for the character.
// It never strikes and draws no attacks: its one special attack is the summon of little mimics from
// the enemy pool, tried every cooldownForLittleEnemies seconds (the timer also runs while the boss
// performs, and starts again whether or not the summon took place). A summon is skipped while two
// or more little mimics are alive: the character has to peel them off first.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/bosses/BossEnemy.h"

namespace engine {
class Template;
}  // namespace engine

namespace game {

class EnemySpawner;
class MimicAttackLeg;

class MimicBoss : public BossEnemy {
 public:
  static void DescribeFields(engine::TypeBuilder<MimicBoss>& r);

  // Found at set-up: places the little mimics inside the arena.
  engine::Ref<EnemySpawner> enemySpawner;
  // The little mimic a summon takes from the pool, one per spawn point.
  const engine::Template* littleEnemyPrefab = nullptr;
  // The enemy pool the little mimics come from.
  std::string littleEnemiesPoolName;
  // Bounds of a summon's count, both included.
  int minLittleEnemies = 1;
  int maxLittleEnemies = 1;
  // Radius of the circle around the boss on which little mimics appear, units.
  float spawnCircleRadius = 6.0f;
  // The ground marker created on each spawn point, sized to spawnMeshRadius.
  const engine::Template* circleMeshGenerator = nullptr;
  float spawnMeshRadius = 1.5f;
  std::vector<engine::Vec3> spawnPoints;
  // Seconds between summon attempts.
  float cooldownForLittleEnemies = 10.0f;
  float cooldownCounterlittleEnemies = 0.0f;

  static constexpr std::string_view kTravelTrigger = "Walk";

  void OnStart() override;
  void OnUpdate() override;
  void PerformAttack() override {}
  AttackType SelectAnAttackType() override { return AttackType::LittleEnemiesSpawnAttack; }
  void NormalAttack() override {}
  void AreaAttack() override {}
  void AreaFallAttack() override {}
  void RangeAttack() override {}
  void LittleEnemiesSpawnAttack() override;
  // The strike hit, for a strike animation that calls it.
  void OnAttackAnimationCallback() override;

  // Little mimics alive: their attack legs live in the scene.
  int LiveLittleMimics();

 private:
  engine::Routine SpawnLittleMimics();

  std::vector<MimicAttackLeg*> legsFound_;
};

}  // namespace game
