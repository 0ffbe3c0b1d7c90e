// Physics step and sphere query on an arena crowd: (enemies, bullets) = (200, 100), (2000, 1000),
// (5000, 2000).
//
// Enemies are kinematic solid spheres (radius 0.5) that all walk a small circle, moved through
// their transforms every step, the way agents move them. Bullets are dynamic trigger spheres
// (radius 0.1, no gravity) flying at 60 units/s in random horizontal directions; a bullet that
// leaves the arena is fired again from a random spot. One dynamic character capsule stands on the
// ground, so Bullet's solver runs every step. Layers: bullets meet enemies; bullets ignore bullets.
//
// BM_PhysicsStep: bullets pierce (they count their hits in OnTriggerEnter and fly on), every
// enter and exit is dispatched. BM_PhysicsStepPooled: every hit switches the bullet off in its
// enter callback and the pool fires it again before the next step, the heaviest churn a pool can
// make (with 1,000 bullets in a crowd this dense, about a fifth of them hit every step).
// Both time PhysicsWorld::FixedStep alone, in CPU time of the thread (sync of moved transforms, the step, write back,
// contact dispatch with the bullets' callbacks): moving enemies and refiring bullets happen outside the timed part.
// Counters: hits, broadphase pairs, tree updates and heap allocations per step. BM_SphereQuery times one OverlapSphere
// of radius 10 on the enemy layer at random points, the world already synced. bench_physics_bullet_baseline runs the
// same crowd in an untuned default Bullet world, to read these figures against on a given machine.
//
// Figures last measured (a shared 15-core VM, one core, thread CPU time, one run of one second;
// single runs vary by up to 30%, so compare with the baseline run beside them), with the enemies on
// the crowd grid (simulation/CrowdGrid.h), and before it in brackets:
//   enemies, bullets  step (piercing)    step (pooled)      default Bullet world  sphere query r 10
//   200, 100          34 us (57)         26 us (53)         155 us (194)          0.15 us (0.49; 5 found)
//   2,000, 1,000      0.54 ms (1.00)     0.45 ms (0.97)     2.80 ms (3.38)        2.8 us (6.8; 54 found)
//   5,000, 2,000      1.4 ms (4.5)       2.5 ms (5.1)       15.0 ms (14.0)        6.9 us (24; 132 found)
// Heap allocations per step: 0 in every case. At 5,000 enemies the arena is so crowded that half
// the bullets hit something every step.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kEnemyLayer = 9;
constexpr int kBulletLayer = 10;
constexpr float kArena = 60.0f;  // half size: a 120 x 120 arena
constexpr float kBulletSpeed = 60.0f;
constexpr float kDt = 0.02f;

struct Bullet : Component {
  int* hits = nullptr;
  bool pooled = false;
  void OnTriggerEnter(Collider& other) override {
    if (!other.CompareTag("Enemy")) return;
    ++*hits;
    if (pooled) gameObject().SetActive(false);
  }
};

struct Arena {
  Arena(int enemies, int bullets, bool pooled) : engine(Options()), physics(engine.AddSystem<PhysicsWorld>(engine)) {
    physics.SetLayerCollision(kBulletLayer, kBulletLayer, false);
    physics.SetLayerCollision(kEnemyLayer, kEnemyLayer, false);
    Scene& scene = engine.scene();

    GameObject* ground = scene.CreateObject("Ground");
    ground->tag = "Ground";
    ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->SetSize({2.0f * kArena, 1.0f, 2.0f * kArena});

    GameObject* character = scene.CreateObject("Character");
    character->transform().SetPosition({0.0f, 1.0f, 0.0f});
    character->AddComponent<RigidBody>()->SetConstraints(kFreezeRotation);
    character->AddComponent<CapsuleCollider>();

    std::uniform_real_distribution<float> u(-kArena + 3.0f, kArena - 3.0f);
    std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
    for (int i = 0; i < enemies; ++i) {
      GameObject* o = scene.CreateObject("Enemy");
      o->tag = "Enemy";
      o->layer = kEnemyLayer;
      homes.push_back({u(rng), 1.0f, u(rng)});
      phases.push_back(phase(rng));
      o->transform().SetPosition(EnemyAt(i, 0.0f));
      o->AddComponent<RigidBody>()->SetKinematic(true);
      o->AddComponent<SphereCollider>()->SetRadius(0.5f);
      this->enemies.push_back(o);
    }
    for (int i = 0; i < bullets; ++i) {
      GameObject* o = scene.CreateObject("Bullet");
      o->layer = kBulletLayer;
      auto* rb = o->AddComponent<RigidBody>();
      rb->SetUseGravity(false);
      auto* c = o->AddComponent<SphereCollider>();
      c->SetRadius(0.1f);
      c->SetTrigger(true);
      auto* behaviour = o->AddComponent<Bullet>();
      behaviour->hits = &hits;
      behaviour->pooled = pooled;
      this->bullets.push_back(o);
      Fire(o);
    }
    engine.Step(1);                           // start the behaviours
    for (int i = 0; i < 100; ++i) Advance();  // reach steady state: pair caches and tables grown
    hits = 0;
  }

