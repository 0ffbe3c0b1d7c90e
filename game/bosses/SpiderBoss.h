#pragma once
// The spider: a walking boss whose one special attack is a summon of little spiders around itself,
// repeated on a cooldown. Between summons it walks after the character and strikes when close; its
// long legs give it a longer reach than the other bosses (circling radius + 3). The first summon
// comes 2, 3 or 4 seconds after it arrives; each later one cooldownForLittleEnemies seconds of
// chasing after the previous one's little spiders are out.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bosses/BossEnemy.h"

namespace engine {
class Template;
}  // namespace engine

namespace game {

class EnemySpawner;

class SpiderBoss : public BossEnemy {
 public:
  static void DescribeFields(engine::TypeBuilder<SpiderBoss>& r);

  // Found at set-up: places the summoned little spiders inside the arena.
  engine::Ref<EnemySpawner> enemySpawner;
  // The little enemy a summon creates, one per spawn point.
  const engine::Template* littleEnemyPrefab = nullptr;
  // Bounds of a summon's count, both included.
  int minLittleEnemies = 1;
  int maxLittleEnemies = 1;
  // Radius of the circle around the spider on which the little spiders appear, units.
  float spawnCircleRadius = 6.0f;
  // The ground marker created on each summon point.
  const engine::Template* circleMeshGenerator = nullptr;
  // Radius each marker is given, units.
  float spawnMeshRadius = 1.2f;
  std::vector<engine::Vec3> spawnPoints;
  // Seconds of chasing from the end of one summon to the start of the next.
  float cooldownForLittleEnemies = 9.0f;
  float cooldownCounterlittleEnemies = 0.0f;
  // The cooldown runs (from the end of a summon to the start of the next).
  bool coolDownLittleEnemies = false;

  static constexpr float kStrikeReach = 3.0f;
  static constexpr std::string_view kTravelTrigger = "Walk";

  void OnStart() override;
  void OnUpdate() override;
  void LittleEnemiesSpawnAttack() override;
  void OnAttackAnimationCallback() override;

 protected:
  void SummonFinished() override;
};

}  // namespace game
