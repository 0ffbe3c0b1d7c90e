/*
 * Scalar, vector and quaternion helpers built on glm, with angles in degrees at the interface and
 * radians inside. Degenerate input is caught before a division or normalisation could yield NaN,
 * mostly by Normalized returning zero and IsNonZero testing for it. Rotation builders then fall
 * back to the identity.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {
namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Adding 360 to a tiny negative remainder such as -1e-6 rounds to exactly 360, which must read
  // as 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes -20.
float DeltaAngle(float fromDegrees, float toDegrees) {
  float d = Repeat(toDegrees - fromDegrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

Vec3 Normalized(Vec3 v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vec3(0.0f);
}

Vec2 Normalized(Vec2 v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vec2(0.0f);
}

bool IsNonZero(Vec3 v) { return glm::dot(v, v) >= kNonZeroSqr; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sq = glm::dot(v, v);
  // Zero length cannot get here, since its square never exceeds maxLength squared.
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float sq = glm::dot(d, d);
  // A negative maxDistance moves away from the target; its sign is tested because squaring would
  // hide it. The zero test also prevents dividing by zero below.
  if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
  return current + d / std::sqrt(sq) * maxDistance;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length lets n have any length, not just one.
  return v - n * (glm::dot(v, n) / sq);
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float SqrDistance(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return glm::dot(d, d);
}

float Angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
  float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float a = Angle(from, to);
  Vec3 c = glm::cross(from, to);
  float s = glm::dot(axis, c);
  // Only the sign of s matters, so axis need not be unit length. From kForward to kRight about kUp
  // the cross product is kUp, giving +90.
  return s < 0.0f ? -a : a;
}

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalized(axis);
  if (!IsNonZero(n)) return kIdentity;
  return glm::angleAxis(degrees * kDegToRad, n);
}

Quat Euler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDegToRad, kRight);
  Quat qy = glm::angleAxis(d.y * kDegToRad, kUp);
  Quat qz = glm::angleAxis(d.z * kDegToRad, kForward);
  // The rightmost factor acts on a vector first: roll, then pitch, then yaw.
  return qy * qx * qz;
}

Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }

Vec3 ToEuler(Quat q) {
  // R = Ry * Rx * Rz. Row 1, column 2 of R is -sin(x).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm is column-major: m[col][row].
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near 90 degrees of pitch cos(x) approaches 0, and it scales both arguments of each atan2
  // below, so yaw and roll can no longer be told apart.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat LookRotation(Vec3 dir, Vec3 up) {
  Vec3 f = Normalized(dir);
  if (!IsNonZero(f)) return kIdentity;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking along up: pick any perpendicular right.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    // The second cross product leaves the part of the reference axis perpendicular to f: looking
    // along kUp gives r = kRight.
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat QuatLerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(
      Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

float Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Rotations closer than about 0.16 degrees count as equal, because acos is imprecise near 1 in
  // float.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f || angle <= maxDegrees) return to;
  // With 90 degrees between them and maxDegrees 30, this goes a third of the way.
  return glm::slerp(from, to, maxDegrees / angle);
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  if (!IsNonZero(a) || !IsNonZero(b)) return kIdentity;
  return glm::rotation(a, b);
}

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

Mat4 TRS(Vec3 p, Quat r, Vec3 s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the columns of the rotation applies scale first, then rotation, then the translation
  // in column 3.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

}  // namespace engine
