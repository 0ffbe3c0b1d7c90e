#pragma once
// The stress scene's load, for benchmarks: N enemies kept out chasing the hero and M of the hero's
// bullets kept in flight, with the game's own pools, enemies and bullets doing the work.
//
// Apply() runs after the stress scene is built and before its first frame. It points the scene's
// EnemyPool at a copy of its pattern whose pool sizes share N out by the kinds' ratios (the pool
// fills when it starts), and adds a StressKeeper object. From the hero's landing on, every frame
// the keeper
//   - hands out enemies (at most 250 a frame) until N are out: a kind drawn by ratio, placed
//     25..60 units from the hero in a random direction inside the arena, facing it; they chase
//     and fight as in a level, and killed ones go back to their pool and come out again;
//   - fires bullets from the bullet pool named in the scene (at most 150 a frame) until M are in
//     flight: from the hero's chest height in a random direction, with a damage of 1, so hits are
//     many and kills are few.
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

class StressLoad {
 public:
  static constexpr const char* kSceneName = "Stress";
  static constexpr const char* kBulletPoolName = "Pools/StressBulletPool";

  // False with a one-line `error` when the active scene lacks the stress scene's enemy pool or
  // bullet pool.
  static bool Apply(engine::Engine& engine, StressCounts counts, uint64_t seed, std::string& error);
  // What is out right now (enemies handed out by the pool, bullets taken from the bullet pool).
  static StressCounts Current(engine::Engine& engine);
};

}  // namespace app
