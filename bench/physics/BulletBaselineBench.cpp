// Reference point for PhysicsBench: the same crowd in Bullet's default dynamics world, fed the
// plain way (every object a rigid body, every transform set every step, every AABB refreshed by
// the world, trigger overlaps read from the manifolds after the step). It shows what the machine
// does with an untuned Bullet, so PhysicsBench's figures can be read against it.

#include <benchmark/benchmark.h>
#include <time.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Half the arena's side. A bullet covers 60 * 0.02 = 1.2 units per step, so it crosses the full
// 120 in 100 steps.
constexpr float kArena = 60.0f;
constexpr float kBulletSpeed = 60.0f;
constexpr float kDt = 0.02f;

// CPU time of the calling thread, so time spent descheduled does not count.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Baseline {
  Baseline(int enemies, int bullets) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, 0, 0));
    std::uniform_real_distribution<float> u(-kArena + 3.0f, kArena - 3.0f);
    std::uniform_real_distribution<float> phase(0.0f, 6.2831853f);
    for (int i = 0; i < enemies; ++i) {
      // Home and phase go in before EnemyAt(i, 0) below, which reads both at index i.
      homes.push_back(btVector3(u(rng), 1.0f, u(rng)));
      phases.push_back(phase(rng));
      auto* rb = new btRigidBody(0.0f, nullptr, &enemyShape);
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setActivationState(DISABLE_DEACTIVATION);
      rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), EnemyAt(i, 0.0f)));
      world->addRigidBody(rb);
      this->enemies.push_back(rb);
    }
    for (int i = 0; i < bullets; ++i) {
      // Inertia of a solid sphere: 2/5 * mass 1 * 0.1 * 0.1 = 0.004.
      auto* rb = new btRigidBody(1.0f, nullptr, &bulletShape, btVector3(0.004f, 0.004f, 0.004f));
      // Contacts are still found and kept in manifolds, but the solver pushes nothing, so bullets
      // fly straight through.
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      rb->setActivationState(DISABLE_DEACTIVATION);
      world->addRigidBody(rb);
      this->bullets.push_back(rb);
      Fire(rb);
    }
    // Two simulated seconds of warm-up before any measuring.
    for (int i = 0; i < 100; ++i) Advance();
  }
  // The vectors hold owning raw pointers. Each body leaves the world before it is deleted, while
  // the world and the shapes still exist.
  ~Baseline() {
    for (btRigidBody* rb : enemies) {
      world->removeRigidBody(rb);
      delete rb;
    }
    for (btRigidBody* rb : bullets) {
      world->removeRigidBody(rb);
      delete rb;
    }
  }

  btVector3 EnemyAt(int i, float t) const {
    // Angular speed is speed over radius: 3.5 / 2 = 1.75 radians per second, a full circle in
    // about 3.6 s.
    const float a = phases[static_cast<size_t>(i)] + t * 3.5f / 2.0f;
    return homes[static_cast<size_t>(i)] + btVector3(std::cos(a), 0.0f, std::sin(a)) * 2.0f;
  }

  void Fire(btRigidBody* b) {
    std::uniform_real_distribution<float> u(-kArena, kArena);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float a = angle(rng);
    // Reuses the body in place, at the same height of 1 as the enemies, so bullets and enemies
    // meet in one plane.
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(u(rng), 1.0f, u(rng))));
    b->setLinearVelocity(btVector3(std::cos(a), 0.0f, std::sin(a)) * kBulletSpeed);
  }

  void Prepare() {
    time += kDt;
    for (size_t i = 0; i < enemies.size(); ++i) {
      enemies[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), EnemyAt(static_cast<int>(i), time)));
    }
    for (btRigidBody* b : bullets) {
      const btVector3& p = b->getWorldTransform().getOrigin();
      if (std::abs(p.x()) > kArena || std::abs(p.z()) > kArena) Fire(b);
    }
  }

  // The step and reading the overlaps out of it.
  int Step() {
    // With zero substeps Bullet advances once by exactly kDt instead of accumulating time into
    // fixed steps.
    world->stepSimulation(kDt, 0, kDt);
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        // A manifold can outlive contact or hold points still slightly apart, so only a distance
        // of zero or less counts. The break counts a pair once, however many points it has.
        if (m->getContactPoint(j).getDistance() <= 0.0f) {
          ++touching;
          break;
        }
      }
    }
    return touching;
  }

  void Advance() {
    Prepare();
    Step();
  }

  // The world points to these four, so they are declared before it and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btSphereShape enemyShape{0.5f};
  btSphereShape bulletShape{0.1f};
  std::vector<btRigidBody*> enemies, bullets;
  std::vector<btVector3> homes;
  std::vector<float> phases;
  // The fixed seed gives every run the same starting crowd.
  std::mt19937 rng{12345};
  float time = 0.0f;
};

void BM_BulletDefaultWorld(benchmark::State& state) {
  Baseline b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int64_t touching = 0;
  for (auto _ : state) {
    b.Prepare();
    // The clock starts after Prepare, so moving enemies and refiring bullets stay out of the
    // figure.
    const double start = ThreadSeconds();
    touching += b.Step();
    state.SetIterationTime(ThreadSeconds() - start);
  }
  state.counters["touching"] = static_cast<double>(touching) / static_cast<double>(state.iterations());
}

}  // namespace

// Args are enemies, then bullets. Manual time makes the report use the seconds passed to
// SetIterationTime.
BENCHMARK(BM_BulletDefaultWorld)
    ->Args({200, 100})
    ->Args({2000, 1000})
    ->Args({5000, 2000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
