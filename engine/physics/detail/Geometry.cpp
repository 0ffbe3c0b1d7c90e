/*
 * Decides whether two collider shapes overlap, either standing still or while moving in a straight
 * line during a step. Overlaps picks the route: unmoved pairs go straight to OverlapsAtRest, a
 * sphere against a sphere or capsule becomes one segment distance test, and the remaining pairs
 * are sampled pose by pose through OverlapsAtRest. That function orders the pair by kind, then
 * uses a closed form or falls back to GJK. Nothing is kept between calls, and shapes that just
 * touch count as overlapping.
 */
#include "engine/physics/detail/Geometry.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine::physics::detail {
namespace {

Vec3 CapsuleAxis(const ShapeView& c) {
  Vec3 local(0.0f);
  local[c.axis] = 1.0f;
  return c.rotation * local;
}

// The ends are the centres of the caps, not the tips; callers add the radius when they compare
// distances.
void CapsuleEnds(const ShapeView& c, Vec3 centre, Vec3& p, Vec3& q) {
  Vec3 d = CapsuleAxis(c) * c.halfSegment;
  p = centre - d;
  q = centre + d;
}

bool SphereBox(Vec3 centre, float radius, const ShapeView& box) {
  // In the box's frame the clamp gives the closest point of the box. A centre inside clamps to
  // itself, so its distance is 0. With half extents of 1 and a local centre of (3, 0, 0), the
  // closest point is (1, 0, 0) and a radius of 2 just touches.
  Vec3 local = glm::inverse(box.rotation) * (centre - box.centre);
  Vec3 closest = glm::clamp(local, -box.halfExtents, box.halfExtents);
  Vec3 d = local - closest;
  return glm::dot(d, d) <= radius * radius;
}

btTransform ToTransform(Vec3 p, Quat q) {
  // Bullet takes x, y, z, w, while the GLM constructor takes w first.
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

bool Gjk(const ShapeView& a, const ShapeView& b) {
  btGjkEpaSolver2::sResults r;
  const btTransform ta = ToTransform(a.centre, a.rotation);
  const btTransform tb = ToTransform(b.centre, b.rotation);
  // The small x offset keeps the starting direction from being zero when the two centres coincide.
  const btVector3 guess(b.centre.x - a.centre.x + 1e-4f, b.centre.y - a.centre.y, b.centre.z - a.centre.z);
  // Distance works on the shapes without their margins (a sphere is its centre, a capsule its
  // segment): overlapping cores report no distance, otherwise the margins decide.
  if (btGjkEpaSolver2::Distance(a.shape, ta, b.shape, tb, guess, r)) {
    return r.distance <= a.shape->getMargin() + b.shape->getMargin();
  }
  return r.status == btGjkEpaSolver2::sResults::Penetrating;
}

bool Swept(const ShapeView& s) { return s.from != s.centre; }

}  // namespace

float SegmentPointDistanceSqr(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of zero length uses t = 0 instead of dividing by zero.
  float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  Vec3 d = p - (a + ab * t);
  return glm::dot(d, d);
}

// Closest points of two segments (after Ericson, Real-Time Collision Detection, 5.1.9).
float SegmentSegmentDistanceSqr(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  constexpr float kEps = 1e-12f;
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kEps && e <= kEps) {
    return glm::dot(r, r);
  }
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // denom is zero for parallel segments, where s = 0 serves as well as another choice and t
      // follows from it.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the point on the second segment to an end, so s has to be solved again
      // for that end.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

bool OverlapsAtRest(const ShapeView& a, const ShapeView& b) {
  const ShapeView* x = &a;
  const ShapeView* y = &b;
  // The tests below look for a sphere in x only, so Sphere must have the lowest value in
  // ShapeKind.
  if (static_cast<int>(x->kind) > static_cast<int>(y->kind)) std::swap(x, y);
  if (x->kind == ShapeKind::Sphere) {
    float r = x->radius + y->radius;
    switch (y->kind) {
      case ShapeKind::Sphere: {
        Vec3 d = x->centre - y->centre;
        return glm::dot(d, d) <= r * r;
      }
      case ShapeKind::Capsule: {
        Vec3 p, q;
        CapsuleEnds(*y, y->centre, p, q);
        return SegmentPointDistanceSqr(p, q, x->centre) <= r * r;
      }
      case ShapeKind::Box: return SphereBox(x->centre, x->radius, *y);
      case ShapeKind::ConvexHull: return Gjk(*x, *y);
    }
  }
  if (x->kind == ShapeKind::Capsule && y->kind == ShapeKind::Capsule) {
    Vec3 p1, q1, p2, q2;
    CapsuleEnds(*x, x->centre, p1, q1);
    CapsuleEnds(*y, y->centre, p2, q2);
    float r = x->radius + y->radius;
    return SegmentSegmentDistanceSqr(p1, q1, p2, q2) <= r * r;
  }
  return Gjk(*x, *y);
}

// Only relative motion matters: if a goes from 0 to 4 while b goes from 2 to 3, a is treated as
// going from 1 to 4 against b at 3. Both shapes keep their end rotation for the whole sweep.
bool Overlaps(const ShapeView& a, const ShapeView& b) {
  if (!Swept(a) && !Swept(b)) return OverlapsAtRest(a, b);

  // Work in b's frame: b stands at its end pose and a moves by the relative displacement.
  const Vec3 relFrom = a.from - (b.from - b.centre);
  const ShapeView* sphere = nullptr;
  const ShapeView* other = nullptr;
  if (a.kind == ShapeKind::Sphere) {
    sphere = &a;
    other = &b;
  } else if (b.kind == ShapeKind::Sphere) {
    sphere = &b;
    other = &a;
  }
  if (sphere && (other->kind == ShapeKind::Sphere || other->kind == ShapeKind::Capsule)) {
    // A translating sphere sweeps a capsule: one segment test covers the whole step.
    Vec3 s0, s1;
    if (sphere == &a) {
      s0 = relFrom;
      s1 = a.centre;
    } else {
      // With b as the sphere the roles swap: a stands at its end pose and b's start is shifted by
      // a's displacement.
      s0 = b.from - (a.from - a.centre);
      s1 = b.centre;
    }
    const float r = sphere->radius + other->radius;
    if (other->kind == ShapeKind::Sphere) return SegmentPointDistanceSqr(s0, s1, other->centre) <= r * r;
    Vec3 p, q;
    CapsuleEnds(*other, other->centre, p, q);
    return SegmentSegmentDistanceSqr(s0, s1, p, q) <= r * r;
  }

  // Anything else: test a row of poses along the relative path, no further apart than half the
  // smaller shape.
  const float travel = glm::length(a.centre - relFrom);
  // The floor of 1e-3 avoids a division by zero, and the cap of 64 bounds the cost. A travel of 3
  // with a smaller extent of 1 gives pieces of 0.5, so n = 6 and seven poses are tested, both ends
  // included.
  const float piece = 0.5f * std::max(std::min(a.minExtent, b.minExtent), 1e-3f);
  const int n = std::clamp(static_cast<int>(std::ceil(travel / piece)), 1, 64);
  ShapeView moving = a;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    moving.centre = relFrom + (a.centre - relFrom) * t;
    moving.from = moving.centre;
    if (OverlapsAtRest(moving, b)) return true;
  }
  return false;
}

}  // namespace engine::physics::detail
