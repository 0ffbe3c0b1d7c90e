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

Quat LookAlongGround(float x, float z) {
  // Normalized(dir); y is +0, so its square adds nothing.
  const float len = std::sqrt(x * x + z * z);
  if (!(len > kNormalizeEpsilon)) return kIdentity;
  const float fx = x / len, fy = 0.0f, fz = z / len;
  if (!((fx * fx + fy * fy) + fz * fz >= kNonZeroSqr)) return kIdentity;
  // r = normalize(cross(up, f)), up = (0, 1, 0); signed zeros kept as the full products give them.
  const float cx = fz - fy * 0.0f, cy = 0.0f * fx - fz * 0.0f, cz = 0.0f * fy - fx;
  const float rr = (cx * cx + cy * cy) + cz * cz;
  if (rr < 1e-12f) return LookRotation(Vec3(x, 0.0f, z), kUp);  // looking along up: not on the ground
  const float inv = 1.0f / std::sqrt(rr);
  const float rx = cx * inv, ry = cy * inv, rz = cz * inv;
  // u = cross(f, r)
  const float ux = fy * rz - ry * fz, uy = fz * rx - rz * fx, uz = fx * ry - rx * fy;
  // quat_cast of the matrix with columns r, u, f
  const float m00 = rx, m01 = ry, m02 = rz, m10 = ux, m11 = uy, m12 = uz, m20 = fx, m21 = fy, m22 = fz;
  const float fourX = m00 - m11 - m22;
  const float fourY = m11 - m00 - m22;
  const float fourZ = m22 - m00 - m11;
  const float fourW = m00 + m11 + m22;
  int biggest = 0;
  float fourBiggest = fourW;
  if (fourX > fourBiggest) fourBiggest = fourX, biggest = 1;
  if (fourY > fourBiggest) fourBiggest = fourY, biggest = 2;
  if (fourZ > fourBiggest) fourBiggest = fourZ, biggest = 3;
  const float big = std::sqrt(fourBiggest + 1.0f) * 0.5f;
  const float mult = 0.25f / big;
  Quat q;
  switch (biggest) {
    case 0: q = Quat(big, (m12 - m21) * mult, (m20 - m02) * mult, (m01 - m10) * mult); break;
    case 1: q = Quat((m12 - m21) * mult, big, (m01 + m10) * mult, (m20 + m02) * mult); break;
    case 2: q = Quat((m20 - m02) * mult, (m01 + m10) * mult, big, (m12 + m21) * mult); break;
    default: q = Quat((m01 - m10) * mult, (m20 + m02) * mult, (m12 + m21) * mult, big); break;
  }
  // normalize
  const float qlen = std::sqrt((q.w * q.w + q.x * q.x) + (q.y * q.y + q.z * q.z));
  if (qlen <= 0.0f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const float over = 1.0f / qlen;
  return Quat(q.w * over, q.x * over, q.y * over, q.z * over);
}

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
