#include "game/bosses/GalaxyRobotBoss.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/anim/AnimationEventReceiver.h"
#include "game/bosses/BossAimStrip.h"
#include "game/enemies/EnemySpawner.h"
#include "game/player/PlayerController.h"
#include "game/weapons/BossBullet.h"

namespace game {

namespace {
// How much of each spawned thing is made when the robot arrives. Markers last 5 s and a drawn
// summon comes 5.5 s or more after the last (a summon asked for from outside may come sooner);
// little robots mostly burst within seconds but may chase a running hero
// through a few summons; a shot lasts 3.5 s and the next comes 6 s or more later. More are made when
// asked beyond this.
constexpr int kWarmMarkerSummons = 3;
constexpr int kWarmLittleSummons = 3;
constexpr int kWarmShots = 2;
}  // namespace

DS_FIELDS(GalaxyRobotBoss) {
  r.Doc("The galaxy robot boss: chases and strikes, summons little robots and fires aimed shots.");
  r.Base<BossEnemy>();
  r.Field("littleEnemyPrefab", &GalaxyRobotBoss::littleEnemyPrefab).Doc("little enemy a summon creates");
  r.Field("minLittleEnemies", &GalaxyRobotBoss::minLittleEnemies)
      .Min(0)
      .Max(100)
      .Doc("fewest little enemies per summon");
  r.Field("maxLittleEnemies", &GalaxyRobotBoss::maxLittleEnemies).Min(0).Max(100).Doc("most little enemies per summon");
  r.Field("spawnCircleRadius", &GalaxyRobotBoss::spawnCircleRadius).Min(0).Doc("summon circle radius, units");
  r.Field("circleMeshGenerator", &GalaxyRobotBoss::circleMeshGenerator).Doc("ground marker on each summon point");
  r.Field("cooldownAttackTime", &GalaxyRobotBoss::cooldownAttackTime).Min(0).Doc("seconds between special attacks");
  r.Field("aimIndicator", &GalaxyRobotBoss::aimIndicator).Doc("shown while aiming; detached at set-up");
  r.Field("aimTime", &GalaxyRobotBoss::aimTime).Min(0).Doc("seconds of aiming before the shot");
  r.Field("muzzleTransform", &GalaxyRobotBoss::muzzleTransform).Doc("where the shot starts and points");
  r.Field("bossBullet", &GalaxyRobotBoss::bossBullet).Doc("the shot's template (BossBullet)");
  r.Field("projectileDamage", &GalaxyRobotBoss::projectileDamage).Min(0).Doc("exact damage of a shot");
  r.Check([](const GalaxyRobotBoss& b, engine::CheckContext& c) {
    CheckNotAboveItsMaximum(c, "minLittleEnemies", b.minLittleEnemies, "maxLittleEnemies", b.maxLittleEnemies);
    for (size_t i = 0; i < b.availableAttacks.size(); ++i) {
      const AttackType t = b.availableAttacks[i];
      // Kinds the robot does not implement would leave it performing for good.
      if (t == AttackType::AreaAttack || t == AttackType::AreaFallAttack) {
        c.Error("/availableAttacks/" + std::to_string(i),
                "the galaxy robot has no " + std::string(AttackTypeName(t)) +
                    " (expected LittleEnemiesSpawnAttack, RangeAttack or MeleeAttack)");
      }
    }
  });
}

bool GalaxyRobotBoss::OnAnimationEvent(std::string_view function) {
  if (function == "RangeAttackAnimationCallback") {
    RangeAttackAnimationCallback();
    return true;
  }
  if (function == "RangeAttackEnd") {
    RangeAttackEnd();
    return true;
  }
  return HandleBaseAnimationEvent(function);
}

void GalaxyRobotBoss::OnStart() {
  BossEnemy::OnStart();
  enemySpawner = scene().FindObjectOfType<EnemySpawner>();
  if (engine::GameObject* indicator = aimIndicator.Get()) {
    meshGenerator = bosses::FindAimStrip(*indicator);
    // From here on the indicator stays where it is in the world instead of following the robot.
    indicator->transform().SetParent(nullptr, true);
  }
  spawnPoints.reserve(static_cast<size_t>(std::max(maxLittleEnemies, 0)));
  WarmPool(circleMeshGenerator, maxLittleEnemies * kWarmMarkerSummons);
  WarmPool(littleEnemyPrefab, maxLittleEnemies * kWarmLittleSummons);
  WarmPool(bossBullet, kWarmShots);
  if (const BossBullet* shot = bossBullet ? bossBullet->Prototype<BossBullet>() : nullptr) {
    WarmPool(shot->explosionVFX, kWarmShots);
  }
}

void GalaxyRobotBoss::OnUpdate() {
  if (!performing && !dead) {
    AttackTimerStep(cooldownForAttackTimer, cooldownAttackTime);
    // The attack just drawn may have started a special attack: the chase waits for it.
    if (!performing && !dead) ChaseAndStrikeStep(kStrikeReach, kTravelTrigger, kTravelClipName);
  }
  if (aiming && !dead) AimStep();
}

void GalaxyRobotBoss::OnTakeDamage(float damageAmount, bool criticHit) {
  BossEnemy::OnTakeDamage(damageAmount, criticHit);
}

void GalaxyRobotBoss::AreaAttack() {
  log().Info("Galaxy robot area attack.");
  BossEnemy::AreaAttack();
}

void GalaxyRobotBoss::AreaFallAttack() {
  log().Info("Galaxy robot area fall attack.");
  BossEnemy::AreaFallAttack();
}

void GalaxyRobotBoss::LittleEnemiesSpawnAttack() {
  if (dead) return;
  const int count = engine().random().Range(minLittleEnemies, maxLittleEnemies + 1);
  Summon(enemySpawner.Get(), spawnPoints, count, spawnCircleRadius, circleMeshGenerator, littleEnemyPrefab,
         kTravelTrigger);
}

void GalaxyRobotBoss::RangeAttack() { BeginAimedShot(aiming, aimTimer, meshGenerator.Get(), aimIndicator.Get()); }

void GalaxyRobotBoss::AimStep() { AimedShotStep(aiming, aimTimer, aimTime, meshGenerator.Get()); }

void GalaxyRobotBoss::RangeAttackAnimationCallback() {
  FireAimedShot(bossBullet, muzzleTransform.Get(), projectileDamage);
}

void GalaxyRobotBoss::RangeAttackEnd() { EndAimedShot(meshGenerator.Get(), aimIndicator.Get()); }

void GalaxyRobotBoss::OnAttackAnimationCallback() { StrikeHit(); }

void GalaxyRobotBoss::OnDeathAnimationCallBack() {
  BossEnemy::OnDeathAnimationCallBack();
  // Detached, the indicator would otherwise stay in the world after the robot is gone.
  ShowAimIndicator(false);
}

void GalaxyRobotBoss::ShowAimIndicator(bool show) {
  if (engine::GameObject* indicator = aimIndicator.Get()) indicator->SetActive(show);
}

}  // namespace game
