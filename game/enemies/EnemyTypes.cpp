/*
 * Hands the record and component types of the enemy code to the content registry, each through one
 * call of a template made for that type. Besides the pools, enemies and spawner these include the
 * bullet, the explosion, the fireball and the loot types.
 */
#include "game/enemies/EnemyTypes.h"

#include "engine/content/Registry.h"
#include "game/enemies/BurstEnemySpawnController.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyBulletObjectPool.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemyRatioCalculator.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/ExplosionController.h"
#include "game/enemies/FireballController.h"
#include "game/enemies/LittleEnemyController.h"
#include "game/enemies/LootSpawner.h"
#include "game/enemies/MiniBossController.h"
#include "game/enemies/ObjectPool.h"
#include "game/enemies/SkillBulletObjectPool.h"
#include "game/enemies/SpriteScaler.h"
#include "game/records/EnemyPatternScriptable.h"
#include "game/records/LootScriptable.h"

namespace game::enemies {

void RegisterTypes() {
  // Bound by reference so that the registrations land in the shared registry and not in a local
  // copy.
  auto& r = engine::Types();
  // A type needs its header among the includes above as well as its call; records and components
  // use different calls.
  r.RegisterRecord<EnemyPatternScriptable>();
  r.RegisterRecord<LootScriptable>();
  r.RegisterComponent<EnemyPool>();
  r.RegisterComponent<ObjectPool>();
  r.RegisterComponent<EnemyBulletObjectPool>();
  r.RegisterComponent<SkillBulletObjectPool>();
  r.RegisterComponent<SpriteScaler>();
  r.RegisterComponent<EnemyBehaviour>();
  r.RegisterComponent<LittleEnemyController>();
  r.RegisterComponent<MiniBossController>();
  r.RegisterComponent<EnemySpawner>();
  r.RegisterComponent<BurstEnemySpawnController>();
  r.RegisterComponent<EnemyRatioCalculator>();
  r.RegisterComponent<EnemyBullet>();
  r.RegisterComponent<ExplosionController>();
  r.RegisterComponent<FireballController>();
  r.RegisterComponent<LootSpawner>();
}

}  // namespace game::enemies
