#pragma once
// Times the spawner's bursts: arms them after a first wait even when the crowd never grew past
// the threshold, and, starting one second after each burst begins, counts the pause before the
// next burst may start.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class EnemySpawner;

class BurstEnemySpawnController : public engine::Component {
 public:
  static constexpr int kStartPriority = -50;
  static void DescribeFields(engine::TypeBuilder<BurstEnemySpawnController>& r);

  bool checkBurstTimer = false;
  // Seconds after start at which bursts are armed at the latest.
  float maxTimeToWaitBurstSpawn = 0.0f;
  float burstSpawnTimeCounter = 0.0f;
  bool checkAfterBurstTimer = false;
  // Pause between bursts, seconds, counted from one second after a burst starts.
  float canBurstSpawnAfterXSec = 0.0f;
  float reBurstTimer = 0.0f;
  // The spawner on the same object.
  engine::Ref<EnemySpawner> enemySpawner;

  void OnStart() override;
  void OnUpdate() override;

  // Told by the spawner when a burst starts.
  void BurstInProcess();
  void StartAfterBurstTimer();
};

}  // namespace game
