/*
 * Turns timers and events into enemies taken from the pool. Start resolves the pool and its
 * pattern, then subscribes to the level clock, the game events and the pool's live counts. From
 * then on the clock handler sets the spawn pace, stage boundaries rewrite the pattern's weights,
 * and falling live counts start a burst, while the update loop carries out the spawn steps.
 * Regular and burst steps both draw an entry by weight and go through Spawn; the boss is
 * instantiated directly from its template. The update loop spawns nothing before the character
 * lands or while gameFinished is set.
 */
#include "game/enemies/EnemySpawner.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/content/Registry.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/BurstEnemySpawnController.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelGenerator.h"
#include "game/flow/LevelManager.h"
#include "game/notifications/NotificationManager.h"
#include "game/player/PlayerMovement.h"
#include "game/records/EnemyPatternScriptable.h"

namespace game {

namespace {
// Burst rings lie this much farther out than the normal rings.
constexpr float kBurstExtraRadius = 10.0f;
// The crowd thresholds every stage boundary sets.
constexpr int kStageMaxEnemyCount = 150;
constexpr int kStageMinEnemyCount = 40;
constexpr int kStageBurstEnemySpawnCount = 40;
}  // namespace

DS_FIELDS(EnemySpawner) {
  r.Field("spawnPoints", &EnemySpawner::spawnPoints).Doc("ring centres; the first also places the boss");
  r.Field("spawnInterval", &EnemySpawner::spawnInterval).Min(0).Doc("seconds; rewritten by the level clock");
  r.Field("minSpawnInterval", &EnemySpawner::minSpawnInterval).Min(0).Doc("seconds, late in the level");
  r.Field("maxSpawnInterval", &EnemySpawner::maxSpawnInterval).Min(0).Doc("seconds, at the level's start");
  r.Field("reachMaxSpawnIntervalRatio", &EnemySpawner::reachMaxSpawnIntervalRatio)
      .Doc("the ramp lasts levelTimeToEnd / this value");
  r.Field("circleRadius", &EnemySpawner::circleRadius).Min(0).Doc("ring radius and escape-way distance, units");
  r.Field("player", &EnemySpawner::player).Doc("the character's direction keeper");
  r.Field("forwardSpawnProbability", &EnemySpawner::forwardSpawnProbability).Range(0, 1);
  r.Field("spawnAngleRange", &EnemySpawner::spawnAngleRange).Range(0, 360).Doc("degrees");
  r.Field("ratiosToUse", &EnemySpawner::ratiosToUse).Doc("enemy-mix schedule, one entry per stage");
  r.Field("planeSize", &EnemySpawner::planeSize).Min(0).Doc("half-extents of the spawn area, units");
  r.Field("afterBossStopSpawnTime", &EnemySpawner::afterBossStopSpawnTime).Min(0).Doc("seconds");
  r.Field("burstEnemySpawnInterval", &EnemySpawner::burstEnemySpawnInterval).Min(0).Doc("seconds");
  // The test is a negated comparison so that NaN is rejected along with zero and negatives;
  // OnStart divides by this value.
  r.Check([](const EnemySpawner& s, engine::CheckContext& ctx) {
    if (!(s.reachMaxSpawnIntervalRatio > 0.0f)) {
      ctx.Error("/reachMaxSpawnIntervalRatio",
                "must be > 0 (got " + engine::FormatFloat(s.reachMaxSpawnIntervalRatio) + ")");
    }
  });
}

void EnemySpawner::OnStart() {
  playerMovement = scene().FindObjectOfType<PlayerMovement>();
  burstController_ = gameObject().GetComponent<BurstEnemySpawnController>();
  enemyPool = EnemyPool::Instance;
  EnemyPool* pool = enemyPool.Get();
  if (pool) enemyPattern = pool->enemyPatternInstance.get();
  if (!enemyPattern) {
    log().Warning("EnemySpawner '" + gameObject().name + "': no EnemyPool with an enemy pattern; nothing is spawned");
  } else {
    entryPoolNames_.clear();
    for (const EnemyPatternForLevel& entry : enemyPattern->enemyPattern) {
      // The prototype's own pool name wins; the entry's is the fallback when there is no template
      // or it has no EnemyBehaviour. One name is pushed per entry, so the indexes match the
      // pattern's.
      const EnemyBehaviour* behaviour = entry.enemyPrefab ? entry.enemyPrefab->Prototype<EnemyBehaviour>() : nullptr;
      entryPoolNames_.push_back(behaviour ? behaviour->poolName : entry.poolName);
    }
  }
  const LevelManager* level = LevelManager::Instance.Get();
  const float levelTimeToEnd = level ? level->Totaltime() : 0.0f;
  // With a 600 second level and a ratio of 2 the ramp lasts 300 seconds. Without a level manager
  // it is 0, and since no clock is subscribed either, spawnInterval keeps its configured value.
  maxTimeIntervalToReachMaximumSpawnInterval = levelTimeToEnd / reachMaxSpawnIntervalRatio;
  if (level && level->totalStepsInLevel > static_cast<int>(ratiosToUse.size())) {
    log().Warning("EnemySpawner '" + gameObject().name + "': ratiosToUse has " + std::to_string(ratiosToUse.size()) +
                  " entries but the level has " + std::to_string(level->totalStepsInLevel) +
                  " stages; later stages keep the mix in force");
  }
  if (LevelManager* clock = LevelManager::Instance.Get()) {
    Listen(clock->TimeUpdated, engine::Handler<float>::Of<&EnemySpawner::Instance_TimeUpdated>(this));
    Listen(clock->StageCompleted, engine::Handler<>::Of<&EnemySpawner::Instance_StageCompleted>(this));
    Listen(clock->BossStage, engine::Handler<>::Of<&EnemySpawner::Instance_BossStage>(this));
  }
  Listen(EventManager::OnWin, engine::Handler<>::Of<&EnemySpawner::EventManager_OnWin>(this));
  Listen(EventManager::OnLose, engine::Handler<>::Of<&EnemySpawner::EventManager_OnLose>(this));
  Listen(EventManager::Revive, engine::Handler<>::Of<&EnemySpawner::EventManager_Revive>(this));
  Listen(EventManager::OnCharacterLanded, engine::Handler<>::Of<&EnemySpawner::EventManager_OnCharacterLanded>(this));
  // The live count is followed until the boss stage comes.
  if (pool && !bossSpawned) {
    Listen(pool->EnemySpawned, engine::Handler<int>::Of<&EnemySpawner::EnemyPool_EnemySpawned>(this));
    Listen(pool->EnemyDead, engine::Handler<int>::Of<&EnemySpawner::EnemyPool_EnemyDead>(this));
  }
}

void EnemySpawner::OnUpdate() {
  if (gameFinished || !characterLanded) return;
  const float dt = engine().time().DeltaTime();
  spawnTimer += dt;
  if (spawnTimer >= spawnInterval) {
    SpawnStep();
    // The timer restarts from zero instead of keeping the surplus, so a long frame yields one
    // step, not several to catch up.
    spawnTimer = 0.0f;
  }
  if (burstIsInProcess) RunBurst();
  if (bossSpawned) {
    stopSpawnTimer += dt;
    if (stopSpawnTimer > afterBossStopSpawnTime) gameFinished = true;
  }
}

// Linear ramp from maxSpawnInterval to minSpawnInterval. With 2 and 0.5 seconds, a ramp of 300 and
// t plus the frame time at 150, progress is 0.5 and the interval 1.25. A ramp of zero length
// counts as complete, which avoids dividing by zero.
void EnemySpawner::Instance_TimeUpdated(float t) {
  const float r = maxTimeIntervalToReachMaximumSpawnInterval;
  const float progress = r > 0.0f ? engine::Clamp01(std::min(r, t + engine().time().DeltaTime()) / r) : 1.0f;
  spawnInterval = maxSpawnInterval + (minSpawnInterval - maxSpawnInterval) * progress;
}

void EnemySpawner::SpawnStep() {
  if (engine().random().Value() < forwardSpawnProbability && CharacterMoving()) {
    SpawnOnEscapeWay();
  } else {
    SpawnOnACircle(0.0f);
  }
}

void EnemySpawner::SpawnOnACircle(float extraRadius, bool bursted) {
  const float radius = circleRadius + extraRadius;
  for (const engine::Ref<engine::GameObject>& point : spawnPoints) {
    const engine::GameObject* origin = point.Get();
    if (!origin) continue;
    // Direction and entry are drawn anew for each point, so one step can mix enemy kinds. The 2D
    // direction's y becomes the ground's z.
    const engine::Vec2 d = RandomGroundDirection();
    const engine::Vec3 centre = origin->transform().Position();
    // Clamping can bring the enemy closer than the radius: from a centre at x 48 with radius 5, a
    // spawn straight along x lands at 50, not 53.
    const engine::Vec3 position = ClampToArea({centre.x + d.x * radius, 0.0f, centre.z + d.y * radius});
    if (const EnemyPatternForLevel* entry = GetRandomObject()) Spawn(*entry, position, bursted);
  }
}

void EnemySpawner::SpawnOnEscapeWay() {
  const engine::GameObject* keeper = player.Get();
  const engine::Vec3 forward = keeper ? keeper->transform().Forward() : engine::kForward;
  for (const engine::Ref<engine::GameObject>& point : spawnPoints) {
    const engine::GameObject* origin = point.Get();
    if (!origin) continue;
    // The fan is centred on the forward direction: 90 degrees gives -45 to 45 about the up axis.
    const float angle = engine().random().Range(-spawnAngleRange / 2.0f, spawnAngleRange / 2.0f);
    const engine::Vec3 direction = engine::AngleAxis(angle, engine::kUp) * forward;
    const engine::Vec3 centre = origin->transform().Position();
    const engine::Vec3 position =
        ClampToArea({centre.x + direction.x * circleRadius, 0.0f, centre.z + direction.z * circleRadius});
    if (const EnemyPatternForLevel* entry = GetRandomObject()) Spawn(*entry, position, false);
  }
}

// The distance is the radius argument; circleRadius is not read here.
engine::Vec3 EnemySpawner::SpawnOnACircleOfOrigin(engine::Transform& selectedOrigin, float radius) {
  const engine::Vec2 d = RandomGroundDirection();
  const engine::Vec3 centre = selectedOrigin.Position();
  return ClampToArea({centre.x + d.x * radius, 0.0f, centre.z + d.y * radius});
}

void EnemySpawner::Spawn(const EnemyPatternForLevel& entry, engine::Vec3 position, bool bursted) {
  EnemyPool* pool = enemyPool.Get();
  if (!pool || !enemyPattern) return;
  // The entry's index is recovered from its address, so the reference must point into the
  // pattern's own vector, as GetRandomObject returns it; a copy would give a meaningless index.
  const size_t index = static_cast<size_t>(&entry - enemyPattern->enemyPattern.data());
  const std::string& poolName = index < entryPoolNames_.size() ? entryPoolNames_[index] : entry.poolName;
  engine::GameObject* enemy = pool->SpawnEnemy(poolName, entry.enemyPrefab, position, engine::kIdentity);
  if (!enemy || !bursted) return;
  if (EnemyBehaviour* behaviour = enemy->GetComponent<EnemyBehaviour>()) behaviour->Bursted(true);
}

int EnemySpawner::PickIndex(const std::vector<EnemyPatternForLevel>& entries, float r) {
  if (entries.empty()) return -1;
  int running = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // With ratios 50, 30 and 20 a draw of 60 passes 50 and stops at the running sum 80, giving
    // index 1.
    running += entries[i].ratio;
    if (static_cast<float>(running) >= r) return static_cast<int>(i);
  }
  return 0;
}

