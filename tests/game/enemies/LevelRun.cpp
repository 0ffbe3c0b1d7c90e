/*
 * Plays the real Level scene with a scripted character and gathers figures on how its enemies
 * spawn, chase and return. Load must succeed before the first Frame, as it finds the pool, spawner
 * and level manager and attaches the Recorder to their events. Each Frame then moves the character
 * and shoots, once landed, before it runs the engine. The Recorder's handlers and the sampling
 * both write to the shared `figures`, which the caller reads once Done is true.
 */
#include "LevelRun.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Model.h"
#include "engine/core/render/RenderWorld.h"
#include "game/GameSetup.h"
#include "game/enemies/EnemyBehaviour.h"
#include "game/enemies/EnemyPool.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/GameContent.h"

namespace enemy_test {

namespace {
// The script's timers and the engine advance by this same fixed step, so the run does not depend
// on the machine's speed.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWalkSpeed = 5.0f;  // slower than the runners, faster than the grunts
constexpr float kPathRadius = 18.0f;
constexpr float kWalkSeconds = 8.0f;  // then standing for kStandSeconds
constexpr float kStandSeconds = 4.0f;
constexpr float kShotInterval = 0.25f;
// Two pistols' worth at the start; skills taken on the way roughly triple it by the boss.
constexpr float kShotDamageAtLanding = 14.0f;
constexpr float kShotDamageAtBoss = 42.0f;
constexpr float kShotRange = 10.0f;
const char* const kEnemyModels[] = {"Enemy_Grunt", "Enemy_Runner", "Enemy_Shooter", "Enemy_Brute", "Enemy_Elite"};
}  // namespace

// Follows the pool's and the clock's events.
class LevelRun::Recorder : public engine::Component {
 public:
  void Watch(LevelRun& r) {
    // Set before subscribing, because every handler reaches the run through this pointer.
    run = &r;
    r.pool->EnemySpawned.Subscribe(engine::Handler<int>::Of<&Recorder::Spawned>(this));
    r.pool->EnemyDead.Subscribe(engine::Handler<int>::Of<&Recorder::Dead>(this));
    r.level->StageCompleted.Subscribe(engine::Handler<>::Of<&Recorder::Stage>(this));
    r.level->BossStage.Subscribe(engine::Handler<>::Of<&Recorder::Boss>(this));
  }
  void Spawned(int count) {
    LevelRunFigures& f = run->figures;
    ++f.spawned;
    f.peakAlive = std::max(f.peakAlive, count);
    // Takes the newest enemy to be the last in the active list, which relies on the pool adding it
    // there before it raises EnemySpawned.
    const game::EnemyBehaviour* e = run->pool->ActiveEnemies().back().Get();
    const engine::Vec3 p = e->transform().Position();
    const engine::Vec3 c = run->player->transform().Position();
    const float d = std::hypot(p.x - c.x, p.z - c.z);
    // Spawns at the arena's edge may miss the ring for that reason alone, so they are kept out of
    // offRing.
    const bool clamped = std::fabs(p.x) >= 47.99f || std::fabs(p.z) >= 47.99f;
    const float ring = run->spawner->circleRadius;
    const engine::Vec3 heading = run->directionKeeper->transform().Forward();
    // Half of the 90 degree fan to either side of the heading, with a little tolerance. A spawn
    // right on top of the character has no direction and does not count as ahead.
    const bool ahead = d > 0.01f && engine::Angle(engine::Vec3(p.x - c.x, 0.0f, p.z - c.z), heading) <= 45.01f;
    if (!run->spawner->burstIsInProcess) {
      if (run->movement->moving) {
        ++f.spawnedWhileMoving;
        f.aheadWhileMoving += ahead;
      } else {
        ++f.spawnedWhileStanding;
        f.aheadWhileStanding += ahead;
      }
    }
    // Burst spawns lie 10 units outside the normal ring: 24 from the character when circleRadius
    // is 14. Other spawns during a burst are still checked against the normal ring below.
    if (run->spawner->burstIsInProcess && std::fabs(d - (ring + 10.0f)) < 0.01f) {
      ++f.burstSpawned;
    } else if (std::fabs(d - ring) < 0.01f) {
      ++f.onRing;
    } else if (!clamped) {
      ++f.offRing;  // moved by its agent onto walkable ground (out of an obstacle)
    }
    // The number of completed stages is the index of the current one, so two entries in stageTimes
    // mean index 2, the third stage. It is held at 4 until the boss stage, which moves to 5.
    const size_t stage = f.bossTimes.empty() ? std::min<size_t>(f.stageTimes.size(), 4) : 5;
    ++f.kindsPerStage[stage][e->poolName];
    const float sinceLanding = static_cast<float>(run->GameTime()) - kLandingSeconds;
    // A spawn 125 s after landing falls in minute 2. Spawns before landing would give a negative
    // time and are put in minute 0.
    const size_t minute = static_cast<size_t>(std::max(0.0f, sinceLanding) / 60.0f);
    // Minutes skipped without a spawn are filled with 0, so an index always matches its minute.
    if (f.spawnsPerMinute.size() <= minute) f.spawnsPerMinute.resize(minute + 1, 0);
    ++f.spawnsPerMinute[minute];
    // Overwritten at each spawn, so the last one's time remains.
    f.spawningStoppedAt = static_cast<float>(run->GameTime());
  }
  void Dead(int) { ++run->figures.returned; }
  void Stage() { run->figures.stageTimes.push_back(run->level->CurrentTime()); }
  void Boss() { run->figures.bossTimes.push_back(run->level->CurrentTime()); }

