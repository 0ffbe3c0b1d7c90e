#pragma once
// Exact overlap tests between the collider shapes, with sweeps. Spheres and capsules are tested
// in closed form; boxes against spheres too; every other pair goes through Bullet's GJK.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Simulation.h"

class btConvexShape;

namespace engine::physics::detail {

// One collider's shape in world space for one test.
struct ShapeView {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 centre{0.0f};  // where the shape ends the step
  Vec3 from{0.0f};    // where it started the step (== centre when it did not sweep)
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float radius = 0.0f;                   // sphere, capsule
  float halfSegment = 0.0f;              // capsule: half the length of the segment between the cap centres
  int axis = 1;                          // capsule
  Vec3 halfExtents{0.0f};                // box
  float minExtent = 0.0f;                // smallest full size; sweeps are cut into steps of half of it
  const btConvexShape* shape = nullptr;  // for GJK; its pose is (centre, rotation)
};

float SegmentPointDistanceSqr(Vec3 a, Vec3 b, Vec3 p);
float SegmentSegmentDistanceSqr(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2);

// Overlap at the end poses, and along both sweeps when either moved.
bool Overlaps(const ShapeView& a, const ShapeView& b);
// Overlap at the end poses only.
bool OverlapsAtRest(const ShapeView& a, const ShapeView& b);

}  // namespace engine::physics::detail
