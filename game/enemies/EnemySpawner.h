#pragma once
// Puts enemies into the level once the character has landed: one spawn step per spawn interval
// (which the level clock shortens), on a ring around each spawn point or, while the character
// moves, ahead of it; a burst of extra enemies when the crowd thins out; a new enemy mix at each
// stage boundary; and the chapter's boss when the level's time is up. It reads and changes the
// enemy pool's working copy of the level's enemy pattern.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/records/EnemyPatternForLevel.h"
#include "game/records/RatioThroughProgress.h"

namespace engine {
class Transform;
}

namespace game {

class BurstEnemySpawnController;
class EnemyPool;
class LevelManager;
class PlayerMovement;
struct EnemyPatternScriptable;

class EnemySpawner : public engine::Component {
 public:
  // After the enemy pool (its working copy of the pattern) and the level manager.
  static constexpr int kStartPriority = -50;
  static void DescribeFields(engine::TypeBuilder<EnemySpawner>& r);

  // The enemy pool's working copy, taken at start.
  EnemyPatternScriptable* enemyPattern = nullptr;
  // Ring centres; the first is also the boss's ring centre.
  std::vector<engine::Ref<engine::GameObject>> spawnPoints;
  // Seconds between spawn steps; rewritten every counting frame by the level clock.
  float spawnInterval = 2.0f;
  float minSpawnInterval = 0.0f;
  float maxSpawnInterval = 0.0f;
  // The interval ramp lasts levelTimeToEnd / this value seconds.
  float reachMaxSpawnIntervalRatio = 1.0f;
  // The ramp's length in seconds, computed at start.
  float maxTimeIntervalToReachMaximumSpawnInterval = 0.0f;
  // Ring radius around a spawn point, also the escape-way distance, units.
  float circleRadius = 5.0f;
  // The character's direction keeper: its forward sets the escape way.
  engine::Ref<engine::GameObject> player;
  // Chance (0..1) that a spawn step goes ahead of the moving character.
  float forwardSpawnProbability = 0.6f;
  // Width of the escape-way fan, degrees.
  float spawnAngleRange = 90.0f;
  float spawnTimer = 0.0f;
  bool gameFinished = false;
  bool characterLanded = false;
  // The enemy-mix schedule, one entry per stage; entry k is applied at stage boundary k.
  std::vector<RatioThroughProgress> ratiosToUse;
  int ratioIndexToUse = 0;
  // Half-extents of the spawn area: x in [-x, x], z in [-y, y].
  engine::Vec2 planeSize{50.0f, 50.0f};
  // Normal spawning goes on this long after the boss is spawned, seconds.
  float afterBossStopSpawnTime = 0.0f;
  float stopSpawnTimer = 0.0f;
  bool bossSpawned = false;
  // Seconds between the spawn steps of a burst.
  float burstEnemySpawnInterval = 0.0f;
  float burstEnemySpawnCounter = 0.0f;
  int spawnedBurstEnemyCounter = 0;
  bool canBurstSpawn = false;
  bool canburstAfterBurstSpawn = true;
  // Enemies alive, as last reported by the pool.
  int currentActiveEnemies = 0;
  bool burstIsInProcess = false;
  engine::Ref<EnemyPool> enemyPool;
  // The character's movement, found at start: its Moving flag sends spawns ahead of it.
  engine::Ref<PlayerMovement> playerMovement;

  void OnStart() override;
  void OnUpdate() override;

  // Sets spawnInterval from the level clock's value t.
  void Instance_TimeUpdated(float t);
  // A point circleRadius away from the origin in a random ground direction, clamped to the spawn
  // area, at height 0 (bosses place their attacks and little enemies with it).
  engine::Vec3 SpawnOnACircleOfOrigin(engine::Transform& selectedOrigin, float radius);

  void Instance_StageCompleted();
  void Instance_BossStage();
  void EventManager_OnWin();
  void EventManager_OnLose();
  void EventManager_Revive();
  void EventManager_OnCharacterLanded();
  void EnemyPool_EnemySpawned(int count);
  void EnemyPool_EnemyDead(int count);

  // One spawn step: ahead of the moving character or on the rings.
  void SpawnStep();
  // One enemy per spawn point on a ring of circleRadius + extraRadius; `bursted` marks them.
  void SpawnOnACircle(float extraRadius, bool bursted = false);
  void SpawnOnEscapeWay();
  void SpawnBoss();
  // The pattern entry chosen by weight, or nullptr for an empty pattern.
  const EnemyPatternForLevel* GetRandomObject();
  // The entry a draw r in [0, sum of ratios] picks: the first whose running sum is >= r, else the
  // first; -1 for an empty pattern.
  static int PickIndex(const std::vector<EnemyPatternForLevel>& entries, float r);

 private:
  void Spawn(const EnemyPatternForLevel& entry, engine::Vec3 position, bool bursted);
  void RunBurst();
  bool CharacterMoving() const;
  engine::Vec3 ClampToArea(engine::Vec3 p) const;
  engine::Vec2 RandomGroundDirection();

  engine::Ref<BurstEnemySpawnController> burstController_;
  // The pool name of each pattern entry's EnemyBehaviour, read from the templates at start.
  std::vector<std::string> entryPoolNames_;
};

}  // namespace game