  static EngineOptions Options() {
    EngineOptions o;
    o.echoLog = false;
    return o;
  }

  Vec3 EnemyAt(int i, float t) const {
    constexpr float kRadius = 2.0f, kSpeed = 3.5f;
    const float a = phases[static_cast<size_t>(i)] + t * kSpeed / kRadius;
    return homes[static_cast<size_t>(i)] + Vec3(std::cos(a), 0.0f, std::sin(a)) * kRadius;
  }

  void Fire(GameObject* b) {
    std::uniform_real_distribution<float> u(-kArena, kArena);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float a = angle(rng);
    b->transform().SetPosition({u(rng), 1.0f, u(rng)});
    b->SetActive(true);
    b->GetComponent<RigidBody>()->SetVelocity(Vec3(std::cos(a), 0.0f, std::sin(a)) * kBulletSpeed);
  }

  // Everything that happens between two physics steps: enemies walk, the pool refires.
  void Prepare() {
    time += kDt;
    for (size_t i = 0; i < enemies.size(); ++i) enemies[i]->transform().SetPosition(EnemyAt(static_cast<int>(i), time));
    for (GameObject* b : bullets) {
      const Vec3 p = b->transform().Position();
      if (!b->ActiveSelf() || std::abs(p.x) > kArena || std::abs(p.z) > kArena) {
        b->SetActive(false);
        Fire(b);
      }
    }
  }

  void Advance() {
    Prepare();
    physics.FixedStep(kDt);
  }

  Engine engine;
  PhysicsWorld& physics;
  std::mt19937 rng{12345};
  std::vector<GameObject*> enemies, bullets;
  std::vector<Vec3> homes;
  std::vector<float> phases;
  float time = 0.0f;
  int hits = 0;
};

// CPU time of this thread: on a shared machine, time spent descheduled is not the step's.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void RunSteps(benchmark::State& state, bool pooled) {
  Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), pooled);
  int64_t steps = 0, pairs = 0, updates = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    arena.Prepare();
    const uint64_t allocBefore = bench_support::AllocationCount();
    const double start = ThreadSeconds();
    arena.physics.FixedStep(kDt);
    const double end = ThreadSeconds();
    allocations += bench_support::AllocationCount() - allocBefore;
    state.SetIterationTime(end - start);
    const physics::StepStats& s = arena.physics.simulation().Stats();
    pairs += s.pairs;
    updates += s.treeUpdates;
    ++steps;
  }
  const double n = static_cast<double>(steps);
  state.counters["hits/step"] = arena.hits / n;
  state.counters["pairs"] = static_cast<double>(pairs) / n;
  state.counters["treeUpdates/step"] = static_cast<double>(updates) / n;
  state.counters["allocs/step"] = static_cast<double>(allocations) / n;
}

void BM_PhysicsStep(benchmark::State& state) { RunSteps(state, false); }
void BM_PhysicsStepPooled(benchmark::State& state) { RunSteps(state, true); }

void BM_SphereQuery(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
  std::uniform_real_distribution<float> u(-kArena + 10.0f, kArena - 10.0f);
  std::vector<Vec3> points;
  for (int i = 0; i < 1024; ++i) points.push_back({u(arena.rng), 1.0f, u(arena.rng)});
  std::vector<Collider*> found;
  found.reserve(1024);
  size_t i = 0;
  int64_t total = 0;
  for (auto _ : state) {
    arena.physics.OverlapSphere(points[i++ & 1023], 10.0f, 1u << kEnemyLayer, found);
    total += static_cast<int64_t>(found.size());
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_PhysicsStep)
    ->Args({200, 100})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepPooled)
    ->Args({200, 100})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereQuery)->Args({200, 100})->Args({2000, 1000})->Args({5000, 2000})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