const EnemyPatternForLevel* EnemySpawner::GetRandomObject() {
  if (!enemyPattern || enemyPattern->enemyPattern.empty()) return nullptr;
  const std::vector<EnemyPatternForLevel>& entries = enemyPattern->enemyPattern;
  int sum = 0;
  // Summed on each draw because stage boundaries change the ratios, which need not add up to 100.
  // If all are 0 the draw is 0 and the first entry is picked.
  for (const EnemyPatternForLevel& e : entries) sum += e.ratio;
  const float r = engine().random().Range(0.0f, static_cast<float>(sum));
  return &entries[static_cast<size_t>(PickIndex(entries, r))];
}

void EnemySpawner::RunBurst() {
  burstEnemySpawnCounter += engine().time().DeltaTime();
  if (!(burstEnemySpawnCounter > burstEnemySpawnInterval)) return;
  burstEnemySpawnCounter = 0.0f;
  SpawnOnACircle(kBurstExtraRadius, true);
  // Counts rounds, not enemies: 40 rounds over three spawn points make up to 120 enemies.
  ++spawnedBurstEnemyCounter;
  if (enemyPattern && spawnedBurstEnemyCounter >= enemyPattern->burstEnemySpawnCount) {
    spawnedBurstEnemyCounter = 0;
    burstIsInProcess = false;
  }
}

