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
#include "game/enemies/EnemyPool.h"
#include "game/enemies/ObjectPool.h"
#include "game/flow/EventManager.h"
#include "game/records/EnemyPatternScriptable.h"
#include "game/weapons/Bullet.h"

namespace app {

namespace {

constexpr int kEnemiesPerFrame = 250;
constexpr int kBulletsPerFrame = 150;
constexpr float kNearRing = 25.0f;
constexpr float kFarRing = 60.0f;
constexpr float kArenaHalf = 76.0f;  // the 160 x 160 ground, less a margin
constexpr float kChestHeight = 1.2f;
constexpr float kBulletDamage = 1.0f;

class StressKeeper : public engine::Component {
 public:
  std::unique_ptr<game::EnemyPatternScriptable> pattern;
  engine::Ref<game::EnemyPool> enemyPool;
  engine::Ref<game::ObjectPool> bulletPool;
  StressCounts target;
  engine::Random random;
  bool landed = false;
  int ratioSum = 0;

  void OnEnable() override {
    game::EventManager::OnCharacterLanded.Subscribe(engine::Handler<>::Of<&StressKeeper::Landed>(this));
  }
  void OnDisable() override {
    game::EventManager::OnCharacterLanded.Unsubscribe(engine::Handler<>::Of<&StressKeeper::Landed>(this));
  }
  void Landed() { landed = true; }

  void OnUpdate() override {
    if (!landed) return;
    engine::GameObject* hero = scene().FindWithTag("Player");
    if (!hero) return;
    const engine::Vec3 at = hero->transform().Position();
    KeepEnemies(at);
    KeepBullets(at);
  }

  void KeepEnemies(engine::Vec3 hero) {
    game::EnemyPool* pool = enemyPool.Get();
    if (!pool || !pool->enemyPatternInstance || ratioSum <= 0) return;
    const auto& kinds = pool->enemyPatternInstance->enemyPattern;
    int missing = std::min(kEnemiesPerFrame, target.enemies - static_cast<int>(pool->ActiveEnemies().size()));
    for (; missing > 0; --missing) {
      // A kind by ratio; an exhausted kind passes its turn to the next one with enemies left.
      int draw = random.Range(0, ratioSum);
      size_t k = 0;
      while (k + 1 < kinds.size() && draw >= kinds[k].ratio) draw -= kinds[k++].ratio;
      const game::EnemyPatternForLevel* kind = nullptr;
      for (size_t i = 0; i < kinds.size() && !kind; ++i) {
        const game::EnemyPatternForLevel& c = kinds[(k + i) % kinds.size()];
        auto q = pool->objectPools.find(c.poolName);
        if (q != pool->objectPools.end() && !q->second.Empty()) kind = &c;
      }
      if (!kind) return;
      const float angle = random.Range(0.0f, 6.2831853f);
      const float distance = random.Range(kNearRing, kFarRing);
      engine::Vec3 p(hero.x + std::cos(angle) * distance, 0.0f, hero.z + std::sin(angle) * distance);
      p.x = std::clamp(p.x, -kArenaHalf, kArenaHalf);
      p.z = std::clamp(p.z, -kArenaHalf, kArenaHalf);
      const engine::Vec3 toHero(hero.x - p.x, 0.0f, hero.z - p.z);
      const engine::Quat facing =
          engine::IsNonZero(toHero) ? engine::LookRotation(toHero, engine::kUp) : engine::kIdentity;
      pool->SpawnEnemy(kind->poolName, kind->enemyPrefab, p, facing);
    }
  }

  void KeepBullets(engine::Vec3 hero) {
    game::ObjectPool* pool = bulletPool.Get();
    if (!pool) return;
    const int inFlight = pool->objectPool.Made() - pool->objectPool.Queued();
    const int missing = std::min(kBulletsPerFrame, target.bullets - inFlight);
    engine::Transform& muzzle = transform();
    for (int i = 0; i < missing; ++i) {
      const float angle = random.Range(0.0f, 6.2831853f);
      muzzle.SetPositionAndRotation(engine::Vec3(hero.x, kChestHeight, hero.z),
                                    engine::LookRotation(engine::Vec3(std::cos(angle), 0.0f, std::sin(angle)), engine::kUp));
      if (engine::GameObject* bullet = pool->GetBulletFromPool(muzzle)) {
        if (auto* b = bullet->GetComponent<game::Bullet>()) b->SetBulletDamage(kBulletDamage);
      }
    }
  }
};

}  // namespace

bool StressLoad::Apply(engine::Engine& engine, StressCounts counts, uint64_t seed, std::string& error) {
  engine::Scene& scene = engine.scene();
  game::EnemyPool* enemyPool = scene.FindObjectOfType<game::EnemyPool>();
  if (!enemyPool || !enemyPool->enemyPattern) {
    error = "the stress scene has no EnemyPool with an enemy pattern";
    return false;
  }
  engine::GameObject* bulletObject = scene.Find(kBulletPoolName);
  game::ObjectPool* bulletPool = bulletObject ? bulletObject->GetComponent<game::ObjectPool>() : nullptr;
  if (!bulletPool) {
    error = std::string("the stress scene has no ObjectPool named ") + kBulletPoolName;
    return false;
  }
  auto* keeper = scene.CreateObject("StressKeeper")->AddComponent<StressKeeper>();
  keeper->pattern = std::make_unique<game::EnemyPatternScriptable>(*enemyPool->enemyPattern);
  int ratioSum = 0;
  for (const auto& kind : keeper->pattern->enemyPattern) ratioSum += std::max(0, kind.ratio);
  for (auto& kind : keeper->pattern->enemyPattern) {
    // Each kind's share of N by ratio, rounded up, so the pools together hold at least N.
    const int share = ratioSum > 0 ? (counts.enemies * std::max(0, kind.ratio) + ratioSum - 1) / ratioSum : 0;
    kind.poolSize = std::max(1, share);
  }
  keeper->pattern->maxEnemyCount = counts.enemies;
  enemyPool->enemyPattern = keeper->pattern.get();
  keeper->enemyPool = enemyPool;
  keeper->bulletPool = bulletPool;
  // Enough bullets made up front that steady play never grows the pool.
  bulletPool->poolSize = std::max(bulletPool->poolSize, counts.bullets + kBulletsPerFrame);
  keeper->target = counts;
  keeper->ratioSum = ratioSum;
  keeper->random.Seed(seed * 0xD1B54A32D192ED03ull + 0x5EEDull);
  return true;
}

StressCounts StressLoad::Current(engine::Engine& engine) {
  StressCounts c;
  if (const game::EnemyPool* pool = engine.scene().FindObjectOfType<game::EnemyPool>()) {
    c.enemies = static_cast<int>(pool->ActiveEnemies().size());
  }
  if (engine::GameObject* o = engine.scene().Find(kBulletPoolName)) {
    if (const auto* pool = o->GetComponent<game::ObjectPool>()) c.bullets = pool->objectPool.Made() - pool->objectPool.Queued();
  }
  return c;
}

}  // namespace app
