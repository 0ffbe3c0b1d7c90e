#include "engine/nav/Heading.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat HeadingAlong(float x, float z) {
  const float inv = 1.0f / std::sqrt(x * x + z * z);
  const float c = z * inv, s = x * inv;  // cosine and sine of the full angle from +z toward +x
  // The larger of w and y is taken from its square root and kept positive, as LookRotation does.
  if (c >= 0.0f) {
    const float w = std::sqrt((1.0f + c) * 0.5f);
    return Quat(w, 0.0f, s * 0.5f / w, 0.0f);
  }
  const float y = std::sqrt((1.0f - c) * 0.5f);
  return Quat(s * 0.5f / y, 0.0f, y, 0.0f);
}

Quat HeadingTurn::Toward(Quat from, Quat to, float maxDegrees) {
  if (maxDegrees >= 180.0f) return to;
  if (maxDegrees != degrees_) {
    const float half = maxDegrees * (0.5f * 0.017453292519943295f);
    degrees_ = maxDegrees;
    cosHalf_ = std::cos(half);
    sinHalf_ = std::sin(half);
  }
  const float dot = from.w * to.w + from.y * to.y;  // cosine of half the angle between them
  const float d = std::fabs(dot);
  if (d > 1.0f - 1e-6f || d >= cosHalf_) return to;
  // Which way is shorter: the sign of the half-angle sine toward `to` (or toward -to, the same
  // rotation, when that one is nearer).
  const float side = (dot < 0.0f ? -1.0f : 1.0f) * (from.w * to.y - from.y * to.w);
  const float s = side < 0.0f ? -sinHalf_ : sinHalf_;
  return Quat(from.w * cosHalf_ - from.y * s, 0.0f, from.y * cosHalf_ + from.w * s, 0.0f);
}

}  // namespace engine
