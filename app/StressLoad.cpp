#include "app/StressLoad.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/Navigation.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/ObjectPool.h"
#include "game/enemies/PoolBudget.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerController.h"
#include "game/records/EnemyPatternScriptable.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/WeaponUser.h"

namespace app {

namespace {

constexpr int kEnemiesPerFrame = 250;
// Room in the bullet pool beyond M for the hero's own shots, which count as in flight.
constexpr int kHeroShotsMargin = 150;
constexpr float kNearRing = 25.0f;
constexpr float kFarRing = 60.0f;
constexpr float kArenaHalf = 76.0f;  // without a navigation grid: the stress scene's ground, less a margin
constexpr float kChestHeight = 1.2f;
constexpr float kBulletDamage = 1.0f;
constexpr float kHeroHealth = 1e9f;
constexpr int kSpawnerReserve = 20;

static_assert(kMaxStressEnemies <= game::kMaxPoolSize, "one enemy pool may have to hold every stress enemy");
static_assert(kMaxStressBullets + kHeroShotsMargin <= game::kMaxPoolSize && 2 * kMaxStressBullets <= game::kMaxPoolSize,
              "the bullet pool and its hit sparks must fit a pool");
static_assert(int64_t{kMaxStressEnemies} + kMaxStressBullets + kHeroShotsMargin + 2 * kMaxStressBullets <
                  game::kPooledObjectBudget,
              "the stress load must leave room in the budget for the scene's own pools");

class StressKeeper : public engine::Component {
 public:
  std::unique_ptr<game::EnemyPatternScriptable> pattern;
  engine::Ref<game::EnemyPool> enemyPool;
  engine::Ref<game::ObjectPool> bulletPool;
  StressCounts target;
  engine::Random random;
  bool landed = false;
  // Enemies left in each pool for the scene's own spawner.
  int reserve = 0;
  engine::Ref<engine::GameObject> hero_;

  void OnCreate() override {
    Listen(game::EventManager::OnCharacterLanded, engine::Handler<>::Of<&StressKeeper::Landed>(this));
  }
  void Landed() {
    landed = true;
    if (game::PlayerController* hero = game::PlayerController::Instance.Get()) {
      // Hearts heal up to the full health: both are the stress hero's working health.
      hero->originalHealth = kHeroHealth;
      if (hero->playerStatsRuntime) hero->playerStatsRuntime->health = kHeroHealth;
    }
  }

  void OnUpdate() override {
    if (!landed) return;
    if (!hero_) hero_ = scene().FindWithTag("Player");
    engine::GameObject* hero = hero_.Get();
    if (!hero) return;
    const engine::Vec3 at = hero->transform().Position();
    KeepEnemies(at);
    KeepBullets(at);
  }

  void KeepEnemies(engine::Vec3 hero) {
    game::EnemyPool* pool = enemyPool.Get();
    if (!pool || !pool->enemyPatternInstance) return;
    // The working copy's ratios: a level's spawner changes them stage by stage.
    const auto& kinds = pool->enemyPatternInstance->enemyPattern;
    int ratioSum = 0;
    for (const auto& kind : kinds) ratioSum += std::max(0, kind.ratio);
    if (ratioSum <= 0) return;
    int missing = std::min(kEnemiesPerFrame, target.enemies - static_cast<int>(pool->ActiveEnemies().size()));
    for (; missing > 0; --missing) {
      // A kind by ratio; an exhausted kind passes its turn to the next one with enemies left.
      int draw = random.Range(0, ratioSum);
      size_t k = 0;
      while (k + 1 < kinds.size() && draw >= std::max(0, kinds[k].ratio)) draw -= std::max(0, kinds[k++].ratio);
      const game::EnemyPatternForLevel* kind = nullptr;
      for (size_t i = 0; i < kinds.size() && !kind; ++i) {
        const game::EnemyPatternForLevel& c = kinds[(k + i) % kinds.size()];
        auto q = pool->objectPools.find(c.poolName);
        if (c.ratio > 0 && q != pool->objectPools.end() && static_cast<int>(q->second.Size()) > reserve) kind = &c;
      }
      if (!kind) return;
      engine::Vec3 p;
      if (!SpawnPoint(hero, p)) return;
      const engine::Vec3 toHero(hero.x - p.x, 0.0f, hero.z - p.z);
      const engine::Quat facing =
          engine::IsNonZero(toHero) ? engine::LookRotation(toHero, engine::kUp) : engine::kIdentity;
      pool->SpawnEnemy(kind->poolName, kind->enemyPrefab, p, facing);
    }
  }

