#include "game/bosses/DragonBoss.h"

#include <algorithm>
#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/arena/CircleMeshGenerator.h"
#include "game/bosses/BossAimStrip.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FireballController.h"
#include "game/player/PlayerController.h"
#include "game/weapons/BossBullet.h"

namespace game {

namespace {
// Fireball circles sit this high over the ground, lying flat.
constexpr float kCircleHeight = 0.1f;
// Between the circles appearing and their fireballs being made: the warning.
constexpr float kFireballDelaySeconds = 0.5f;
}  // namespace

DS_FIELDS(DragonBoss) {
  r.Doc(
      "The dragon boss: chases and bites, rains fireballs onto circles around the character, summons little "
      "dragonlings and fires aimed shots.");
  r.Base<BossEnemy>();
  r.Field("littleEnemyPrefab", &DragonBoss::littleEnemyPrefab).Doc("little enemy a summon creates");
  r.Field("minLittleEnemies", &DragonBoss::minLittleEnemies).Min(0).Max(100).Doc("fewest little enemies per summon");
  r.Field("maxLittleEnemies", &DragonBoss::maxLittleEnemies).Min(0).Max(100).Doc("most little enemies per summon");
  r.Field("spawnCircleRadius", &DragonBoss::spawnCircleRadius)
      .Min(0)
      .Doc("radius of the summon circle around the dragon and of the fireball ring around the character, units");
  r.Field("circleMeshGenerator", &DragonBoss::circleMeshGenerator)
      .Doc("ground marker on each summon point (own size) and fireball target (sized)");
  r.Field("cooldownAttackTime", &DragonBoss::cooldownAttackTime).Min(0).Doc("seconds between special attacks");
  r.Field("aimIndicator", &DragonBoss::aimIndicator).Doc("shown while aiming; stays a child of the dragon");
  r.Field("aimTime", &DragonBoss::aimTime).Min(0).Doc("seconds of aiming before the shot");
  r.Field("muzzleTransform", &DragonBoss::muzzleTransform).Doc("where the shot starts and points");
  r.Field("bossBullet", &DragonBoss::bossBullet).Doc("the shot's template (BossBullet)");
  r.Field("projectileDamage", &DragonBoss::projectileDamage).Min(0).Doc("exact damage of a shot");
  r.Field("minFall", &DragonBoss::minFall).Min(0).Max(100).Doc("fewest fireballs per rain");
  r.Field("maxFall", &DragonBoss::maxFall).Min(0).Max(100).Doc("most fireballs per rain");
  r.Field("areaFallCircleRadius", &DragonBoss::areaFallCircleRadius)
      .Min(0)
      .Doc("radius of each fireball's ground circle, units");
  r.Field("fireballPrefab", &DragonBoss::fireballPrefab).Doc("the falling fireball (FireballController)");
  r.Check([](const DragonBoss& b, engine::CheckContext& c) {
    CheckNotAboveItsMaximum(c, "minLittleEnemies", b.minLittleEnemies, "maxLittleEnemies", b.maxLittleEnemies);
    CheckNotAboveItsMaximum(c, "minFall", b.minFall, "maxFall", b.maxFall);
    for (size_t i = 0; i < b.availableAttacks.size(); ++i) {
      // The dragon has no area attack: drawing one would leave it performing for good.
      if (b.availableAttacks[i] == AttackType::AreaAttack) {
        c.Error("/availableAttacks/" + std::to_string(i),
                "the dragon has no AreaAttack (expected AreaFallAttack, LittleEnemiesSpawnAttack, RangeAttack or "
                "MeleeAttack)");
      }
    }
  });
}

bool DragonBoss::OnAnimationEvent(std::string_view function) {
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

void DragonBoss::OnStart() {
  BossEnemy::OnStart();
  enemySpawner = scene().FindObjectOfType<EnemySpawner>();
  areafallOrigin = Character();
  if (engine::GameObject* indicator = aimIndicator.Get()) meshGenerator = bosses::FindAimStrip(*indicator);
  // Room for the largest summon and rain up front: an attack adds to these lists without growing them.
  spawnPoints.reserve(static_cast<size_t>(std::max({minLittleEnemies, maxLittleEnemies, minFall, maxFall, 0})));
  generatedCircles.reserve(static_cast<size_t>(std::max(maxFall, 0)));
  // What its attacks bring, made now rather than in the fight: circles stay up to 5 s, so two
  // rains and a summon may overlap; a fireball is out until its burst is over.
  const int fall = std::max(maxFall, 0), littles = std::max(maxLittleEnemies, 0);
  WarmPool(circleMeshGenerator, 2 * fall + littles);
  WarmPool(fireballPrefab, 2 * fall);
  WarmPool(littleEnemyPrefab, 3 * littles);
  WarmPool(bossBullet, kWarmShots);
  if (const BossBullet* shot = bossBullet ? bossBullet->Prototype<BossBullet>() : nullptr) {
    WarmPool(shot->explosionVFX, kWarmShots);
  }
}

void DragonBoss::OnUpdate() {
  if (!performing && !dead) {
    AttackTimerStep(cooldownForAttackTimer, cooldownAttackTime);
    // The attack just drawn may have started a special attack: the chase waits for it.
    if (!performing && !dead) ChaseAndStrikeStep(kStrikeReach, kTravelTrigger, kTravelClipName);
  }
  if (aiming && !dead) AimStep();
}

void DragonBoss::PerformAttack() { BossEnemy::PerformAttack(); }

AttackType DragonBoss::SelectAnAttackType() { return BossEnemy::SelectAnAttackType(); }

void DragonBoss::OnTakeDamage(float damageAmount, bool criticHit) { BossEnemy::OnTakeDamage(damageAmount, criticHit); }

void DragonBoss::NormalAttack() { BossEnemy::NormalAttack(); }

void DragonBoss::AreaAttack() { BossEnemy::AreaAttack(); }

void DragonBoss::AreaFallAttack() {
  if (dead) return;
  SetAgentStopped(true);
  SetTrigger("Rage");
  spawnPoints.clear();
  performing = true;
  generatedCircles.clear();
  const int count = engine().random().Range(minFall, maxFall + 1);
  engine::GameObject* origin = areafallOrigin.Get();
  EnemySpawner* spawner = enemySpawner.Get();
  for (int i = 0; i < count; ++i) {
    engine::Vec3 point = origin ? origin->transform().Position() : transform().Position();
    point.y = 0.0f;
    if (spawner && origin) {
      point = spawner->SpawnOnACircleOfOrigin(origin->transform(), spawnCircleRadius);
    } else {
      // Outside a level (no spawner to keep the point in the arena) the ring is laid unclamped.
      const engine::Vec2 d = engine::Normalized(engine().random().InsideUnitCircle());
      point += engine::Vec3(d.x * spawnCircleRadius, 0.0f, d.y * spawnCircleRadius);
    }
    spawnPoints.push_back(point);
    if (!circleMeshGenerator) continue;
    engine::GameObject* circle = SpawnFromPool(circleMeshGenerator, point + engine::Vec3(0.0f, kCircleHeight, 0.0f),
                                               engine::Euler(90.0f, 0.0f, 0.0f));
    if (!circle) continue;
    if (CircleMeshGenerator* mesh = circle->GetComponent<CircleMeshGenerator>()) {
      mesh->SetCircle(areaFallCircleRadius, false);
    }
    generatedCircles.emplace_back(circle);
  }
  StartRoutine(SpawnFireballs());
}

engine::Routine DragonBoss::SpawnFireballs() {
  co_await engine::WaitSeconds{kFireballDelaySeconds};
  // Death is final: a dragon killed before its fireballs were made drops none on the won level;
  // its circles go with their own lifetime.
  if (dead) co_return;
  for (const engine::Ref<engine::GameObject>& ref : generatedCircles) {
    engine::GameObject* circle = ref.Get();
    if (!circle || !fireballPrefab) continue;
    const engine::Vec3 at = circle->transform().Position();
    // From anywhere between the circle's x and its mirror across the arena's middle: the fireballs
    // come in at varied slants, one over x = 0 straight down.
    const float x = engine().random().Range(at.x, -at.x);
    engine::GameObject* fireball =
        SpawnFromPool(fireballPrefab, engine::Vec3(x, kFireballHeight, at.z), engine::kIdentity);
    if (FireballController* controller = fireball ? fireball->GetComponent<FireballController>() : nullptr) {
      controller->SetFireball(circle);
    }
  }
  SetAgentStopped(false);
  SetTrigger(kTravelTrigger);
  performing = false;
}

void DragonBoss::LittleEnemiesSpawnAttack() {
  if (dead) return;
  const int count = engine().random().Range(minLittleEnemies, maxLittleEnemies + 1);
  Summon(enemySpawner.Get(), spawnPoints, count, spawnCircleRadius, circleMeshGenerator, littleEnemyPrefab,
         kTravelTrigger);
}

void DragonBoss::RangeAttack() { BeginAimedShot(aiming, aimTimer, meshGenerator.Get(), aimIndicator.Get()); }

void DragonBoss::AimStep() { AimedShotStep(aiming, aimTimer, aimTime, meshGenerator.Get()); }

void DragonBoss::RangeAttackAnimationCallback() { FireAimedShot(bossBullet, muzzleTransform.Get(), projectileDamage); }

void DragonBoss::RangeAttackEnd() { EndAimedShot(meshGenerator.Get(), aimIndicator.Get()); }

void DragonBoss::OnAttackAnimationCallback() { StrikeHit(); }

void DragonBoss::OnDeathAnimationCallBack() { BossEnemy::OnDeathAnimationCallBack(); }

void DragonBoss::ShowAimIndicator(bool show) {
  if (engine::GameObject* indicator = aimIndicator.Get()) indicator->SetActive(show);
}

}  // namespace game
