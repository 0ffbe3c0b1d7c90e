#include "engine/nav/Heading.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
// How far past the cosine of half the limit the plain dot product must be. Unit quaternions
// stored as floats are off by a few 1e-7 at most, so this leaves a wide margin, yet turns within
// reach by a hundredth of a degree still take the quick answer.
constexpr float kReachMargin = 1e-5f;

}  // namespace

Quat HeadingTurn::Toward(Quat from, Quat to, float maxDegrees) {
  if (!(maxDegrees >= 0.0f)) return RotateTowards(from, to, maxDegrees);
  if (maxDegrees != degrees_) {
    degrees_ = maxDegrees;
    // Half the angle between two rotations is at most 90 degrees; beyond a whole turn the limit
    // reaches everything.
    reachDot_ = std::cos(std::min(maxDegrees, 360.0f) * 0.5f * kDegToRad) + kReachMargin;
  }
  const float d = std::fabs(from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z);
  if (d >= reachDot_) return to;
  return RotateTowards(from, to, maxDegrees);
}

}  // namespace engine