void EnemySpawner::Instance_StageCompleted() {
  // Advanced before use, so the first boundary applies entry 1, and the index moves even without a
  // pattern.
  ++ratioIndexToUse;
  if (!enemyPattern) return;
  if (ratioIndexToUse < static_cast<int>(ratiosToUse.size())) {
    const std::vector<engine::Vec2>& ratios = ratiosToUse[static_cast<size_t>(ratioIndexToUse)].indexAndRatios;
    for (size_t i = 0; i < enemyPattern->enemyPattern.size(); ++i) {
      // Weights are matched by position: only y is read, its fraction is cut off (12.9 becomes
      // 12), and entries past the end of the list get 0.
      enemyPattern->enemyPattern[i].ratio = i < ratios.size() ? static_cast<int>(ratios[i].y) : 0;
    }
  }
  enemyPattern->maxEnemyCount = kStageMaxEnemyCount;
  enemyPattern->minEnemyCount = kStageMinEnemyCount;
  enemyPattern->burstEnemySpawnCount = kStageBurstEnemySpawnCount;
}

void EnemySpawner::Instance_BossStage() { SpawnBoss(); }

void EnemySpawner::SpawnBoss() {
  if (NotificationManager* banners = NotificationManager::Instance.Get()) banners->SetAndSpawnNewNotification("boss");
  const engine::GameObject* origin = spawnPoints.empty() ? nullptr : spawnPoints.front().Get();
  // Without a first spawn point the boss appears at the world origin.
  engine::Vec3 position{0.0f};
  if (origin) {
    const engine::Vec2 d = RandomGroundDirection();
    const engine::Vec3 centre = origin->transform().Position();
    position = ClampToArea({centre.x + d.x * circleRadius, 0.0f, centre.z + d.y * circleRadius});
  }
  const LevelGenerator* generator = LevelGenerator::Instance.Get();
  const int chapter = generator ? generator->GetCurrentChapterIndex() : 0;
  const engine::Template* boss = nullptr;
  if (enemyPattern && chapter >= 0 && chapter < static_cast<int>(enemyPattern->bossPrefabs.size())) {
    boss = enemyPattern->bossPrefabs[static_cast<size_t>(chapter)];
  }
  if (boss) {
    boss->Instantiate(scene(), position, engine::kIdentity);
  } else {
    log().Warning("EnemySpawner '" + gameObject().name + "': the enemy pattern has no boss for chapter " +
                  std::to_string(chapter) + "; no boss is spawned");
  }
  // Set even when no boss was found, so the countdown to the end of spawning still starts.
  // Dropping the pool's events below keeps live counts from triggering a new burst.
  bossSpawned = true;
  if (EnemyPool* pool = enemyPool.Get()) {
    StopListening(pool->EnemySpawned);
    StopListening(pool->EnemyDead);
  }
}

