/*
 * A small seeded generator in which NextU32 is the single source of bits, so equal seeds and equal
 * calls repeat the same sequence. The float and integer ranges map its output, and the circle and
 * sphere samplers redraw until a point fits, so they use a varying number of draws.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full 2^64 period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Guard against rounding past the ends.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  return v > min ? min : (v < max ? max : v);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widening first keeps the difference from overflowing int. For a span of 3, 2^32 leaves
  // remainder 1, so just the top value is redrawn.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps the distribution uniform.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

Vec2 Random::InsideUnitCircle() {
  while (true) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::InsideUnitSphere() {
  while (true) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  while (true) {
    Vec3 p = InsideUnitSphere();
    float sq = glm::dot(p, p);
    // Points too near the centre are redrawn, as their direction would be imprecise or undefined.
    if (sq > 1e-6f) return p / std::sqrt(sq);
  }
}

}  // namespace engine
