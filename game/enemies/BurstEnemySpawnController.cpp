/*
 * Decides when the EnemySpawner on the same object may burst, by setting its flags; it spawns
 * nothing itself. Two timers share OnUpdate: a first wait that runs once from OnStart, and a pause
 * that BurstInProcess starts again for each burst.
 */
#include "game/enemies/BurstEnemySpawnController.h"

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/enemies/EnemySpawner.h"

namespace game {

namespace {
// The pause between bursts is counted from this long after a burst starts.
constexpr float kAfterBurstDelaySeconds = 1.0f;
}  // namespace

DS_FIELDS(BurstEnemySpawnController) {
  r.Field("maxTimeToWaitBurstSpawn", &BurstEnemySpawnController::maxTimeToWaitBurstSpawn)
      .Min(0)
      .Doc("seconds after start at which bursts are armed at the latest");
  r.Field("canBurstSpawnAfterXSec", &BurstEnemySpawnController::canBurstSpawnAfterXSec)
      .Min(0)
      .Doc("pause between bursts, seconds");
}

void BurstEnemySpawnController::OnStart() {
  enemySpawner = gameObject().GetComponent<EnemySpawner>();
  checkBurstTimer = true;
}

void BurstEnemySpawnController::OnUpdate() {
  const float dt = engine().time().DeltaTime();
  EnemySpawner* spawner = enemySpawner.Get();
  if (checkBurstTimer) {
    burstSpawnTimeCounter += dt;
    if (burstSpawnTimeCounter > maxTimeToWaitBurstSpawn) {
      checkBurstTimer = false;
      // If the spawner has already armed itself, its flags are left alone, so this late arming
      // cannot cut short a pause in progress.
      if (spawner && !spawner->canBurstSpawn) {
        spawner->canBurstSpawn = true;
        spawner->canburstAfterBurstSpawn = true;
      }
    }
  }
  if (checkAfterBurstTimer) {
    reBurstTimer += dt;
    // With a pause of 5 s, the next burst is allowed about 6 s after the last one began, because
    // the count starts 1 s late.
    if (reBurstTimer > canBurstSpawnAfterXSec) {
      reBurstTimer = 0.0f;
      checkAfterBurstTimer = false;
      if (spawner) spawner->canburstAfterBurstSpawn = true;
    }
  }
}

void BurstEnemySpawnController::BurstInProcess() {
  // The delayed call holds a Ref, so it does nothing if the controller is gone by then.
  engine::Ref<BurstEnemySpawnController> self(this);
  Invoke(
      [self] {
        if (BurstEnemySpawnController* c = self.Get()) c->StartAfterBurstTimer();
      },
      kAfterBurstDelaySeconds);
}

void BurstEnemySpawnController::StartAfterBurstTimer() {
  reBurstTimer = 0.0f;
  checkAfterBurstTimer = true;
}

}  // namespace game