void EnemySpawner::EventManager_OnCharacterLanded() { characterLanded = true; }

void EnemySpawner::EventManager_OnWin() {
  gameFinished = true;
  canBurstSpawn = false;
}

void EnemySpawner::EventManager_OnLose() {
  gameFinished = true;
  canBurstSpawn = false;
}

void EnemySpawner::EventManager_Revive() {
  if (EnemyPool* pool = enemyPool.Get()) {
    // Deaths without loot do not leave the live list until their animation ends, so the list
    // stays as it is while it is walked.
    const std::vector<engine::Ref<EnemyBehaviour>>& live = pool->ActiveEnemies();
    for (size_t i = 0; i < live.size(); ++i) {
      if (EnemyBehaviour* enemy = live[i].Get()) enemy->KillOnRevive();
    }
  }
  // Lets OnUpdate spawn again. After a loss canBurstSpawn stays false until a spawn report exceeds
  // minEnemyCount.
  gameFinished = false;
}

void EnemySpawner::EnemyPool_EnemySpawned(int count) {
  currentActiveEnemies = count;
  // Arms the burst only once the crowd has exceeded the threshold, so the small crowd at the
  // level's start cannot trigger one.
  if (enemyPattern && count > enemyPattern->minEnemyCount) canBurstSpawn = true;
}

void EnemySpawner::EnemyPool_EnemyDead(int count) {
  currentActiveEnemies = count;
  if (!enemyPattern) return;
  // With a threshold of 40, a rise to 41 arms the burst and a fall to 39 starts it; 40 does
  // neither. The second flag is cleared at once so that further deaths do not restart it.
  if (canBurstSpawn && canburstAfterBurstSpawn && count < enemyPattern->minEnemyCount) {
    canburstAfterBurstSpawn = false;
    burstIsInProcess = true;
    if (BurstEnemySpawnController* controller = burstController_.Get()) controller->BurstInProcess();
    if (NotificationManager* banners = NotificationManager::Instance.Get()) {
      banners->SetAndSpawnNewNotification("massiveattack");
    }
  }
}

bool EnemySpawner::CharacterMoving() const {
  const PlayerMovement* movement = playerMovement.Get();
  return movement && movement->Moving();
}

// planeSize.y bounds z, and height is left alone. Neither half-extent may be negative, as
// std::clamp is undefined when the lower bound exceeds the upper.
engine::Vec3 EnemySpawner::ClampToArea(engine::Vec3 p) const {
  p.x = std::clamp(p.x, -planeSize.x, planeSize.x);
  p.z = std::clamp(p.z, -planeSize.y, planeSize.y);
  return p;
}

engine::Vec2 EnemySpawner::RandomGroundDirection() { return engine::Normalized(engine().random().InsideUnitCircle()); }

}  // namespace game
