#pragma once
// Facing agents the way they walk, cheaply and with exactly LookRotation's and RotateTowards'
// results.
//
// RotateTowards(from, to, maxDegrees) measures the angle between the two rotations (two
// normalisations and an arc cosine) and returns `to` when it is within reach, which is nearly
// every step of an agent turning at its angular speed. The cosine of half the limit is kept for
// as long as the limit stays the same (one per agent kind and frame length); a plain dot product
// clearly past it (by far more than the rounding of either side) means "within reach" and gives
// `to` at once. Anything else, the limit's border, a real partial turn, a negative limit, goes
// through RotateTowards itself, so the answer is always the one it gives.

#include "engine/core/Math.h"

namespace engine {

// LookRotation(Vec3(x, 0, z), kUp), bit for bit: the same float operations with the ones on the
// up vector's zero and one terms written out, inline.
Quat LookAlongGround(float x, float z);

class HeadingTurn {
 public:
  // RotateTowards(from, to, maxDegrees) for unit quaternions (as transforms keep them).
  Quat Toward(Quat from, Quat to, float maxDegrees);

 private:
  float degrees_ = -1.0f;  // the limit reachDot_ is for
  float reachDot_ = 2.0f;  // |dot(from, to)| at or above this: `to` is within reach
};

}  // namespace engine
