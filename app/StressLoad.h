#pragma once
// The stress scene's load, for benchmarks: N enemies kept out chasing the hero and M of the hero's
// bullets kept in flight, with the game's own pools, enemies and bullets doing the work.
//
// Apply() runs after the scene is built and before its first frame. Unless told to keep the
// scene's own pool sizes, it points the scene's EnemyPool at a copy of its pattern whose pool sizes
// share N out by the kinds' ratios (the pool fills when it starts); it makes the hero's bullet pool
// (its WeaponUser's) hold M bullets and 2M hit sparks up front, and adds a StressKeeper object. At
// the hero's landing the keeper raises the health of the hero's working stats to 1e9 (a benchmark
// must not end in the hero's death); from then on, every frame it
//   - hands out enemies (at most 250 a frame) until N are out: a kind drawn by ratio, placed
//     25..60 units from the hero in a random direction, on walkable ground, facing it; they chase
//     and fight as in a level, and killed ones go back to their pool and come out again;
//   - fires bullets from the hero's bullet pool until M are in flight (as many as are missing, so
//     the load holds M even where bullets die within a few frames), the hero's own shots
//     included: from the hero's chest height in a random direction, with a damage of 1, so hits
//     are many and kills are few.
// The same load on the Level scene (pool sizes kept; the keeper leaves 20 enemies in every pool
// for the level's own spawner, which goes on spawning) is the game's peak-load benchmark.
// Its draws come from its own generator, seeded from the run's seed: the game's stream is untouched.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct StressCounts {
  int enemies = 0;
  int bullets = 0;
};

// The largest counts a stress run takes (the flag parser refuses more). Enemies are shared out
// over the pattern's pools, so one pool never needs more than all of them; the bullet pool holds
// M and 150 more for the hero's own shots, its hit sparks 2M; all of it stays within the pooled-object budget
// (game/enemies/PoolBudget.h), with room left for the scene's own pools.
inline constexpr int kMaxStressEnemies = 50000;
inline constexpr int kMaxStressBullets = 20000;

class StressLoad {
 public:
  static constexpr const char* kSceneName = "Stress";

  // False with a one-line `error` when the active scene has no EnemyPool with a pattern, or no
  // hero with a WeaponUser holding a bullet pool, or when the counts are above the limits or the
  // pools would need more than the pooled-object budget.
  static bool Apply(engine::Engine& engine, StressCounts counts, uint64_t seed, std::string& error,
                    bool sizeEnemyPools = true);
  // What is out right now (enemies handed out by the pool, bullets taken from the bullet pool).
  static StressCounts Current(engine::Engine& engine);
};

}  // namespace app
