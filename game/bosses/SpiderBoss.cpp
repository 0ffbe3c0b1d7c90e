/*
 * Drives the spider's cycle of chasing, striking and summoning. OnUpdate chases and watches the
 * cooldown, LittleEnemiesSpawnAttack draws a count and hands it to the base's Summon, and
 * SummonFinished sets the flag that lets the next cooldown run.
 */
#include "game/bosses/SpiderBoss.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/enemies/EnemySpawner.h"

namespace game {

DS_FIELDS(SpiderBoss) {
  r.Doc(
      "The spider boss: walks after the hero and strikes with a long reach, and summons little spiders on a "
      "cooldown.");
  r.Base<BossEnemy>();
  r.Field("littleEnemyPrefab", &SpiderBoss::littleEnemyPrefab).Doc("little enemy a summon creates");
  r.Field("minLittleEnemies", &SpiderBoss::minLittleEnemies).Min(0).Max(100).Doc("fewest little enemies per summon");
  r.Field("maxLittleEnemies", &SpiderBoss::maxLittleEnemies).Min(0).Max(100).Doc("most little enemies per summon");
  r.Field("spawnCircleRadius", &SpiderBoss::spawnCircleRadius).Min(0).Doc("summon circle radius, units");
  r.Field("circleMeshGenerator", &SpiderBoss::circleMeshGenerator).Doc("ground marker on each summon point");
  r.Field("spawnMeshRadius", &SpiderBoss::spawnMeshRadius).Min(0).Doc("radius given to each marker, units");
  r.Field("cooldownForLittleEnemies", &SpiderBoss::cooldownForLittleEnemies)
      .Min(0)
      .Doc("seconds from the end of one summon to the start of the next");
  // Equal bounds give a fixed count; a minimum of 3 with a maximum of 2 would leave the draw in
  // LittleEnemiesSpawnAttack the empty range 3 to 3.
  r.Check([](const SpiderBoss& b, engine::CheckContext& c) {
    CheckNotAboveItsMaximum(c, "minLittleEnemies", b.minLittleEnemies, "maxLittleEnemies", b.maxLittleEnemies);
  });
}

void SpiderBoss::OnStart() {
  BossEnemy::OnStart();
  enemySpawner = scene().FindObjectOfType<EnemySpawner>();
  // Takes the maximum because the count is drawn afresh for each summon and can reach it.
  PrepareSummons(spawnPoints, maxLittleEnemies, circleMeshGenerator, littleEnemyPrefab);
}

void SpiderBoss::OnUpdate() {
  // Returning before the cooldown check also holds the cooldown still, so time spent performing
  // does not count towards the next summon.
  if (performing) return;
  if (!dead) ChaseAndStrikeStep(kStrikeReach, kTravelTrigger, {});
  if (SummonCooldownElapsed(coolDownLittleEnemies, cooldownCounterlittleEnemies, cooldownForLittleEnemies)) {
    LittleEnemiesSpawnAttack();
  }
}

void SpiderBoss::LittleEnemiesSpawnAttack() {
  // Also the end of a first summon still pending when the spider died.
  if (dead) return;
  // The upper bound of the integer Range is excluded, hence the + 1: bounds of 2 and 4 call
  // Range(2, 5), which gives 2, 3 or 4.
  const int count = engine().random().Range(minLittleEnemies, maxLittleEnemies + 1);
  Summon(enemySpawner.Get(), spawnPoints, count, spawnCircleRadius, circleMeshGenerator, littleEnemyPrefab,
         kTravelTrigger, spawnMeshRadius);
}

void SpiderBoss::SummonFinished() { coolDownLittleEnemies = true; }

void SpiderBoss::OnAttackAnimationCallback() { StrikeHit(); }

}  // namespace game
