#pragma once
// The one seeded uniform generator (PCG32), with the game's distributions: float ranges include
// both ends; integer ranges exclude the upper end, and equal bounds return that value.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  float Value();                         // [0, 1], both ends included
  float Range(float min, float max);     // [min, max], both ends included
  int Range(int min, int maxExclusive);  // [min, max); min when max <= min
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