  // A point on walkable ground 25..60 units from the hero (clamped into the walkable area's box,
  // a few draws until one is walkable).
  bool SpawnPoint(engine::Vec3 hero, engine::Vec3& out) {
    const engine::Navigation* nav = engine().GetSystem<engine::Navigation>();
    const engine::NavGrid* grid = nav && nav->HasNavMesh() ? &nav->Mesh().Grid() : nullptr;
    if (grid && grid->Empty()) grid = nullptr;
    engine::Vec2 lo(-kArenaHalf), hi(kArenaHalf);
    if (grid) {
      lo = grid->Origin() + engine::Vec2(1.0f);
      hi = grid->Origin() +
           engine::Vec2(static_cast<float>(grid->Width()), static_cast<float>(grid->Depth())) * grid->CellSize() -
           engine::Vec2(1.0f);
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
      const float angle = random.Range(0.0f, 6.2831853f);
      const float distance = random.Range(kNearRing, kFarRing);
      const engine::Vec2 p =
          glm::clamp(engine::Vec2(hero.x + std::cos(angle) * distance, hero.z + std::sin(angle) * distance), lo, hi);
      if (grid && !grid->IsWalkable(p)) continue;
      out = engine::Vec3(p.x, grid ? grid->GroundY(p, 0.0f) : 0.0f, p.y);
      return true;
    }
    return false;
  }

