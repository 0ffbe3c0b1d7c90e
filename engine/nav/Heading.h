#pragma once
// Facing on the ground plane without trig per agent. A heading is a turn about the up axis: the
// quaternion (w, 0, y, 0), handled as the unit pair (w, y) of the half angle. Turning one toward
// another by at most a number of degrees is a rotation of that pair by half the limit, whose
// cosine and sine are kept for as long as the limit stays the same (one per agent kind and frame
// length). The results agree with RotateTowards(from, LookRotation(facing, kUp), maxDegrees) to
// float rounding, with the same sign convention.

#include "engine/core/Math.h"

namespace engine {

// True when q turns about the up axis only (both other axes exactly zero), as every rotation the
// navigation writes does.
inline bool IsHeading(Quat q) { return q.x == 0.0f && q.z == 0.0f; }

// The heading that looks along the ground direction (x, z), which must not be zero.
Quat HeadingAlong(float x, float z);

class HeadingTurn {
 public:
  // Turns the heading `from` toward `to` by at most maxDegrees (>= 0), the short way round;
  // returns `to` once within reach.
  Quat Toward(Quat from, Quat to, float maxDegrees);

 private:
  float degrees_ = -1.0f;  // the limit the cosine and sine below are for
  float cosHalf_ = 1.0f;
  float sinHalf_ = 0.0f;
};

}  // namespace engine
