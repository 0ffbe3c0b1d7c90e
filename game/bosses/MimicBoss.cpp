/*
 * Runs the mimic boss's summon on a timer. OnUpdate counts up to the cooldown, then
 * LittleEnemiesSpawnAttack halts the boss, draws the points and lays a marker on each. The routine
 * it starts waits, takes one little mimic per point from the enemy pool and sets the boss moving
 * again. The two halves share spawnPoints and the performing flag, which stays set from the first
 * half to the end of the second.
 */
#include "game/bosses/MimicBoss.h"

#include <algorithm>

#include "game/bosses/BossSpawnPool.h"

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
#include "game/bosses/MimicAttackLeg.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"

namespace game {

namespace {
// Summon markers sit this high over the ground, lying flat.
constexpr float kMarkerHeight = 0.1f;
constexpr float kSummonDelaySeconds = 0.5f;
// More little mimics alive than this and the summon waits.
constexpr int kMostLittleMimicsForASummon = 1;
}  // namespace

DS_FIELDS(MimicBoss) {
  r.Doc("The mimic boss: a many-legged creature with a tentacle; summons little mimics from the enemy pool.");
  r.Base<BossEnemy>();
  r.Field("littleEnemyPrefab", &MimicBoss::littleEnemyPrefab).Doc("the little mimic taken from the pool");
  r.Field("littleEnemiesPoolName", &MimicBoss::littleEnemiesPoolName).Doc("the enemy pool of the little mimics");
  r.Field("minLittleEnemies", &MimicBoss::minLittleEnemies).Min(0).Max(100).Doc("fewest little mimics per summon");
  r.Field("maxLittleEnemies", &MimicBoss::maxLittleEnemies).Min(0).Max(100).Doc("most little mimics per summon");
  r.Field("spawnCircleRadius", &MimicBoss::spawnCircleRadius).Min(0).Doc("summon circle radius, units");
  r.Field("circleMeshGenerator", &MimicBoss::circleMeshGenerator).Doc("ground marker on each summon point");
  r.Field("spawnMeshRadius", &MimicBoss::spawnMeshRadius).Min(0).Doc("radius given to each marker, units");
  r.Field("cooldownForLittleEnemies", &MimicBoss::cooldownForLittleEnemies)
      .Min(0)
      .Doc("seconds between summon attempts");
  r.Check([](const MimicBoss& b, engine::CheckContext& c) {
    CheckNotAboveItsMaximum(c, "minLittleEnemies", b.minLittleEnemies, "maxLittleEnemies", b.maxLittleEnemies);
    // The pool name is demanded only when a little mimic is set; a boss with neither passes.
    if (b.littleEnemyPrefab && b.littleEnemiesPoolName.empty()) {
      c.Error("/littleEnemiesPoolName", "needs the name of the enemy pool the little mimics come from");
    }
  });
}

void MimicBoss::OnStart() {
  BossEnemy::OnStart();
  enemySpawner = scene().FindObjectOfType<EnemySpawner>();
  // Markers for two full summons: with a maximum of 3, six are asked for. A negative maximum
  // counts as 0.
  WarmPool(circleMeshGenerator, 2 * std::max(maxLittleEnemies, 0));
}

void MimicBoss::OnUpdate() {
  if (dead) return;
  cooldownCounterlittleEnemies += engine().time().DeltaTime();
  if (cooldownCounterlittleEnemies > cooldownForLittleEnemies) {
    // Reset before the attempt, whether or not it succeeds: a summon refused because too many
    // mimics live is tried again only after another full cooldown.
    cooldownCounterlittleEnemies = 0.0f;
    LittleEnemiesSpawnAttack();
  }
}

// Counts mimics by their attack legs, so the result is right only while each little mimic has one.
// Legs that are switched off, such as those of mimics resting in the pool, add nothing.
int MimicBoss::LiveLittleMimics() {
  // Kept between calls: the search allocates nothing once it has held the most legs.
  legsFound_.clear();
  scene().FindObjectsOfType(legsFound_);
  int live = 0;
  for (const MimicAttackLeg* leg : legsFound_) live += leg->IsActiveAndEnabled() ? 1 : 0;
  // Emptied again so that no pointer to a leg is held until the next call, by when the leg may be
  // gone.
  legsFound_.clear();
  return live;
}

void MimicBoss::LittleEnemiesSpawnAttack() {
  // With none or one alive the summon goes ahead; with two it is refused before anything has
  // changed.
  if (dead || LiveLittleMimics() > kMostLittleMimicsForASummon) return;
  SetAgentStopped(true);
  SetTrigger("Rage");
  spawnPoints.clear();
  performing = true;
  // The upper bound of Range is left out, hence the + 1: bounds of 2 and 4 give Range(2, 5), which
  // draws 2, 3 or 4.
  const int count = engine().random().Range(minLittleEnemies, maxLittleEnemies + 1);
  for (int i = 0; i < count; ++i) {
    engine::Vec3 point = transform().Position();
    if (EnemySpawner* spawner = enemySpawner.Get()) {
      point = spawner->SpawnOnACircleOfOrigin(transform(), spawnCircleRadius);
    } else {
      // Normalizing moves the random point out to the rim: (0.3, 0.4) becomes (0.6, 0.8), which at
      // radius 5 lies 3 units along x and 4 along z from the boss.
      const engine::Vec2 d = engine::Normalized(engine().random().InsideUnitCircle());
      point = {point.x + d.x * spawnCircleRadius, 0.0f, point.z + d.y * spawnCircleRadius};
    }
    // Stored before the marker is tried, so a point without a marker still gets its mimic.
    spawnPoints.push_back(point);
    if (!circleMeshGenerator) continue;
    engine::GameObject* marker = SpawnFromPool(circleMeshGenerator, point + engine::Vec3(0.0f, kMarkerHeight, 0.0f),
                                               engine::Euler(90.0f, 0.0f, 0.0f));
    if (CircleMeshGenerator* disc = marker ? marker->GetComponent<CircleMeshGenerator>() : nullptr) {
      // Sized, and back to the spawn pool after the marker's own display time.
      disc->SetCircle(spawnMeshRadius, false);
      BossSpawnPool::In(scene()).GiveAfter(*marker, disc->destroyAfterXSec);
    }
  }
  StartRoutine(SpawnLittleMimics());
}

engine::Routine MimicBoss::SpawnLittleMimics() {
  co_await engine::WaitSeconds{kSummonDelaySeconds};
  // Death is final: a boss killed while its summon was pending brings no one into the won level.
  if (dead) co_return;
  EnemyPool* pool = EnemyPool::Instance.Get();
  // A pool that belongs to another scene is treated like no pool at all, since its mimics would
  // not join this fight.
  if (pool && &pool->scene() == &scene()) {
    for (const engine::Vec3& p : spawnPoints) {
      pool->SpawnEnemy(littleEnemiesPoolName, littleEnemyPrefab, p, engine::kIdentity);
    }
  } else {
    log().Warning("MimicBoss '" + gameObject().name + "': no EnemyPool in the scene; no little mimic is summoned");
  }
  // Reached with or without a pool, so a failed summon does not leave the boss halted with
  // performing set.
  SetAgentStopped(false);
  SetTrigger(kTravelTrigger);
  performing = false;
}

void MimicBoss::OnAttackAnimationCallback() { StrikeHit(); }

}  // namespace game