  void KeepBullets(engine::Vec3 hero) {
    game::ObjectPool* pool = bulletPool.Get();
    if (!pool) return;
    const int inFlight = pool->objectPool.Made() - pool->objectPool.Queued();
    // Every bullet missing, however many: in a dense crowd bullets die within a few frames, and a
    // per-frame cap would hold the load far below M.
    const int missing = target.bullets - inFlight;
    engine::Transform& muzzle = transform();
    for (int i = 0; i < missing; ++i) {
      const float angle = random.Range(0.0f, 6.2831853f);
      muzzle.SetPositionAndRotation(
          engine::Vec3(hero.x, kChestHeight, hero.z),
          engine::LookRotation(engine::Vec3(std::cos(angle), 0.0f, std::sin(angle)), engine::kUp));
      if (engine::GameObject* bullet = pool->GetBulletFromPool(muzzle)) {
        if (auto* b = bullet->GetComponent<game::Bullet>()) b->SetBulletDamage(kBulletDamage);
      }
    }
  }
};

// The newest keeper (a weak reference: empty once its scene is gone).
engine::Ref<StressKeeper> gKeeper;

}  // namespace

bool StressLoad::Apply(engine::Engine& engine, StressCounts counts, uint64_t seed, std::string& error,
                       bool sizeEnemyPools) {
  if (counts.enemies < 0 || counts.bullets < 0 || counts.enemies > kMaxStressEnemies ||
      counts.bullets > kMaxStressBullets) {
    error = "the stress load takes 0.." + std::to_string(kMaxStressEnemies) + " enemies and 0.." +
            std::to_string(kMaxStressBullets) + " bullets (got " + std::to_string(counts.enemies) + " and " +
            std::to_string(counts.bullets) + ")";
    return false;
  }
  engine::Scene& scene = engine.scene();
  game::EnemyPool* enemyPool = scene.FindObjectOfType<game::EnemyPool>();
  if (!enemyPool || !enemyPool->enemyPattern) {
    error = "the stress scene has no EnemyPool with an enemy pattern";
    return false;
  }
  const game::WeaponUser* weapons = scene.FindObjectOfType<game::WeaponUser>();
  game::ObjectPool* bulletPool = weapons ? weapons->bulletPool.Get() : nullptr;
  if (!bulletPool) {
    error = "the scene has no hero with a WeaponUser holding a bullet pool";
    return false;
  }
  int64_t ratioSum = 0;
  for (const auto& kind : enemyPool->enemyPattern->enemyPattern) ratioSum += std::max(0, kind.ratio);
  // What the pools will hold, against the budget, before anything is made.
  std::vector<int> shares;
  int64_t pooled = game::PoolBudget::InUse();
  for (const auto& kind : enemyPool->enemyPattern->enemyPattern) {
    // Each kind's share of N by ratio, rounded up, so the pools together hold at least N.
    const int64_t share =
        ratioSum > 0 ? (int64_t{counts.enemies} * std::max(0, kind.ratio) + ratioSum - 1) / ratioSum : 0;
    shares.push_back(static_cast<int>(std::max<int64_t>(1, share)));
    pooled += sizeEnemyPools ? shares.back() : std::max(0, kind.poolSize);
  }
  const int64_t bullets = std::max<int64_t>(bulletPool->poolSize, int64_t{counts.bullets} + kHeroShotsMargin);
  const int64_t sparks = bulletPool->bulletExplosionPrefab
                             ? std::max<int64_t>(bulletPool->explosionPoolsize, 2 * int64_t{counts.bullets})
                             : bulletPool->explosionPoolsize;
  pooled += bullets + sparks;
  if (pooled > game::kPooledObjectBudget) {
    error = "the stress load of " + std::to_string(counts.enemies) + " enemies and " + std::to_string(counts.bullets) +
            " bullets needs " + std::to_string(pooled) + " pooled objects with the scene's, more than the budget of " +
            std::to_string(game::kPooledObjectBudget);
    return false;
  }
  auto* keeper = scene.CreateObject("StressKeeper")->AddComponent<StressKeeper>();
  if (sizeEnemyPools) {
    keeper->pattern = std::make_unique<game::EnemyPatternScriptable>(*enemyPool->enemyPattern);
    for (size_t i = 0; i < keeper->pattern->enemyPattern.size(); ++i)
      keeper->pattern->enemyPattern[i].poolSize = shares[i];
    keeper->pattern->maxEnemyCount = counts.enemies;
    enemyPool->enemyPattern = keeper->pattern.get();
  }
  keeper->enemyPool = enemyPool;
  keeper->bulletPool = bulletPool;
  // Enough bullets made up front that steady play never grows the pool.
  bulletPool->poolSize = static_cast<int>(bullets);
  // Nearly every bullet hits in a crowd, and a hit spark outlives the bullet's flight.
  bulletPool->explosionPoolsize = static_cast<int>(sparks);
  keeper->target = counts;
  keeper->reserve = sizeEnemyPools ? 0 : kSpawnerReserve;
  gKeeper = keeper;
  keeper->random.Seed(seed * 0xD1B54A32D192ED03ull + 0x5EEDull);
  return true;
}

StressCounts StressLoad::Current(engine::Engine& engine) {
  StressCounts c;
  const StressKeeper* keeper = gKeeper.Get();
  if (!keeper || &keeper->engine() != &engine) return c;
  if (const game::EnemyPool* pool = keeper->enemyPool.Get()) c.enemies = static_cast<int>(pool->ActiveEnemies().size());
  if (const game::ObjectPool* pool = keeper->bulletPool.Get()) {
    c.bullets = pool->objectPool.Made() - pool->objectPool.Queued();
  }
  return c;
}

}  // namespace app
