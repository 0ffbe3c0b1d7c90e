/*
 * Combines the base chase with a repeating summon. OnStart books the first summon through
 * PrepareSummons; when the base routine has brought in the little enemies it calls SummonFinished,
 * which starts the cooldown that OnUpdate counts toward the next summon. While performing is set
 * OnUpdate does nothing, so neither the chase nor the cooldown advances during a summon.
 */
#include "game/bosses/AlienBoss.h"

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/anim/Animator.h"
#include "engine/core/anim/AnimatorController.h"
#include "game/enemies/EnemySpawner.h"

namespace game {

DS_FIELDS(AlienBoss) {
  r.Doc("The alien boss: runs after the hero and strikes when close, and summons little aliens on a cooldown.");
  r.Base<BossEnemy>();
  r.Field("littleEnemyPrefab", &AlienBoss::littleEnemyPrefab).Doc("little enemy a summon creates");
  r.Field("minLittleEnemies", &AlienBoss::minLittleEnemies).Min(0).Max(100).Doc("fewest little enemies per summon");
  r.Field("maxLittleEnemies", &AlienBoss::maxLittleEnemies).Min(0).Max(100).Doc("most little enemies per summon");
  r.Field("spawnCircleRadius", &AlienBoss::spawnCircleRadius).Min(0).Doc("summon circle radius, units");
  r.Field("circleMeshGenerator", &AlienBoss::circleMeshGenerator).Doc("ground marker on each summon point");
  r.Field("spawnMeshRadius", &AlienBoss::spawnMeshRadius).Min(0).Doc("radius given to each marker, units");
  r.Field("cooldownForLittleEnemies", &AlienBoss::cooldownForLittleEnemies)
      .Min(0)
      .Doc("seconds from the end of one summon to the start of the next");
  r.Field("forwardWalkClipName", &AlienBoss::forwardWalkClipName)
      .Required()
      .Doc("clip of the travel state: while travelling, \"Run\" is set again whenever another clip plays");
  r.Check([](const AlienBoss& b, engine::CheckContext& c) {
    CheckNotAboveItsMaximum(c, "minLittleEnemies", b.minLittleEnemies, "maxLittleEnemies", b.maxLittleEnemies);
  });
}

void AlienBoss::OnStart() {
  // Runs first so that the character, the pool and the starting health are recorded before the
  // summons are set up.
  BossEnemy::OnStart();
  enemySpawner = scene().FindObjectOfType<EnemySpawner>();
  PrepareSummons(spawnPoints, maxLittleEnemies, circleMeshGenerator, littleEnemyPrefab);
  // A name no state plays would set "Run" in every frame of travel, restarting the run each time:
  // the alien would glide in a frozen pose.
  const engine::Animator* a = anim.Get();
  const engine::AnimatorController* machine = a ? a->Controller() : nullptr;
  if (machine && !forwardWalkClipName.empty()) {
    bool played = false;
    for (const engine::AnimatorController::State& state : machine->States())
      played |= state.clip == forwardWalkClipName;
    if (!played) {
      log().Warning("AlienBoss '" + gameObject().name + "': no state of its animation machine plays the clip \"" +
                    forwardWalkClipName + "\" (forwardWalkClipName); its run is not set again while it travels");
      // ChaseAndStrikeStep takes an empty clip name to mean that no clip is checked.
      forwardWalkClipName.clear();
    }
  }
}

void AlienBoss::OnUpdate() {
  if (performing) return;
  // The dead test is needed here because ChaseAndStrikeStep has none of its own;
  // SummonCooldownElapsed tests dead itself.
  if (!dead) ChaseAndStrikeStep(kStrikeReach, kTravelTrigger, forwardWalkClipName);
  if (SummonCooldownElapsed(coolDownLittleEnemies, cooldownCounterlittleEnemies, cooldownForLittleEnemies)) {
    LittleEnemiesSpawnAttack();
  }
}

void AlienBoss::LittleEnemiesSpawnAttack() {
  // Also the end of a first summon still pending when the alien died.
  if (dead) return;
  // Range leaves out its upper bound, hence the + 1: with 2 and 4 the draw gives 2, 3 or 4.
  const int count = engine().random().Range(minLittleEnemies, maxLittleEnemies + 1);
  Summon(enemySpawner.Get(), spawnPoints, count, spawnCircleRadius, circleMeshGenerator, littleEnemyPrefab,
         kTravelTrigger, spawnMeshRadius);
}

// Called just before the routine clears performing, so counting begins with the next OnUpdate and
// the summon's own time is not included.
void AlienBoss::SummonFinished() { coolDownLittleEnemies = true; }

// The strike's damage falls when the animation raises this event, not when the attack is
// triggered.
void AlienBoss::OnAttackAnimationCallback() { StrikeHit(); }

}  // namespace game
