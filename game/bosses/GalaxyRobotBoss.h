#pragma once
// The galaxy robot: a flying boss that chases the character and strikes when close, and every
// cooldownAttackTime seconds of free time draws a special attack from its list: a summon of little
// robots around itself, or an aimed shot. While it aims, a strip on the ground grows from the robot
// toward the character; the shot follows the strip's line. The aim indicator is detached from the
// robot when it is set up and lives in the world on its own until the robot's death ends.

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bosses/BossEnemy.h"

namespace engine {
class Component;
class Template;
}  // namespace engine

namespace game {

class EnemySpawner;

class GalaxyRobotBoss : public BossEnemy {
 public:
  static void DescribeFields(engine::TypeBuilder<GalaxyRobotBoss>& r);

  // Found at set-up: places the summoned little robots inside the arena.
  engine::Ref<EnemySpawner> enemySpawner;
  // The little enemy a summon creates, one per spawn point.
  const engine::Template* littleEnemyPrefab = nullptr;
  // Bounds of a summon's count, both included.
  int minLittleEnemies = 1;
  int maxLittleEnemies = 1;
  // Radius of the circle around the robot on which the summon's points lie, units.
  float spawnCircleRadius = 5.0f;
  // The ground marker created on each summon point, at its own size.
  const engine::Template* circleMeshGenerator = nullptr;
  std::vector<engine::Vec3> spawnPoints;
  // Seconds of free time between special attacks.
  float cooldownAttackTime = 5.0f;
  float cooldownForAttackTimer = 0.0f;
  // Shown from the start of an aim to the end of the shot's animation.
  engine::Ref<engine::GameObject> aimIndicator;
  // The strip generator inside aimIndicator, found at set-up.
  engine::Ref<engine::Component> meshGenerator;
  // Seconds of aiming before the shot.
  float aimTime = 1.0f;
  float aimTimer = 0.0f;
  bool aiming = false;
  // Where the shot starts, and its direction.
  engine::Ref<engine::GameObject> muzzleTransform;
  const engine::Template* bossBullet = nullptr;
  // Exact damage of a shot.
  float projectileDamage = 0.0f;

  static constexpr float kStrikeReach = 1.0f;
  static constexpr std::string_view kTravelTrigger = "Run";
  static constexpr std::string_view kTravelClipName = "Fly Forward In Place";

  bool OnAnimationEvent(std::string_view function) override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTakeDamage(float damageAmount, bool criticHit) override;
  void AreaAttack() override;
  void AreaFallAttack() override;
  void RangeAttack() override;
  void LittleEnemiesSpawnAttack() override;
  void OnAttackAnimationCallback() override;
  void OnDeathAnimationCallBack() override;
  // The shot frame of the "RangeAttack" animation.
  void RangeAttackAnimationCallback();
  // The end of the "RangeAttack" animation.
  void RangeAttackEnd();

 private:
  void AimStep();
  void ShowAimIndicator(bool show);
};

}  // namespace game
