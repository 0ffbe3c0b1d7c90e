#pragma once
// The level's enemy pools: one first-in first-out queue of inactive enemies per pool name, filled
// when the pool starts from the working copy of the level's enemy pattern, which it also makes.
// Enemy pools never grow: a kind's pool size caps how many of it are alive at once. The pool keeps
// the live enemies in spawn order and raises EnemySpawned / EnemyDead with the live count after
// every hand-out and return.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/PoolQueue.h"
#include "game/flow/OwnedEvent.h"
#include "game/records/EnemyPatternScriptable.h"

namespace engine {
class Scene;
class Template;
}  // namespace engine

namespace game {

class EnemyBehaviour;
class EnemyBulletObjectPool;

class EnemyPool : public engine::Component {
 public:
  // Fills its pools and makes the pattern's working copy before the spawner reads it.
  static constexpr int kStartPriority = -60;
  static void DescribeFields(engine::TypeBuilder<EnemyPool>& r);

  EnemyPool() = default;
  // Copies the designer's values only; pools and live lists are the original's own.
  EnemyPool(const EnemyPool& other) : Component(other), enemyPattern(other.enemyPattern) {}
  // The enemies it made leave the pooled-object budget (PoolBudget.h).
  ~EnemyPool() override;

  // The designer's record; never changed.
  EnemyPatternScriptable* enemyPattern = nullptr;
  // The level's working copy, made at start; everything else reads and changes this one.
  std::unique_ptr<EnemyPatternScriptable> enemyPatternInstance;
  // Enemies handed out and not yet returned.
  int currentActiveEnemycount = 0;
  // The live enemies in spawn order.
  std::vector<engine::Ref<EnemyBehaviour>> currentEnemies;
  std::unordered_map<std::string, PoolQueue<engine::Ref<engine::GameObject>>> objectPools;

  // Both carry the value of currentActiveEnemycount after the change.
  OwnedEvent<EnemyPool, int> EnemySpawned;
  OwnedEvent<EnemyPool, int> EnemyDead;

  // The newest enemy pool.
  static inline engine::Ref<EnemyPool> Instance;

  void OnCreate() override;
  void OnStart() override;

  // The live list itself, in spawn order.
  const std::vector<engine::Ref<EnemyBehaviour>>& ActiveEnemies() const { return currentEnemies; }

  // The enemy at the head of the named pool, placed and activated; nullptr (with a warning) when
  // there is no such pool or it has no enemy left.
  engine::GameObject* SpawnEnemy(const std::string& poolName, const engine::Template* enemyTemplate,
                                 engine::Vec3 position, engine::Quat rotation);
  // Deactivates the enemy and puts it at the tail of the named pool.
  void ReturnToPool(const std::string& poolName, engine::GameObject* enemy);

  void InitEnemyTypesAccordingToEnemyPattern();
  void InitializeObjectPool(const std::string& poolName, int initialPoolSize, const engine::Template* enemyTemplate);

  // The character the enemies chase: the scene's first active object tagged "Player". Every new
  // enemy's first enabling asks for it while its pool fills, so a fill looks it up once.
  static engine::GameObject* FindHero(const engine::Scene& scene);
  // The scene's first active EnemyBulletObjectPool, for the shooters: each asks when it first
  // starts. Searched once (a scene without one has none later), and again once the one found is
  // gone or inactive.
  EnemyBulletObjectPool* FindEnemyBulletPool();

 private:
  // While a pool fills: the scene it fills in and the character found there at the start.
  class FillScope {
   public:
    explicit FillScope(const engine::Scene& scene);
    ~FillScope();
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

   private:
    bool outermost_ = false;
  };
  static inline const engine::Scene* fillScene_ = nullptr;
  int64_t budgeted_ = 0;
  engine::Ref<EnemyBulletObjectPool> enemyBulletPool_;
  bool searchedEnemyBulletPool_ = false;
  static inline engine::GameObject* fillHero_ = nullptr;

  bool RemoveFromLiveList(const EnemyBehaviour* behaviour);
};

}  // namespace game
