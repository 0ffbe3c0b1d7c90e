#pragma once
// Vector and rotation helpers with the world's conventions.
//
// The world is left-handed: +X right, +Y up, +Z forward. A positive rotation about +Y turns +Z
// toward +X (clockwise seen from above). Euler angles are degrees, applied Z, then X, then Y,
// so x reads as pitch, y as yaw and z as roll. The renderer converts to OpenGL's conventions in
// its view matrix; nothing else needs to know.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in [0, 1]

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z

// A vector of length <= 1e-5 normalises to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// "Non-zero" means squared length >= 1e-10.
inline constexpr float kNonZeroSqr = 1e-10f;

float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float fromDegrees, float toDegrees);  // shortest signed difference in (-180, 180]
float Repeat(float t, float length);                   // t wrapped into [0, length)

Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
bool IsNonZero(Vec3 v);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped
Vec3 ClampMagnitude(Vec3 v, float maxLength);
// Moves toward target by at most maxDistance; lands exactly on target when closer than that.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
float Distance(Vec3 a, Vec3 b);
float SqrDistance(Vec3 a, Vec3 b);

// Unsigned angle in degrees between two vectors; 0 when either is (near) zero.
float Angle(Vec3 from, Vec3 to);
// Signed angle in degrees about axis, positive when turning from `from` to `to` is clockwise
// looking along +axis from its tail, i.e. toward the right about the up axis. 0 when either is zero.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

Quat AngleAxis(float degrees, Vec3 axis);
Quat Euler(Vec3 degrees);  // Z, then X, then Y
Quat Euler(float x, float y, float z);
Vec3 ToEuler(Quat q);  // each component in [0, 360)
// Rotation whose forward (+Z) is dir and whose up is as close to `up` as possible. Identity for a zero dir.
Quat LookRotation(Vec3 dir, Vec3 up = kUp);
Quat Slerp(Quat a, Quat b, float t);     // t clamped
Quat QuatLerp(Quat a, Quat b, float t);  // normalised linear interpolation, t clamped
float Angle(Quat a, Quat b);             // degrees
// Rotates from toward to by at most maxDegrees; returns `to` exactly once within reach.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
Quat FromToRotation(Vec3 from, Vec3 to);
Vec3 Rotate(Quat q, Vec3 v);

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace engine
