/*
 * Makes the level's enemies up front and then lends them out by pool name. OnStart copies the
 * pattern and fills one queue per entry within the shared PoolBudget. SpawnEnemy moves an enemy
 * from its queue to the live list, and ReturnToPool moves it back. The live list decides whether a
 * return is valid, and currentActiveEnemycount changes together with it.
 */
#include "game/enemies/EnemyPool.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyBulletObjectPool.h"
#include "game/enemies/PoolBudget.h"

namespace game {

namespace {
constexpr const char* kUnknownPool = "Enemy type not found in the object pools dictionary!";
constexpr const char* kPoolEmpty = "No available objects in the object pool for ";
}  // namespace

DS_FIELDS(EnemyPool) {
  r.Field("enemyPattern", &EnemyPool::enemyPattern).Required().Doc("the level's enemy-pattern record");
}

// Gives back exactly what this pool claimed, so later pools can use that share.
EnemyPool::~EnemyPool() { PoolBudget::Release(budgeted_); }

void EnemyPool::OnCreate() { Instance = this; }

void EnemyPool::OnStart() { InitEnemyTypesAccordingToEnemyPattern(); }

// During a fill the remembered answer is used even if it is null, which spares a search per new
// enemy.
engine::GameObject* EnemyPool::FindHero(const engine::Scene& scene) {
  if (&scene == fillScene_) return fillHero_;
  return scene.FindWithTag("Player");
}

EnemyBulletObjectPool* EnemyPool::FindEnemyBulletPool() {
  EnemyBulletObjectPool* pool = enemyBulletPool_.Get();
  // Searches again if the pool found earlier is inactive. If there is no pool at hand, it searches
  // only when no search has been made yet.
  if (pool ? !pool->gameObject().ActiveInHierarchy() : !searchedEnemyBulletPool_) {
    pool = scene().FindObjectOfType<EnemyBulletObjectPool>();
    enemyBulletPool_ = pool;
    searchedEnemyBulletPool_ = true;
  }
  return pool;
}

EnemyPool::FillScope::FillScope(const engine::Scene& scene) {
  // Fills nest: InitEnemyTypesAccordingToEnemyPattern opens a scope and InitializeObjectPool opens
  // another inside it. The inner one changes nothing, and only the outermost clears the shared
  // values at its end.
  if (fillScene_) return;
  outermost_ = true;
  fillHero_ = scene.FindWithTag("Player");
  fillScene_ = &scene;
}

EnemyPool::FillScope::~FillScope() {
  if (!outermost_) return;
  fillScene_ = nullptr;
  fillHero_ = nullptr;
}

void EnemyPool::InitEnemyTypesAccordingToEnemyPattern() {
  const FillScope fill(scene());
  // Made before the check for a missing pattern, so readers find an empty record rather than null.
  enemyPatternInstance = std::make_unique<EnemyPatternScriptable>();
  EnemyPatternScriptable& copy = *enemyPatternInstance;
  if (!enemyPattern) {
    log().Warning("EnemyPool '" + gameObject().name + "': no enemyPattern is set; no enemy pools are made");
    return;
  }
  copy.bossPrefabs = enemyPattern->bossPrefabs;
  copy.maxEnemyCount = enemyPattern->maxEnemyCount;
  copy.minEnemyCount = enemyPattern->minEnemyCount;
  copy.burstEnemySpawnCount = enemyPattern->burstEnemySpawnCount;
  copy.enemyPattern.reserve(enemyPattern->enemyPattern.size());
  // Summed in 64 bits so that large pool sizes can't overflow an int; negative sizes count as 0.
  int64_t total = 0;
  for (const EnemyPatternForLevel& entry : enemyPattern->enemyPattern) {
    EnemyPatternForLevel e;
    e.enemyPrefab = entry.enemyPrefab;
    e.ratio = entry.ratio;
    e.poolSize = entry.poolSize;
    e.poolName = entry.poolName;
    e.availableAtTimePercentage = entry.availableAtTimePercentage;
    copy.enemyPattern.push_back(std::move(e));
    total += std::max(0, entry.poolSize);
  }
  // Must come before the pools claim their shares, while InUse still leaves them out. Sizes of 30
  // and 50 reserve 80 places, or fewer if the budget has less left.
  currentEnemies.reserve(static_cast<size_t>(std::min(total, kPooledObjectBudget - PoolBudget::InUse())));
  for (const EnemyPatternForLevel& entry : copy.enemyPattern) {
    InitializeObjectPool(entry.poolName, entry.poolSize, entry.enemyPrefab);
  }
  // Every pooled enemy may be out at once: the navigation crowd and the physics' crowd grid make
  // room for them now.
  if (auto* nav = engine().GetSystem<engine::Navigation>())
    nav->ReserveAgents(nav->AgentCount() + static_cast<int>(budgeted_));
  if (auto* physics = engine().GetSystem<engine::PhysicsWorld>()) physics->ReserveCrowd(static_cast<size_t>(budgeted_));
}

void EnemyPool::InitializeObjectPool(const std::string& poolName, int initialPoolSize,
                                     const engine::Template* enemyTemplate) {
  // A name stands for one queue, so a second entry would mix two kinds of enemy in it.
  if (objectPools.count(poolName) != 0) {
    log().Warning("EnemyPool '" + gameObject().name + "': the pool name \"" + poolName +
                  "\" is used by two pattern entries; the second is left out");
    return;
  }
  if (!enemyTemplate) {
    log().Warning("EnemyPool '" + gameObject().name + "': the pattern entry \"" + poolName +
                  "\" has no enemy template; its pool stays empty");
  }
  // Created even without a template, so SpawnEnemy reports this name as empty and not as unknown.
  PoolQueue<engine::Ref<engine::GameObject>>& queue = objectPools[poolName];
  if (!enemyTemplate) return;
  const FillScope fill(scene());
  const int64_t wanted = std::max(0, initialPoolSize);
  // May grant less than asked: with 50 wanted and 20 granted, an error is logged and 20 enemies
  // are made.
  const int64_t granted = PoolBudget::Claim(wanted);
  budgeted_ += granted;
  if (granted < wanted) {
    log().Error("EnemyPool '" + gameObject().name + "': the pool \"" + poolName + "\" of " + std::to_string(wanted) +
                " enemies would take the pools past their budget of " + std::to_string(kPooledObjectBudget) +
                " objects; it gets " + std::to_string(granted));
  }
  queue.Reserve(static_cast<size_t>(granted));
  for (int64_t i = 0; i < granted; ++i) {
    engine::GameObject* enemy =
        enemyTemplate->Instantiate(scene(), engine::Vec3(0.0f), engine::kIdentity, &transform());
    if (!enemy) continue;
    // Instantiate leaves the enemy active; it must be switched off before it waits in the queue.
    enemy->SetActive(false);
    queue.Push(enemy);
  }
}

// The template serves only to name the enemy in the warning; the queue decides which object is
// handed out.
engine::GameObject* EnemyPool::SpawnEnemy(const std::string& poolName, const engine::Template* enemyTemplate,
                                          engine::Vec3 position, engine::Quat rotation) {
  auto it = objectPools.find(poolName);
  if (it == objectPools.end()) {
    log().Warning(kUnknownPool);
    return nullptr;
  }
  PoolQueue<engine::Ref<engine::GameObject>>& queue = it->second;
  // Objects destroyed behind the pool's back (they never should be) are dropped from the queue.
  while (!queue.Empty() && !queue.Front().Get()) queue.Pop();
  if (queue.Empty()) {
    log().Warning(std::string(kPoolEmpty) + (enemyTemplate ? enemyTemplate->Name() : std::string("(no template)")));
    return nullptr;
  }
  engine::GameObject* enemy = queue.Pop().Get();
  // Placed before activation, so OnEnable already runs at the new position.
  enemy->transform().SetPositionAndRotation(position, rotation);
  enemy->SetActive(true);
  currentEnemies.push_back(enemy->GetComponent<EnemyBehaviour>());
  ++currentActiveEnemycount;
  // Raised after the list and the count are updated, so listeners see the new enemy included.
  EnemySpawned.Raise(currentActiveEnemycount);
  return enemy;
}

// Accepts only an enemy on the live list. The deactivation runs the enemy's own reset.
void EnemyPool::ReturnToPool(const std::string& poolName, engine::GameObject* enemy) {
  auto it = objectPools.find(poolName);
  if (it == objectPools.end()) {
    log().Warning(kUnknownPool);
    return;
  }
  if (!enemy) return;
  // An enemy that is not handed out (returned twice) must not be queued twice.
  if (!RemoveFromLiveList(enemy->GetComponent<EnemyBehaviour>())) {
    log().Warning("EnemyPool '" + gameObject().name + "': '" + enemy->name +
                  "' is not handed out by the pool; the return is ignored");
    return;
  }
  enemy->SetActive(false);
  --currentActiveEnemycount;
  EnemyDead.Raise(currentActiveEnemycount);
  // Queued after EnemyDead is raised, so a listener that spawns at once can't be handed this same
  // enemy.
  it->second.Push(enemy);
}

bool EnemyPool::RemoveFromLiveList(const EnemyBehaviour* behaviour) {
  // A reference to a destroyed enemy yields null, so a null argument could match a stale entry.
  if (!behaviour) return false;
  for (auto i = currentEnemies.begin(); i != currentEnemies.end(); ++i) {
    if (i->Get() == behaviour) {
      // Erasing in place keeps the rest in spawn order.
      currentEnemies.erase(i);
      return true;
    }
  }
  return false;
}

}  // namespace game
