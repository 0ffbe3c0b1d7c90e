#pragma once
// The dragon: a flying boss that chases the character and bites when close, and every
// cooldownAttackTime seconds of free time draws a special attack from its list: a rain of fireballs
// onto red circles laid around the character, a summon of little dragonlings around itself, or an
// aimed shot along a strip on the ground. Its aim indicator stays a child of the dragon and goes
// with it.
//
// A fireball rain marks its circles first; half a second later one fireball per circle is created
// 20 units up and falls onto it (FireballController), bursting there. Fireballs already in the air
// keep falling after the dragon dies; nothing new starts once it is dead.

#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/bosses/BossEnemy.h"

namespace engine {
class Component;
class Template;
}  // namespace engine

namespace game {

class EnemySpawner;

class DragonBoss : public BossEnemy {
 public:
  static void DescribeFields(engine::TypeBuilder<DragonBoss>& r);

  // Found at set-up: places summon points and fireball circles inside the arena.
  engine::Ref<EnemySpawner> enemySpawner;
  // The little enemy a summon creates, one per spawn point.
  const engine::Template* littleEnemyPrefab = nullptr;
  // Bounds of a summon's count, both included.
  int minLittleEnemies = 1;
  int maxLittleEnemies = 1;
  // Radius of the circle on which summon points (around the dragon) and fireball circles (around
  // the character) lie, units.
  float spawnCircleRadius = 3.0f;
  // The ground marker: at its own size on summon points, sized on fireball circles.
  const engine::Template* circleMeshGenerator = nullptr;
  // The points of the current summon or fireball rain.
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
  // The centre of the fireball circles: the character, set at set-up.
  engine::Ref<engine::GameObject> areafallOrigin;
  // Bounds of a fireball rain's count, both included.
  int minFall = 1;
  int maxFall = 1;
  // Radius of each fireball's ground circle, units.
  float areaFallCircleRadius = 2.0f;
  // The falling fireball (FireballController).
  const engine::Template* fireballPrefab = nullptr;
  // The ground circles of the current fireball rain, in the order their fireballs are made.
  std::vector<engine::Ref<engine::GameObject>> generatedCircles;

  static constexpr float kStrikeReach = 1.0f;
  static constexpr std::string_view kTravelTrigger = "Run";
  static constexpr std::string_view kTravelClipName = "Fly Forward In Place";
  // Fireballs are created this high over the arena.
  static constexpr float kFireballHeight = 20.0f;
  // Shots (and their hit effects) made at set-up: one in flight, one landing.
  static constexpr int kWarmShots = 2;

  bool OnAnimationEvent(std::string_view function) override;
  void OnStart() override;
  void OnUpdate() override;
  void PerformAttack() override;
  AttackType SelectAnAttackType() override;
  void OnTakeDamage(float damageAmount, bool criticHit) override;
  void NormalAttack() override;
  // The dragon has none: the base's (it only sets performing); the content refuses it in the list.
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
  engine::Routine SpawnFireballs();
  void AimStep();
  void ShowAimIndicator(bool show);
};

}  // namespace game