  LevelRun* run = nullptr;
};

LevelRun::LevelRun(uint64_t seed)
    : engine([seed] {
        engine::EngineOptions o;
        o.seed = seed;
        o.echoLog = false;
        return o;
      }()) {}

LevelRun::~LevelRun() = default;

bool LevelRun::Load(std::string& problems) {
  if (!testing_support::LoadGameContent(content, problems)) return false;
  game::SetUpEngine(engine, content);
  engine::RenderWorld& world = engine.AddSystem<engine::RenderWorld>(engine);
  // The off-screen test reads the models' sizes.
  for (const char* name : kEnemyModels) {
    // Models already registered are left alone, and a name without an asset is skipped without
    // failing the load.
    if (!world.FindModel(name)) {
      if (const auto* model = content.FindAsset<engine::ModelDesc>(name)) world.AddModel(*model);
    }
  }
  engine.scenes().LoadImmediately(engine.scenes().IndexOf("Level"));

  engine::Scene& scene = engine.scene();
  // The scene's own character arrives by drone; this run puts a scripted one on the walking path instead.
  testing_support::ScriptedHero hero;
  // This is the path's point for angle 0, where MovePlayer begins, so the first step makes no
  // jump.
  if (!testing_support::PlaceScriptedHero(scene, {kPathRadius, 0.0f, 0.0f}, hero, problems)) return false;
  player = hero.player;
  movement = hero.movement;
  directionKeeper = hero.directionKeeper;

  level = game::LevelManager::Instance.Get();
  pool = scene.FindObjectOfType<game::EnemyPool>();
  spawner = scene.FindObjectOfType<game::EnemySpawner>();
  if (!level || !pool || !spawner) {
    problems = "the Level scene lacks its level manager, enemy pool or spawner";
    return false;
  }
  engine.Step();  // the scene's objects start: the pool fills
  recorder_ = scene.CreateObject("Recorder")->AddComponent<Recorder>();
  recorder_->Watch(*this);
  return true;
}

double LevelRun::GameTime() { return engine.time().Now(); }

void LevelRun::Frame() {
  const float t = static_cast<float>(GameTime());
  // Raised once, in the first frame at or after the landing time. Walking and shooting start in
  // that same frame.
  if (!landed && t >= kLandingSeconds) {
    landed = true;
    game::EventManager::CharacterLanded();
  }
  if (landed) {
    MovePlayer(t, kFrame);
    Shoot();
  }
  // Compared with the state after the engine's frame, so a burst that lasts many frames is counted
  // only when it begins.
  const bool wasBursting = spawner->burstIsInProcess;
  engine.RunFrame(kFrame);
  if (spawner->burstIsInProcess && !wasBursting) ++figures.bursts;
  // The frame counter only advances after landing, which makes a sample fall on every 60th landed
  // frame, once a second.
  if (landed && ++sampleFrame_ % 60 == 0) SampleDistances();
}

bool LevelRun::Done() {
  // The emptiness check comes first because front() needs an entry: until the boss stage is
  // recorded the run is not done.
  return !figures.bossTimes.empty() && GameTime() > figures.bossTimes.front() + kAfterBossSeconds;
}

void LevelRun::SampleDistances() {
  const engine::Vec3 at = player->transform().Position();
  for (const auto& ref : pool->ActiveEnemies()) {
    const game::EnemyBehaviour* e = ref.Get();
    // Dying enemies stay in the active list until they return, and would distort the mean distance
    // of those still chasing.
    if (!e || e->die) continue;
    figures.distanceSum += engine::Distance(e->transform().Position(), at);
    ++figures.distanceSamples;
    figures.attackingSamples += e->attack;
  }
}

void LevelRun::MovePlayer(float t, float dt) {
  // One cycle lasts 12 s, counted from landing: 9 s after it the character has walked for 8 s and
  // stands.
  const float cycle = std::fmod(t - kLandingSeconds, kWalkSeconds + kStandSeconds);
  movement->moving = cycle < kWalkSeconds;
  // While standing, the direction keeper keeps its last heading, and Spawned measures "ahead"
  // against that.
  if (!movement->moving) return;
  // Speed over radius gives the turn: 5 / 60 / 18, about 0.0046 radians a frame.
  angle_ += kWalkSpeed * dt / kPathRadius;
  const engine::Vec3 p{kPathRadius * std::cos(angle_), 0.0f, kPathRadius * std::sin(angle_)};
  // The tangent of the circle in the walking direction: at angle 0 the character is at (18, 0, 0)
  // and heads along +z.
  const engine::Vec3 heading{-std::sin(angle_), 0.0f, std::cos(angle_)};
  player->transform().SetPosition(p);
  directionKeeper->transform().SetForward(heading);
}

void LevelRun::Shoot() {
  shootTimer_ += kFrame;
  if (shootTimer_ < kShotInterval) return;
  // Reset before the search, so a shot without a target is lost and the next try comes a full
  // interval later.
  shootTimer_ = 0.0f;
  const engine::Vec3 from = player->transform().Position();
  game::EnemyBehaviour* nearest = nullptr;
  // Starting from the range makes one comparison do both jobs: the enemy must be nearer than 10
  // units and nearer than the best so far.
  float best = kShotRange;
  for (const auto& ref : pool->ActiveEnemies()) {
    game::EnemyBehaviour* e = ref.Get();
    if (!e || e->die) continue;
    const float d = engine::Distance(e->transform().Position(), from);
    if (d < best) {
      best = d;
      nearest = e;
    }
  }
  if (!nearest) return;
  // The ratio is a percentage, so it is scaled to 0..1: halfway through the level a shot deals 14
  // + 28 * 0.5 = 28.
  const float progress = engine::Clamp01(level->ProgressedTimeRatio() / 100.0f);
  nearest->OnTakeDamage(kShotDamageAtLanding + (kShotDamageAtBoss - kShotDamageAtLanding) * progress, false);
  ++figures.shots;
}

}  // namespace enemy_test
